/*
 * Tests how Deployment::load merges a list of ini files into one configuration and how the address
 * helpers build web links from it. Files earlier in the list win key by key over later ones, and
 * built-in defaults fill keys that no file supplies. Each rejected value is skipped and reported
 * in problems() with its file path and key. init gives each test a fresh temporary folder, and
 * write places fixture files in it. The alias pair, the server TLS keys, the order of the standard
 * files and the built addresses each have their own data-driven case.
 */
#include "platform/net/Deployment.h"
#include "server/WebAdresleri.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

class DeploymentTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void compiledDefaultsWithoutFiles();
    void userFileWinsKeyByKey();
    void invalidValuesAreSkippedAndNamed();
    void aliasPairIsTakenWhole_data();
    void aliasPairIsTakenWhole();
    void standardFilesInOrder();
    void serverTls_data();
    void serverTls();
    void addresses_data();
    void addresses();

private:
    QString write(const QString &name, const QByteArray &content);

    // Replaced before every test function by init, so files from one test never reach the next;
    // assigning a new folder destroys the old QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void DeploymentTest::init()
{
    // Qt Test calls init before each test function, and before each data row of a data-driven one.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString DeploymentTest::write(const QString &name, const QByteArray &content)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // Open and write errors are ignored; the path is returned either way, so a failed write only
    // shows up as a missing file when loaded.
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

void DeploymentTest::compiledDefaultsWithoutFiles()
{
    // A list naming only a file that does not exist leaves every value at its default and reports
    // no problem, so an absent file is not an error.
    const Deployment deployment = Deployment::load({m_dir->filePath(u"missing.ini"_s)});
    QCOMPARE(deployment.companyDomain(), u"orvane.com.tr"_s);
    QCOMPARE(deployment.companyWebsite(), u"www.orvane.com.tr"_s);
    QCOMPARE(deployment.serverPort(), 9090);
    // A web port of 0 is the default, and the addresses test shows that built links then carry no
    // port.
    QCOMPARE(deployment.webPort(), 0);
    QCOMPARE(deployment.secureScheme(), u"https"_s);
    QVERIFY(deployment.supportPhone().isEmpty());
    QVERIFY(deployment.aliasSerial().isEmpty());
    QVERIFY(deployment.problems().isEmpty());
}

void DeploymentTest::userFileWinsKeyByKey()
{
    const QString user = write(u"user.ini"_s, "[company]\ndomain=127.0.0.1\n[server]\nport=19090\n");
    const QString machine = write(
        u"machine.ini"_s, "[company]\ndomain=bayi.example.com\nwebsite=web.example.com\nphone=+90 (212) 555-00-00\n"
                          "[server]\nport=9191\n[maker]\nbase_url=http://updates.example.com/\n");
    // The user file is listed first and wins for domain and port. Keys it leaves out (website,
    // phone and maker URL) come from the machine file.
    const Deployment deployment = Deployment::load({user, machine});
    QCOMPARE(deployment.companyDomain(), u"127.0.0.1"_s);
    QCOMPARE(deployment.serverPort(), 19090);
    QCOMPARE(deployment.companyWebsite(), u"web.example.com"_s);
    QCOMPARE(deployment.makerBaseUrl(), u"http://updates.example.com"_s);
    QCOMPARE(deployment.secureScheme(), u"https"_s);
    QCOMPARE(deployment.supportPhone(), u"+90 (212) 555-00-00"_s);
    QVERIFY(deployment.problems().isEmpty());
}

void DeploymentTest::invalidValuesAreSkippedAndNamed()
{
    // Every value in the user file is malformed, so each key falls through to the machine file if
    // that file has it, and otherwise to the default.
    const QString user = write(u"user.ini"_s, "[company]\ndomain=bad host/\nweb_port=70000\nsecure_scheme=ftp\n"
                                              "phone=bizi arayın\n[server]\nport=abc\n[maker]\nbase_url=not a url\n");
    const QString machine = write(u"machine.ini"_s, "[company]\nphone=0850 555 12 34\n[server]\nport=9191\n");
    const Deployment deployment = Deployment::load({user, machine});
    // Domain, web port, scheme and base URL fall back to defaults because the machine file lacks
    // them. Port and phone take the machine file's values.
    QCOMPARE(deployment.companyDomain(), u"orvane.com.tr"_s);
    QCOMPARE(deployment.webPort(), 0);
    QCOMPARE(deployment.secureScheme(), u"https"_s);
    QCOMPARE(deployment.serverPort(), 9191);
    QCOMPARE(deployment.makerBaseUrl(), u"http://yazilim.orvane.com.tr"_s);
    QCOMPARE(deployment.supportPhone(), u"0850 555 12 34"_s);
    const QString problems = deployment.problems().join(u'\n');
    // Six problems, one per bad key, each prefixed with the user file's path; the machine file's
    // valid values add none.
    QCOMPARE(deployment.problems().size(), 6);
    for (const QString &key : {u"company/domain"_s, u"company/web_port"_s, u"company/secure_scheme"_s,
                               u"company/phone"_s, u"server/port"_s, u"maker/base_url"_s})
        QVERIFY2(problems.contains(user + u": invalid value of "_s + key), qPrintable(problems));
}

void DeploymentTest::aliasPairIsTakenWhole_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("identity");
    QTest::addColumn<int>("problems");
    // The user file's serial and id are taken only as a valid pair. A 14-character serial, a
    // letter in the id or a serial alone rejects both, keeps the machine file's pair and counts
    // one problem.
    QTest::newRow("valid pair") << QByteArray("alias_serial=WDABCDEFGHIJ123\nalias_id=123456789012\n")
                                << u"WDABCDEFGHIJ123"_s << u"123456789012"_s << 0;
    QTest::newRow("serial of 14") << QByteArray("alias_serial=WDABCDEFGHIJ12\nalias_id=123456789012\n")
                                  << u"ZZZZZZZZZZZZZZZ"_s << u"000000000001"_s << 1;
    QTest::newRow("identity with a letter") << QByteArray("alias_serial=WDABCDEFGHIJ123\nalias_id=12345678901X\n")
                                            << u"ZZZZZZZZZZZZZZZ"_s << u"000000000001"_s << 1;
    QTest::newRow("serial alone") << QByteArray("alias_serial=WDABCDEFGHIJ123\n") << u"ZZZZZZZZZZZZZZZ"_s
                                  << u"000000000001"_s << 1;
    // Both keys present but empty override the machine file with empty values and raise no
    // problem, so an empty pair clears the alias.
    QTest::newRow("both cleared") << QByteArray("alias_serial=\nalias_id=\n") << QString() << QString() << 0;
}

