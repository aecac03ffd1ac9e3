// The order of the main window's content refreshes and the caption of the balances page.
#include "platform/tasks/UiThread.h"
#include "shell/SayfaBasligi.h"
#include "shell/YenilemeSirasi.h"
#include "support/BackgroundSteps.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// Records each step's work part (on the worker) and screen part (on the UI thread) in order.
struct Kayit
{
    // Guards olaylar, because yaz is called from whichever thread runs a part, so work parts and
    // screen parts can append at the same time.
    std::mutex mutex;
    QStringList olaylar;

    void yaz(const QString &olay)
    {
        std::lock_guard lock(mutex);
        olaylar.append(olay);
    }

    // Returns a copy taken under the lock, so a test compares a snapshot while steps may still be
    // appending.
    QStringList hepsi()
    {
        std::lock_guard lock(mutex);
        return olaylar;
    }

    // The outer callable is the work part: it records "<ad> iş" and returns the screen part, which
    // records "<ad> ekran". A part that runs on the wrong thread gets a "(UI!)" or "(işçi!)"
    // suffix, so it no longer matches the expected list. Both lambdas capture this, so the Kayit
    // must outlive every step.
    YenilemeAdimi adim(const QString &ad)
    {
        return [this, ad]() -> std::function<void()> {
            yaz(ad + (isUiThread() ? u" iş (UI!)"_s : u" iş"_s));
            return [this, ad] { yaz(ad + (isUiThread() ? u" ekran"_s : u" ekran (işçi!)"_s)); };
        };
    }
};

// The seven step names, in the order that birYenileme expects them to run.
const QStringList Adimlar = {u"AnaBilgiAl"_s,       u"KayanYazi"_s,          u"BannerREsimAl"_s, u"BannerREsimAlUst"_s,
                             u"BannerREsimAlAlt"_s, u"AcilisReklamAdetAl"_s, u"BalonYaz"_s};

// With son "X" this gives 15 entries: "AnaBilgiAl iş", "AnaBilgiAl ekran", and so on up to
// "BalonYaz ekran", then "X". So each step's screen part must come before the next step's work
// part.
QStringList birYenileme(const QString &son)
{
    QStringList beklenen;
    for (const QString &ad : Adimlar)
        beklenen << ad + u" iş"_s << ad + u" ekran"_s;
    beklenen << son;
    return beklenen;
}

} // namespace

class TestYenilemeSirasi : public QObject
{
    Q_OBJECT

private slots:
    // The refresh finishes asynchronously, so bekleyen is polled until zero before the record is
    // compared.
    void stepsRunInOrderThenTheFinalStep()
    {
        Kayit kayit;
        QObject sahip;
        auto *sira = new YenilemeSirasi(
            [&kayit] {
                QList<YenilemeAdimi> adimlar;
                for (const QString &ad : Adimlar)
                    adimlar.append(kayit.adim(ad));
                return adimlar;
            },
            &sahip);
        // The final callable marks itself with "(işçi!)" if it does not run on the UI thread.
        sira->iste([&kayit] { kayit.yaz(isUiThread() ? u"AcilisReklamGoster"_s : u"AcilisReklamGoster (işçi!)"_s); });
        QTRY_COMPARE(sira->bekleyen(), 0);
        QCOMPARE(kayit.hepsi(), birYenileme(u"AcilisReklamGoster"_s));
    }

    // The factory lambda counts its calls, which shows when each refresh builds its steps. At the
    // end, the record must be two whole refreshes back to back, not interleaved.
    void twoRequestsGiveTwoCompleteRefreshesInOrder()
    {
        Kayit kayit;
        QObject sahip;
        int uretilen = 0;
        auto *sira = new YenilemeSirasi(
            [&kayit, &uretilen] {
                // Each refresh makes its steps afresh when it begins.
                ++uretilen;
                QList<YenilemeAdimi> adimlar;
                for (const QString &ad : Adimlar)
                    adimlar.append(kayit.adim(ad));
                return adimlar;
            },
            &sahip);
        sira->iste([&kayit] { kayit.yaz(u"birinci bitti"_s); });
        sira->iste([&kayit] { kayit.yaz(u"ikinci bitti"_s); });
        // Both requests count as pending at once, but only the first refresh has built its steps
        // so far.
        QCOMPARE(sira->bekleyen(), 2);
        QCOMPARE(uretilen, 1);
        QTRY_COMPARE(sira->bekleyen(), 0);
        QCOMPARE(uretilen, 2);
        QCOMPARE(kayit.hepsi(), birYenileme(u"birinci bitti"_s) + birYenileme(u"ikinci bitti"_s));
    }

