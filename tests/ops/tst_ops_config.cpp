/*
 * Tests how the server reads its configuration file and how it validates a whole setup.
 * ServerConfig::read turns a file of "name = value" lines into command-line arguments, checked
 * against a list of known options, or fails with a message naming the line. ServerConfig::merged
 * places those arguments ahead of the command line's own. The "check" rows run the real program on
 * a written file and compare its exit code and output. The database fixture and test certificates
 * are made once in initTestCase and shared by every row.
 */
#include "support/ProgramRun.h"
#include "support/StandinFixture.h"
#include "support/TestCertificates.h"

#include "cli/ServerConfig.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The only options read() may accept here. The flag marks whether an option takes a value:
// test-payments becomes a bare switch. So "listen-port", "config" and "prot" are all unknown.
const QList<ServerConfig::Option> known = {
    {u"db"_s, true}, {u"port"_s, true}, {u"tls-cert"_s, true}, {u"test-payments"_s, false}};

} // namespace

// The server's configuration file, and "check", which validates a configuration and its database
// without serving.
class TestOpsConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The check rows start the separate server program, so the run stops at once if the
        // variable is empty.
        QVERIFY2(!qEnvironmentVariableIsEmpty("ORVANE_SERVER"), "ORVANE_SERVER must name the orvane-server program");
        m_certificates = std::make_unique<TestCertificates>();
        QVERIFY2(m_certificates->ok(), qPrintable(m_certificates->error()));
        m_fixture = std::make_unique<StandinFixture>(u"sqlite"_s);
    }
    // Releases the fixture when the test case ends rather than when the object is destroyed.
    void cleanupTestCase() { m_fixture.reset(); }

    void readsOptions_data();
    void readsOptions();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void commandLineWins();

    void checkCommand_data();
    void checkCommand();

private:
    // Each call makes a new numbered file in the temporary folder, so no row overwrites another's
    // file. A failed or short write aborts the whole run.
    QString write(const QByteArray &text)
    {
        const QString file = m_dir.filePath(u"server-%1.conf"_s.arg(++m_files));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(file));
        return file;
    }

    QTemporaryDir m_dir;
    int m_files = 0;
    std::unique_ptr<TestCertificates> m_certificates;
    std::unique_ptr<StandinFixture> m_fixture;
};

void TestOpsConfig::readsOptions_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("arguments");

    // An empty file is read successfully and yields no arguments.
    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("comments and blank lines") << QByteArray("# a comment\n\n; another\n   \n") << QStringList();
    QTest::newRow("value with spaces around") << QByteArray("  port   =  9443  \n") << QStringList{u"--port=9443"_s};
    // Only the first '=' splits, so the query string stays in the value. A non-ASCII path is kept
    // intact.
    QTest::newRow("value holding '=' and a Turkish path")
        << QByteArray("db = postgresql://orvane@/orvane?host=/run/postgresql\ntls-cert = /etc/orvane/şirket.pem\n")
        << QStringList{u"--db=postgresql://orvane@/orvane?host=/run/postgresql"_s,
                       u"--tls-cert=/etc/orvane/şirket.pem"_s};
    // "yes" turns the flag on and "false" leaves it out. An underscore in the name counts as a
    // dash.
    QTest::newRow("flag on") << QByteArray("test-payments = yes\n") << QStringList{u"--test-payments"_s};
    QTest::newRow("flag off") << QByteArray("test-payments = false\n") << QStringList();
    QTest::newRow("underscore for dash") << QByteArray("test_payments = yes\n") << QStringList{u"--test-payments"_s};
    QTest::newRow("CRLF line ends") << QByteArray("port = 1\r\ndb = a.sqlite\r\n")
                                    << QStringList{u"--port=1"_s, u"--db=a.sqlite"_s};
}

void TestOpsConfig::readsOptions()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, arguments);
    QString error;
    // read() returns no list on failure and leaves the reason in the error text.
    const std::optional<QStringList> read = ServerConfig::read(write(text), known, &error);
    QVERIFY2(read, qPrintable(error));
    QCOMPARE(*read, arguments);
}

void TestOpsConfig::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown option") << QByteArray("port = 1\n\nlisten-port = 2\n")
                                    << u":3: unknown option \"listen-port\""_s;
    QTest::newRow("no equals sign") << QByteArray("db /var/lib/x\n") << u":1: expected \"name = value\""_s;
    QTest::newRow("flag with a value") << QByteArray("test-payments = maybe\n")
                                       << u":1: test-payments takes true or false"_s;
    // "config" is not among the known options, so one file cannot point to another.
    QTest::newRow("the config option itself")
        << QByteArray("config = /etc/other.conf\n") << u":1: unknown option \"config\""_s;
    // Bytes that are not valid UTF-8 refuse the whole file rather than one line.
    QTest::newRow("not UTF-8") << QByteArray("db = \xff\xfe.sqlite\n") << u"not UTF-8 text"_s;
    QTest::newRow("SQL-looking text") << QByteArray("'; DROP TABLE orders; --\n") << u":1: expected"_s;
}