void DeploymentTest::aliasPairIsTakenWhole()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, serial);
    QFETCH(QString, identity);
    QFETCH(int, problems);
    const QString user = write(u"user.ini"_s, "[identity]\n" + section);
    const QString machine =
        write(u"machine.ini"_s, "[identity]\nalias_serial=ZZZZZZZZZZZZZZZ\nalias_id=000000000001\n");
    const Deployment deployment = Deployment::load({user, machine});
    QCOMPARE(deployment.aliasSerial(), serial);
    QCOMPARE(deployment.aliasIdentity(), identity);
    QCOMPARE(deployment.problems().size(), problems);
}

void DeploymentTest::standardFilesInOrder()
{
    // Test mode moves the writable locations to a test folder, so the user path can be compared
    // without touching the real configuration.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList files = Deployment::standardFiles();
    // Two files: the per-user file under the generic config location comes first, so it wins over
    // the system-wide file under /etc.
    QCOMPARE(files.size(), 2);
    QCOMPARE(files.at(0),
             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/orvane/deployment.ini"_s);
    QCOMPARE(files.at(1), u"/etc/orvane/deployment.ini"_s);
}

void DeploymentTest::serverTls_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QString>("caFile"); // relative to the test folder
    QTest::addColumn<int>("problems");

    // With no tls key, TLS is off and no CA file is set.
    QTest::newRow("not said") << QByteArray() << false << QString() << 0;
    QTest::newRow("on, system authorities") << QByteArray("tls=1\n") << true << QString() << 0;
    QTest::newRow("off") << QByteArray("tls=0\n") << false << QString() << 0;
    // Only 1 and 0 are accepted; "yes" is reported as a problem and TLS stays off.
    QTest::newRow("yes is not a value") << QByteArray("tls=yes\n") << false << QString() << 1;
    // A relative ca_file is resolved against the deployment file's folder, which is why serverTls
    // builds the expected path with m_dir.
    QTest::newRow("CA file next to the deployment file")
        << QByteArray("tls=1\nca_file=ca.pem\n") << true << u"ca.pem"_s << 0;
    // Kept although missing, so that connections refuse instead of trusting any authority.
    QTest::newRow("CA file missing") << QByteArray("tls=1\nca_file=yok.pem\n") << true << u"yok.pem"_s << 1;
}