    // The first step blocks in its work part until the test has destroyed the owner, so the owner
    // is gone while the refresh is inside a step.
    void nothingMoreRunsWhenTheOwnerGoes()
    {
        Kayit kayit;
        auto sahip = std::make_unique<QObject>();
        std::atomic_bool ilkBasladi = false;
        QSemaphore devam;
        auto *sira = new YenilemeSirasi(
            [&] {
                QList<YenilemeAdimi> adimlar;
                // Sets ilkBasladi so the test knows the work part is under way, then waits on
                // devam until the test releases it.
                adimlar.append([&]() -> std::function<void()> {
                    ilkBasladi = true;
                    devam.acquire();
                    return [&kayit] { kayit.yaz(u"ilk ekran"_s); };
                });
                adimlar.append(kayit.adim(u"ikinci"_s));
                return adimlar;
            },
            sahip.get());
        bool bitti = false;
        sira->iste([&bitti] { bitti = true; });
        QTRY_VERIFY(ilkBasladi);
        // The owner is reset before devam is released, so the first step's work part returns after
        // the owner is gone.
        sahip.reset();
        devam.release();
        // The step under way hands over its screen part (the step itself checks its window); the
        // next step and the final step do not run, also once the refresh has left the pool and
        // what it handed to the UI thread has been run.
        QTRY_VERIFY(kayit.hepsi().contains(u"ilk ekran"_s));
        QVERIFY(waitForBackgroundSteps());
        QVERIFY(!kayit.hepsi().contains(u"ikinci iş"_s));
        QVERIFY(!bitti);
    }

    // These rows expect the locale's decimal separator and no thousands grouping. They also expect
    // 0.1 + 0.2 (0.30000000000000004) to show as 0.3, 1e15 to switch to exponent form, and
    // 999999999999999 to stay in full.
    void balancesCaption_data()
    {
        QTest::addColumn<double>("deger");
        QTest::addColumn<QString>("yerel");
        QTest::addColumn<QString>("baslik");
        QTest::newRow("zero") << 0.0 << u"C"_s << u"0=Bakiyeler"_s;
        QTest::newRow("whole") << 12.0 << u"C"_s << u"12=Bakiyeler"_s;
        QTest::newRow("half") << 3.5 << u"C"_s << u"3.5=Bakiyeler"_s;
        QTest::newRow("half, Turkish comma") << 3.5 << u"tr_TR"_s << u"3,5=Bakiyeler"_s;
        QTest::newRow("half, German comma") << 3.5 << u"de_DE"_s << u"3,5=Bakiyeler"_s;
        QTest::newRow("no grouping") << 1234567.25 << u"tr_TR"_s << u"1234567,25=Bakiyeler"_s;
        QTest::newRow("negative") << -42.75 << u"tr_TR"_s << u"-42,75=Bakiyeler"_s;
        QTest::newRow("fifteen digits") << 0.1 + 0.2 << u"C"_s << u"0.3=Bakiyeler"_s;
        QTest::newRow("1e15") << 1e15 << u"C"_s << u"1e+15=Bakiyeler"_s;
        QTest::newRow("just below 1e15") << 999999999999999.0 << u"C"_s << u"999999999999999=Bakiyeler"_s;
    }

    void balancesCaption()
    {
        QFETCH(double, deger);
        QFETCH(QString, yerel);
        QFETCH(QString, baslik);
        // The "C" locale gives a point, while tr_TR and de_DE give a comma, as the rows expect.
        QCOMPARE(SayfaBasligi(deger, u"Bakiyeler"_s, QLocale(yerel)), baslik);
    }

    // The count overload takes no locale, and 12345 is expected without grouping.
    void countCaption()
    {
        QCOMPARE(SayfaBasligi(qsizetype(0), u"Sepet"_s), u"0=Sepet"_s);
        QCOMPARE(SayfaBasligi(qsizetype(12345), u"Yeni Stoklar"_s), u"12345=Yeni Stoklar"_s);
    }
};

QTEST_GUILESS_MAIN(TestYenilemeSirasi)
#include "tst_yenileme_sirasi.moc"
