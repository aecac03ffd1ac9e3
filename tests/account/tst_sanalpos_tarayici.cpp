/*
 * Runs SanalPos against a real server process and the real embedded web engine. The balance for
 * account 2 is fetched directly through ServerCall first. SanalPos is then built with the desktop
 * browser set, but its baslat only counts calls. After sayfaAcildi the test waits for the view's
 * loadFinished and reads the page's plain text, which must hold the account number, the account
 * name from sbilgi(), that same balance and the branch.
 */
#include "account/SanalPos.h"
#include "account/SanalPosTarayicisi.h"
#include "server/ServerCall.h"
#include "shell/PageArea.h"
#include "support/ScreenHarness.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinProcess.h"
#include "util/Tarayici.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The payment page in the real embedded browser, loaded from a real orvane-server's test page.
class SanalPosTarayiciTest : public QObject
{
    Q_OBJECT

private slots:
    void embeddedPageShowsWhatTheClientSent();
};

void SanalPosTarayiciTest::embeddedPageShowsWhatTheClientSent()
{
    // The checks below need an engine of at least SanalPos::GomuluEnAzSurum; an older engine fails
    // the test here with that reason.
    QVERIFY2(IESurumAl() >= SanalPos::GomuluEnAzSurum, "the embedded engine is older than the payment page needs");
    StandinProcess server;
    QVERIFY2(server.init(), qPrintable(server.error()));
    QVERIFY2(server.start({}), qPrintable(server.error()));
    ScreenHarness harness(server.deployment());
    QVERIFY(harness.oturumAc(u"DEMO-DEMO"_s));
    harness.resize(1200, 800);
    harness.show();
    ScriptedPresenter presenter;

    const CallResult<QString> balance = ServerCall::call(
        harness.bagc(), [](TServerMethods1Client &p) { return p.CariDurumVer(2); }, {.rapor = false, .bekleme = 1ms});
    QVERIFY(balance.ok());

    OdemeTarayicisi tarayici = MasaustuOdemeTarayicisi();
    int started = 0;
    // Any launch of an outside program is only counted, so started staying 0 shows that the
    // embedded path was taken.
    tarayici.baslat = [&started](const QString &, const QString &) { return ++started > 0; };
    SanalPos sanalPos(harness.ekran(), tarayici, harness.sayfalar()->sayfa(Sayfa::SanalPos));
    QSignalSpy acildi(&sanalPos, &SanalPos::sayfaAcildi);
    harness.sayfalar()->etkinlestir(Sayfa::SanalPos);
    QVERIFY(acildi.wait(20000));
    auto *sitem = qobject_cast<SanalPosTarayicisi *>(sanalPos.sitem());
    QVERIFY(sitem);
    QCOMPARE(started, 0);
    QVERIFY(presenter.requests().isEmpty());

    QSignalSpy yuklendi(sitem->gorunum(), &QWebEngineView::loadFinished);
    QVERIFY(yuklendi.wait(30000));
    QCOMPARE(yuklendi.at(0).at(0).toBool(), true);
    QString text;
    // toPlainText answers through a callback on a later turn of the event loop, so QTRY keeps the
    // loop running until text is filled.
    sitem->gorunum()->page()->toPlainText([&text](const QString &t) { text = t; });
    QTRY_VERIFY_WITH_TIMEOUT(!text.isEmpty(), 10000);
    QVERIFY2(text.contains(u"TEST SAYFASI"_s), qPrintable(text));
    QVERIFY2(text.contains(u"Cari No\t2"_s), qPrintable(text));
    QVERIFY2(text.contains(u"Firma\t"_s + harness.sbilgi().CariAdi()), qPrintable(text));
    QVERIFY2(text.contains(u"Bakiye\t"_s + balance.value()), qPrintable(text));
    QVERIFY2(text.contains(u"Şube\tMERKEZ"_s), qPrintable(text));
}

// The web engine frees some of its objects with sizes the address sanitizer does not expect; only
// this test loads the engine.
extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

int main(int argc, char *argv[])
{
    // The engine will not start its sandbox for root (containers, build machines).
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs shared OpenGL contexts, and the attribute must be set before the
    // QApplication exists, which is why main is written by hand here.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    SanalPosTarayiciTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sanalpos_tarayici.moc"