void DeploymentTest::serverTls()
{
    QFETCH(QByteArray, server);
    QFETCH(bool, tls);
    QFETCH(QString, caFile);
    QFETCH(int, problems);
    // ca.pem exists in the folder for every row and yok.pem never does, which gives the
    // missing-file row its problem.
    write(u"ca.pem"_s, "-----BEGIN CERTIFICATE-----\n");
    const Deployment deployment = Deployment::load({write(u"deployment.ini"_s, "[server]\n" + server)});
    QCOMPARE(deployment.serverTls(), tls);
    QCOMPARE(deployment.serverCaFile(), caFile.isEmpty() ? QString() : m_dir->filePath(caFile));
    QCOMPARE(deployment.problems().size(), problems);
}

void DeploymentTest::addresses_data()
{
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("payment");
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("installer");

    // With defaults, request and payment pages use the secure scheme while the home page, picture,
    // lookup and installer use plain HTTP. The picture link uses the bare domain, and lookup and
    // installer use the maker base URL.
    QTest::newRow("compiled defaults")
        << false << u"http://www.orvane.com.tr/"_s
        << u"https://www.orvane.com.tr/formmailgonder.aspx?carino=0&kullanici= &id=WD-WCC4E1234567"_s
        << u"http://orvane.com.tr/resimgoster.ashx?id=40213"_s
        << u"https://www.orvane.com.tr/paylora.html?carino=1042&sube=MERKEZ&firmasi=ÇAĞRI OTO&bakiye=1.250,75"_s
        << u"http://yazilim.orvane.com.tr/ip.php"_s << u"http://yazilim.orvane.com.tr/exe/OrvaneOtoSetup.exe"_s;
    QTest::newRow("local demo host over plain HTTP")
        << true << u"http://127.0.0.1:8080/"_s
        << u"http://127.0.0.1:8080/formmailgonder.aspx?carino=0&kullanici= &id=WD-WCC4E1234567"_s
        << u"http://127.0.0.1:8080/resimgoster.ashx?id=40213"_s
        << u"http://127.0.0.1:8080/paylora.html?carino=1042&sube=MERKEZ&firmasi=ÇAĞRI OTO&bakiye=1.250,75"_s
        << u"http://127.0.0.1:8080/ip.php"_s << u"http://127.0.0.1:8080/exe/OrvaneOtoSetup.exe"_s;
}

void DeploymentTest::addresses()
{
    QFETCH(bool, demo);
    // A default-constructed Deployment must give the same addresses as the defaults shown in the
    // first row.
    Deployment deployment;
    if (demo) {
        const QString file = write(u"demo.ini"_s, "[company]\ndomain=127.0.0.1\nwebsite=127.0.0.1\nweb_port=8080\n"
                                                  "secure_scheme=http\n[maker]\nbase_url=http://127.0.0.1:8080\n");
        deployment = Deployment::load({file});
        QVERIFY(deployment.problems().isEmpty());
    }
    // QTEST compares each built address with the column of that name; the expected strings keep
    // spaces and Turkish letters unencoded.
    QTEST(AnaSayfaAdresi(deployment), "home");
    QTEST(TalepSayfasiAdresi(deployment, u"WD-WCC4E1234567"_s), "request");
    QTEST(ResimSayfasiAdresi(deployment, 40213), "picture");
    QTEST(OdemeSayfasiAdresi(deployment, 1042, u"ÇAĞRI OTO"_s, u"1.250,75"_s), "payment");
    QTEST(IpSayfasiAdresi(deployment), "lookup");
    QTEST(KurulumAdresi(deployment), "installer");
}

QTEST_GUILESS_MAIN(DeploymentTest)
#include "tst_deployment.moc"
