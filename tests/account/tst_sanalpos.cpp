/*
 * Checks that SanalPos fetches the account balance on each showing of its page, then opens the
 * payment address in the embedded browser, in an outside program, or not at all. Each test builds
 * its OdemeTarayicisi through browsers(). Its lambdas report a fixed engine version and program
 * path, record each launch in m_started and, when asked, hand out a KayitliTarayici that records
 * addresses instead of loading them. One StandinFixture serves the whole run, while each test gets
 * a fresh AccountFixture and SanalPos that cleanup() releases. The checks read the recorded
 * addresses and launches, the fixture's messages and the page area's current widget.
 */
#include "AccountFixture.h"

#include "account/SanalPos.h"
#include "listener/MethodError.h"
#include "shell/BusyIndicator.h"
#include "shell/PageArea.h"
#include "support/CallGate.h"
#include "util/UrlKodla.h"

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString warning = u"Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz"_s;
const QString connectionError = u"Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"_s;
// The embedded browser must receive this address exactly as written, built from the seeded
// account's values; the outside program receives UrlKodla of it instead.
const QString address =
    u"http://127.0.0.1/paylora.html?carino=50&sube=MERKEZ&firmasi=TEST OTO YEDEK PARÇA&bakiye=1.744,67"_s;

// Keeps the addresses it is sent to instead of loading them.
class KayitliTarayici : public GomuluTarayici
{
public:
    using GomuluTarayici::GomuluTarayici;
    // Records the address and returns without loading anything, so adresler lists every address in
    // call order.
    void git(const QString &adres) override { adresler.append(adres); }
    QStringList adresler;
};

} // namespace

// The payment page: the balance from the server, the address, and the rule that picks the embedded
// browser (engine version 25 or more), the outside browser, or the warning.
class SanalPosTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_standin = std::make_unique<StandinFixture>(u"sqlite"_s);
        m_seeded = AccountFixture::seed(*m_standin);
    }
    void cleanupTestCase() { m_standin.reset(); }
    void init() { m_fixture = std::make_unique<AccountFixture>(*m_standin, m_seeded); }
    void cleanup()
    {
        // The screen was built on the fixture's screen context and page, so it is released before
        // the fixture; m_started is emptied so the next test or data row starts with no recorded
        // launches.
        m_screen.reset();
        m_fixture.reset();
        m_started.clear();
    }

    void versionRule_data();
    void versionRule();
    void everyShowingOpensThePageAgain();
    void noBalanceNoPage_data();
    void noBalanceNoPage();
    void leavingThePageMeanwhileOpensNothing();
    void busyUntilTheEmbeddedPageHasLoaded_data();
    void busyUntilTheEmbeddedPageHasLoaded();

private:
    // One call of the baslat lambda: the program it was asked to start and the address passed to
    // it.
    struct Started
    {
        QString program;
        QString address;
    };
    OdemeTarayicisi browsers(int version, bool embedded, const QString &path, bool starts);
    SanalPos &start(OdemeTarayicisi tarayici);
    // Shows the page and waits until the showing has been dealt with.
    void show();

    std::unique_ptr<StandinFixture> m_standin;
    AccountFixture::Seeded m_seeded;
    std::unique_ptr<AccountFixture> m_fixture;
    std::unique_ptr<SanalPos> m_screen;
    QList<Started> m_started;
};

OdemeTarayicisi SanalPosTest::browsers(int version, bool embedded, const QString &path, bool starts)
{
    OdemeTarayicisi t;
    // Without embedded, the gomulu factory stays empty, so no embedded browser can be created
    // whatever surum reports; the "new engine but no embedded browser" row depends on this.
    if (embedded)
        t.gomulu = [](QWidget *sayfa) -> GomuluTarayici * { return new KayitliTarayici(sayfa); };
    t.surum = [version] { return version; };
    t.yol = [path] { return path; };
    // Captures this so that launches land in m_started; the returned starts lets a row play a
    // program that fails to start.
    t.baslat = [this, starts](const QString &program, const QString &adres) {
        m_started.append({program, adres});
        return starts;
    };
    return t;
}

SanalPos &SanalPosTest::start(OdemeTarayicisi tarayici)
{
    m_fixture->start();
    m_screen = std::make_unique<SanalPos>(m_fixture->ekran(), std::move(tarayici),
                                          m_fixture->harness().sayfalar()->sayfa(Sayfa::SanalPos));
    return *m_screen;
}