void TestOpsConfig::refusesWhatItCannotRead()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, error);
    QString problem;
    QVERIFY(!ServerConfig::read(write(text), known, &problem));
    QVERIFY2(problem.contains(error), qPrintable(problem));

    // A file never written gives its own error. This is checked again in every row.
    QVERIFY(!ServerConfig::read(m_dir.filePath(u"yok.conf"_s), known, &problem));
    QVERIFY2(problem.contains(u"cannot be read"_s), qPrintable(problem));
}

void TestOpsConfig::commandLineWins()
{
    // The file's arguments go right after the program and its command, and the command line's own
    // options follow them. The test expects "--port 7000" to win by coming last.
    const QStringList merged = ServerConfig::merged({u"orvane-server"_s, u"serve"_s, u"--port"_s, u"7000"_s},
                                                    {u"--port=9090"_s, u"--db=x.sqlite"_s});
    QCOMPARE(merged, (QStringList{u"orvane-server"_s, u"serve"_s, u"--port=9090"_s, u"--db=x.sqlite"_s, u"--port"_s,
                                  u"7000"_s}));
}

void TestOpsConfig::checkCommand_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QStringList>("commandLine");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    // @DB@, @CERT@ and @KEY@ are filled in at 320, so rows can name the shared database and
    // certificates.
    QTest::newRow("valid") << QByteArray("db = @DB@\nport = 9555\nhttp-port = 0\n") << QStringList() << 0
                           << u":9555 (plain TCP)"_s;
    QTest::newRow("command line wins") << QByteArray("db = @DB@\nport = 9555\n")
                                       << QStringList{u"--port=9666"_s, u"--listen=127.0.0.1"_s} << 0
                                       << u"server methods: 127.0.0.1:9666"_s;
    QTest::newRow("TLS") << QByteArray("db = @DB@\ntls-cert = @CERT@\ntls-key = @KEY@\ntls-only = yes\n")
                         << QStringList() << 0 << u"(TLS only)"_s;
    // A certificate given as the key is refused with exit code 2, like every other configuration
    // error below.
    QTest::newRow("TLS key is a certificate") << QByteArray("db = @DB@\ntls-cert = @CERT@\ntls-key = @CERT@\n")
                                              << QStringList() << 2 << u"holds no unencrypted RSA or EC private key"_s;
    QTest::newRow("certificate without key") << QByteArray("db = @DB@\ntls-cert = @CERT@\n") << QStringList() << 2
                                             << u"--tls-cert and --tls-key go together"_s;
    QTest::newRow("bad port") << QByteArray("db = @DB@\nport = 70000\n") << QStringList() << 2
                              << u"--port needs a number from 0 to 65535"_s;
    QTest::newRow("no database") << QByteArray("port = 9090\n") << QStringList() << 2 << u"check needs --db"_s;
    // A database that cannot be opened ends with exit code 1, not the 2 of a configuration error.
    QTest::newRow("database cannot open")
        << QByteArray("db = /nonexistent-folder/x.sqlite\n") << QStringList() << 1 << u"Veritabanı açılamadı"_s;
    QTest::newRow("separate admin address")
        << QByteArray("db = @DB@\nadmin-port = 9100\n") << QStringList() << 0 << u"metrics/health: 127.0.0.1:9100"_s;
    QTest::newRow("plain login") << QByteArray("db = @DB@\n") << QStringList() << 0
                                 << u"login:          signed in on the server"_s;
    QTest::newRow("legacy login") << QByteArray("db = @DB@\nlegacy_login = true\n") << QStringList() << 0
                                  << u"login:          LEGACY: legacy login is on"_s;
    QTest::newRow("unknown option") << QByteArray("db = @DB@\nprot = 1\n") << QStringList() << 2
                                    << u":2: unknown option \"prot\""_s;
}

void TestOpsConfig::checkCommand()
{
    QFETCH(QByteArray, config);
    QFETCH(QStringList, commandLine);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    // QByteArray::replace returns the array itself, so the three replacements change config in
    // place one after another.
    config.replace("@DB@", m_fixture->databaseUrl().toUtf8())
        .replace("@CERT@", m_certificates->certificateFile().toUtf8())
        .replace("@KEY@", m_certificates->keyFile().toUtf8());
    // Command-line arguments follow "--config" and the file, so they can override it, as the
    // "command line wins" row expects.
    const ProgramRun run = ProgramRun::server(QStringList{u"check"_s, u"--config"_s, write(config)} + commandLine);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.output.contains(output), qPrintable(run.output));
}

QTEST_GUILESS_MAIN(TestOpsConfig)
#include "tst_ops_config.moc"