void SanalPosTest::show()
{
    // The spy exists before the page switch, so a sayfaAcildi emitted during etkinlestir is not
    // missed.
    QSignalSpy acildi(m_screen.get(), &SanalPos::sayfaAcildi);
    PageArea *sayfalar = m_fixture->harness().sayfalar();
    // The switch to StokListesi comes first, so each show() is a change from StokListesi to
    // SanalPos; noBalanceNoPage expects StokListesi back when the page does not open.
    sayfalar->etkinlestir(Sayfa::StokListesi);
    sayfalar->etkinlestir(Sayfa::SanalPos);
    QVERIFY(acildi.wait(10000));
}

void SanalPosTest::versionRule_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("embedded");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("expected");

    // The rows trace the rule. Version 25 or more with a gomulu factory gives embedded (102, 25).
    // Otherwise a non-blank path that starts gives outside (24 or 0 with a path, or 102 without a
    // factory). Anything else gives the warning: version 11 with an empty path, a path of three
    // blanks, or a baslat that returns false.
    QTest::newRow("engine 102 with Chrome") << 102 << true << u"/usr/bin/chromium"_s << true << u"embedded"_s;
    QTest::newRow("engine 25") << 25 << true << QString() << true << u"embedded"_s;
    QTest::newRow("engine 24 and Chrome") << 24 << true << u"/usr/bin/chromium"_s << true << u"outside"_s;
    QTest::newRow("no engine, Chrome") << 0 << true << u"/opt/google/chrome/chrome"_s << true << u"outside"_s;
    QTest::newRow("engine 11, no Chrome") << 11 << true << QString() << true << u"warning"_s;
    QTest::newRow("no engine, blank path") << 0 << true << u"   "_s << true << u"warning"_s;
    QTest::newRow("new engine but no embedded browser")
        << 102 << false << u"/usr/bin/chromium"_s << true << u"outside"_s;
    QTest::newRow("Chrome that does not start") << 0 << true << u"/usr/bin/chromium"_s << false << u"warning"_s;
}

void SanalPosTest::versionRule()
{
    QFETCH(int, version);
    QFETCH(bool, embedded);
    QFETCH(QString, path);
    QFETCH(bool, starts);
    QFETCH(QString, expected);
    SanalPos &sanalPos = start(browsers(version, embedded, path, starts));
    show();

    PageArea *sayfalar = m_fixture->harness().sayfalar();
    QCOMPARE(sayfalar->currentWidget(), sayfalar->sayfa(Sayfa::SanalPos));
    QCOMPARE(m_fixture->calls(u"CariDurumVer"_s), 1);
    const auto *sitem = static_cast<KayitliTarayici *>(sanalPos.sitem());
    if (expected == u"embedded"_s) {
        QVERIFY(sitem);
        QCOMPARE(sitem->objectName(), u"sitem"_s);
        QCOMPARE(sitem->parentWidget(), sayfalar->sayfa(Sayfa::SanalPos));
        // The name goes in as it is: blanks and Turkish letters unencoded.
        QCOMPARE(sitem->adresler, QStringList{address});
        QVERIFY(m_started.isEmpty());
        QVERIFY(m_fixture->messages().isEmpty());
    } else if (expected == u"outside"_s) {
        QVERIFY(!sitem);
        QCOMPARE(m_started.size(), 1);
        // The outside program gets exactly the path yol reported and the percent-encoded address:
        // blanks become %20 and Ç its UTF-8 bytes %C3%87, while the dot and comma of the balance
        // stay as they are.
        QCOMPARE(m_started.at(0).program, path);
        QCOMPARE(m_started.at(0).address, UrlKodla(address));
        QVERIFY(m_started.at(0).address.contains(u"firmasi=TEST%20OTO%20YEDEK%20PAR%C3%87A&bakiye=1.744,67"_s));
        QVERIFY(m_fixture->messages().isEmpty());
    } else {
        QVERIFY(!sitem);
        // Exactly one message, the warning, with kind Uyari; the failed-balance cases use Hata
        // instead.
        QCOMPARE(m_fixture->messages(), QStringList{warning});
        QCOMPARE(m_fixture->presenter().requests().at(0).kind, MesajTuru::Uyari);
    }
}

void SanalPosTest::everyShowingOpensThePageAgain()
{
    SanalPos &sanalPos = start(browsers(102, true, QString(), true));
    show();
    // Kept to check that the second showing reuses this same browser object, which then has
    // received the address twice.
    GomuluTarayici *ilk = sanalPos.sitem();
    show();
    QCOMPARE(m_fixture->calls(u"CariDurumVer"_s), 2);
    QCOMPARE(sanalPos.sitem(), ilk);
    QCOMPARE(static_cast<KayitliTarayici *>(ilk)->adresler, (QStringList{address, address}));
}

void SanalPosTest::noBalanceNoPage_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("empty balance text") << u"empty"_s;
    QTest::newRow("server refuses") << u"refuse"_s;
    QTest::newRow("server unreachable") << u"cut"_s;
}

void SanalPosTest::noBalanceNoPage()
{
    QFETCH(QString, how);
    // There are three ways to have no balance: the server answers with empty text, the method
    // throws a MethodError, or the connection is cut. All three must end the same way.
    if (how == u"empty"_s)
        m_fixture->replace(u"CariDurumVer"_s, [](const MethodArgs &args, const CallContext &) {
            return args.reply(RpcValue::fromText(QString()));
        });
    if (how == u"refuse"_s)
        m_fixture->replace(u"CariDurumVer"_s, [](const MethodArgs &, const CallContext &) -> QList<RpcValue> {
            throw MethodError(u"Cari hesap bulunamadı: 50"_s);
        });
    SanalPos &sanalPos = start(browsers(102, true, u"/usr/bin/chromium"_s, true));
    // The connection is cut only after start(), so it is the balance call made on showing that
    // meets the broken connection.
    if (how == u"cut"_s)
        m_fixture->cutConnection();
    show();
    QCOMPARE(m_fixture->messages(), QStringList{connectionError});
    QCOMPARE(m_fixture->presenter().requests().at(0).kind, MesajTuru::Hata);
    PageArea *sayfalar = m_fixture->harness().sayfalar();
    // The page does not stay up: the page area is back on StokListesi, the page that was current
    // before show() switched.
    QCOMPARE(sayfalar->currentWidget(), sayfalar->sayfa(Sayfa::StokListesi));
    QVERIFY(!sanalPos.sitem());
    QVERIFY(m_started.isEmpty());
}

void SanalPosTest::leavingThePageMeanwhileOpensNothing()
{
    // The balance comes only once the page has been left.
    auto balance = std::make_shared<CallGate>();
    const MethodImpl standin = m_fixture->standinMethod(u"CariDurumVer"_s);
    m_fixture->replace(u"CariDurumVer"_s, [standin, balance](const MethodArgs &args, const CallContext &context) {
        balance->pass();
        return standin(args, context);
    });
    SanalPos &sanalPos = start(browsers(0, true, u"/usr/bin/chromium"_s, true));
    QSignalSpy acildi(&sanalPos, &SanalPos::sayfaAcildi);
    PageArea *sayfalar = m_fixture->harness().sayfalar();
    sayfalar->etkinlestir(Sayfa::SanalPos);
    QVERIFY(sanalPos.bekliyor());
    sayfalar->etkinlestir(Sayfa::Sepet);
    balance->open();
    // sayfaAcildi still comes once the held balance arrives, but with Sepet now current no program
    // is started and no message is shown, even though version 0 with a path would otherwise launch
    // the outside program.
    QVERIFY(acildi.wait(10000));
    QVERIFY(m_started.isEmpty());
    QVERIFY(m_fixture->messages().isEmpty());
    QCOMPARE(sayfalar->currentWidget(), sayfalar->sayfa(Sayfa::Sepet));
}

void SanalPosTest::busyUntilTheEmbeddedPageHasLoaded_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("loads");
    QTest::newRow("embedded page loads") << 102 << true;
    QTest::newRow("embedded page fails") << 102 << false;
    QTest::newRow("outside browser") << 0 << true;
}

void SanalPosTest::busyUntilTheEmbeddedPageHasLoaded()
{
    QFETCH(int, version);
    QFETCH(bool, loads);
    SanalPos &sanalPos = start(browsers(version, true, u"/usr/bin/chromium"_s, true));
    PageArea *sayfalar = m_fixture->harness().sayfalar();
    QCOMPARE(sanalPos.gosterge()->parentWidget(), sayfalar->sayfa(Sayfa::SanalPos));
    QVERIFY(sanalPos.gosterge()->isHidden());
    QSignalSpy acildi(&sanalPos, &SanalPos::sayfaAcildi);
    sayfalar->etkinlestir(Sayfa::SanalPos);
    QVERIFY(!sanalPos.gosterge()->isHidden()); // from the showing on, while the balance comes
    QVERIFY(acildi.wait(10000));
    // In the outside-browser row sitem() is null, and the gosterge is already hidden by the time
    // sayfaAcildi has come.
    if (!sanalPos.sitem()) {
        QVERIFY(sanalPos.gosterge()->isHidden());
        return;
    }
    QVERIFY(!sanalPos.gosterge()->isHidden()); // the engine draws nothing before the page has loaded
    // yuklendi with either true or false hides the gosterge, so a failed load does not leave it
    // shown.
    emit sanalPos.sitem()->yuklendi(loads);
    QVERIFY(sanalPos.gosterge()->isHidden());
}

QTEST_MAIN(SanalPosTest)
#include "tst_sanalpos.moc"
