// The catalogue's calls against an in-process server whose methods the test writes: what reaches the
// server, and what the lists do when a load fails.
#include "catalogue/AramaKutusu.h"
#include "catalogue/KampanyaYeniListesi.h"
#include "catalogue/Katalog.h"
#include "catalogue/SepetIslemleri.h"
#include "catalogue/StokListesi.h"
#include "listener/InProcessRpcServer.h"
#include "listener/MethodRegistry.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/TablePacket.h"
#include "shell/PageArea.h"
#include "shell/SearchBar.h"
#include "support/ScreenHarness.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinProcess.h"

#include <QLineEdit>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <atomic>
#include <mutex>

using namespace Qt::StringLiterals;

namespace {

// A basket that is never reached: these tests open no product.
class BosSepet : public SepetIslemleri
{
public:
    // Each override answers without reaching the server: the basket is the empty member table and
    // always reads as loaded.
    MemoryTable &sepet() override { return tablo; }
    bool sepetYuklendi() const override { return true; }
    void SepetYenile() override {}
    void SepetSatirEkle(MemoryTable &, double) override {}
    void SepetSatirGuncelle(qint32, double, double) override {}

    MemoryTable tablo;
};

// A product list packet with long names, so that fitted columns are wide.
QByteArray urunler(int adet)
{
    // Nine columns in the shape of a product list; K and DURUM are 0 in every row.
    TableWriter yazici({{u"STOK_STOKNO"_s, FieldType::Int32, 0},
                        {u"BARKOD"_s, FieldType::Text, 40},
                        {u"ADI"_s, FieldType::Text, 120},
                        {u"MARKA"_s, FieldType::Text, 40},
                        {u"FIYAT"_s, FieldType::Double, 0},
                        {u"NETFIYAT"_s, FieldType::Double, 0},
                        {u"KDVDAHIL"_s, FieldType::Double, 0},
                        {u"K"_s, FieldType::Int32, 0},
                        {u"DURUM"_s, FieldType::Int32, 0}});
    for (int i = 1; i <= adet; ++i) {
        // Row i carries i in its codes and names, and prices scale with it: row 2 is BRK-2, FIYAT
        // 200, NETFIYAT 180, KDVDAHIL 216.
        yazici.addRow({i, u"BRK-%1"_s.arg(i), u"ÖN FREN BALATASI TAKIMI SERAMİK UZUN ÖMÜRLÜ %1"_s.arg(i), u"MARKA"_s,
                       100.0 * i, 90.0 * i, 108.0 * i, 0, 0});
    }
    return yazici.finish();
}

} // namespace

// One server lives for the whole test case, and each test function gets a fresh window and
// catalogue pointed at its port. The handlers can block on a semaphore while the test keeps
// polling, so they run off the test's thread, and what they share with it is guarded by kilit.
class TestKatalogCagrilari : public QObject
{
    Q_OBJECT

    MethodRegistry kayit;
    // Created once in initTestCase; port 0 lets the system choose, and init reads the port back.
    std::unique_ptr<InProcessRpcServer> sunucu;
    // Mutable so that the const sonArama can lock it.
    mutable std::mutex kilit;
    // The kod argument of the last product search, exactly as the server received it.
    QString arananMetin;
    // What the search answers when set, instead of a list.
    QString aramaHatasi;
    // The arguments the new and campaign lists were last asked with, by method.
    QHash<QString, QList<qint32>> listeSorusu;
    // What the new and campaign lists answer: a list, or this error when set.
    QString listeHatasi;
    // When set, the product search tells that it has arrived and answers only when let go.
    std::atomic<bool> aramaBeklesin = false;
    // The handler releases it once it has recorded the search, so the test knows the call is in
    // flight.
    QSemaphore aramaGeldi;
    // The waiting handler blocks on it; each release lets one search answer.
    QSemaphore aramaBiraksin;

    std::unique_ptr<ScreenHarness> pencere;
    BosSepet sepet;
    std::unique_ptr<Katalog> katalog;

    // Read under the lock because the handler writes the text from the server's side.
    QString sonArama() const
    {
        std::lock_guard l(kilit);
        return arananMetin;
    }

private slots:
    void initTestCase()
    {
        // The text is recorded and the error is checked under one lock, so both reflect the same
        // state of the test's settings.
        kayit.add(u"StokAraGetir"_s, [this](const MethodArgs &args, const CallContext &) {
            {
                std::lock_guard l(kilit);
                arananMetin = args.text(u"kod", 1000);
                if (!aramaHatasi.isEmpty())
                    throw MethodError(aramaHatasi);
            }
            // The wait happens after the lock is released, so sonArama and the error settings stay
            // usable while a search is held.
            if (aramaBeklesin) {
                aramaGeldi.release();
                aramaBiraksin.acquire();
            }
            // A successful search always brings 3 rows, against the lists' 4, so tests can tell
            // the results apart.
            return args.reply(RpcValue::table(urunler(3)));
        });
        // Shared by both list methods: it replaces the arguments stored under the method's name,
        // then throws the set error or answers 4 rows.
        const auto liste = [this](const MethodArgs &args, const QString &yontem, QList<qint32> soru) {
            std::lock_guard l(kilit);
            listeSorusu.insert(yontem, soru);
            if (!listeHatasi.isEmpty())
                throw MethodError(listeHatasi);
            return args.reply(RpcValue::table(urunler(4)));
        };
        kayit.add(u"YenilerVer2"_s, [liste](const MethodArgs &args, const CallContext &) {
            // The new list is recorded with its carino argument alone.
            return liste(args, u"YenilerVer2"_s, {args.int32(u"carino")});
        });
        kayit.add(u"KampanyaliVer2"_s, [liste](const MethodArgs &args, const CallContext &) {
            // The campaign list is recorded as cario, then satici, the order the data rows compare
            // against.
            return liste(args, u"KampanyaliVer2"_s, {args.int32(u"cario"), args.int32(u"satici")});
        });
        RpcServerOptions secenekler;
        secenekler.listenAddress = QHostAddress::LocalHost;
        secenekler.port = 0;
        sunucu = std::make_unique<InProcessRpcServer>(kayit, secenekler);
        QVERIFY(sunucu->isListening());
    }

    // State a previous test set is cleared before the new window can make any call.
    void init()
    {
        {
            std::lock_guard l(kilit);
            listeHatasi.clear();
            aramaHatasi.clear();
            listeSorusu.clear();
        }
        Deployment dagitim;
        dagitim.setCompanyDomain(u"127.0.0.1"_s);
        dagitim.setServerPort(sunucu->port());
        pencere = std::make_unique<ScreenHarness>(dagitim);
        // Customer type 3 is the default; tests that need another value set their own.
        pencere->sbilgi().setMusteriTipi(3);
        katalog = std::make_unique<Katalog>(pencere->ekran(), sepet);
        pencere->resize(1000, 700);
        pencere->show();
        // Key clicks and focus checks need a window that is really shown.
        QVERIFY(QTest::qWaitForWindowExposed(pencere.get()));
    }

    void cleanup()
    {
        // A search a failed test left waiting ends before the window goes.
        aramaBeklesin = false;
        // Clearing the flag stops later searches from waiting, and one release frees a search
        // still held.
        aramaBiraksin.release();
        // The window is torn down only once the list no longer reports a running search.
        QTRY_VERIFY(!katalog->stokListesi().aramaSuruyor());
        // Leftover permits are drained so the next test starts at zero: a release its handler
        // never took leaves 1, and this takes it back to 0.
        aramaGeldi.acquire(aramaGeldi.available());
        aramaBiraksin.acquire(aramaBiraksin.available());
        // The catalogue goes before the window it was built on.
        katalog.reset();
        pencere.reset();
    }

    void searchTextReachesTheServerAsTyped()
    {
        QLineEdit *kutu = pencere->aramaCubugu()->araedit();
        kutu->setFocus();
        QTest::keyClicks(kutu, u"  fren balata  "_s);
        // The spy is made before Return so the finish signal cannot be missed.
        QSignalSpy bitti(&katalog->stokListesi(), &StokListesi::aramaBitti);
        QTest::keyClick(kutu, Qt::Key_Return);
        QVERIFY(bitti.wait(10000));
        // aramaBitti carries true for a search whose rows were kept.
        QVERIFY(bitti.first().first().toBool());
        // Upper-cased by the box, blanks kept: nobody trims it on the way.
        QCOMPARE(sonArama(), u"  FREN BALATA  "_s);
        QCOMPARE(katalog->stokListesi().stok().rowCount(), 3);
    }

    void resultForAnotherAccountIsDropped_data()
    {
        QTest::addColumn<qint32>("sonrakiHesap");
        QTest::addColumn<int>("satirlar");
        // With account 61 the answer for 60 comes back late and is dropped: 0 rows. With 60 it is
        // kept: 3 rows.
        QTest::newRow("another account chosen meanwhile") << 61 << 0;
        QTest::newRow("the same account") << 60 << 3;
    }

    void resultForAnotherAccountIsDropped()
    {
        QFETCH(qint32, sonrakiHesap);
        QFETCH(int, satirlar);
        ScriptedPresenter mesajlar;
        pencere->sbilgi().setCARINO(60);
        // The handler will hold its answer until the test lets it go.
        aramaBeklesin = true;
        QLineEdit *kutu = pencere->aramaCubugu()->araedit();
        kutu->setText(u"FREN"_s);
        QSignalSpy bitti(&katalog->stokListesi(), &StokListesi::aramaBitti);
        QTest::keyClick(kutu, Qt::Key_Return);
        // Waits until the handler has reached its wait, then takes the permit it signalled with.
        QTRY_VERIFY_WITH_TIMEOUT(aramaGeldi.available() > 0, 10000);
        aramaGeldi.acquire();
        // The account changes while the server is still answering for the first one.
        pencere->sbilgi().setCARINO(sonrakiHesap);
        aramaBiraksin.release();
        QVERIFY(bitti.wait(10000));
        // Success is reported only when rows are kept, so false with account 61.
        QCOMPARE(bitti.first().first().toBool(), satirlar > 0);
        QCOMPARE(katalog->stokListesi().stok().rowCount(), satirlar);
        QCOMPARE(katalog->stokListesi().grid().shownRowCount(), satirlar);
        PageArea *sayfalar = pencere->sayfalar();
        // The caption carries the row count even when nothing was kept: "0=Stok Listesi" or
        // "3=Stok Listesi".
        QCOMPARE(sayfalar->tabText(sayfalar->indexOf(sayfalar->sayfa(Sayfa::StokListesi))),
                 u"%1=Stok Listesi"_s.arg(satirlar));
        // A dropped result shows no message and leaves the box enabled.
        QVERIFY(mesajlar.requests().isEmpty());
        QVERIFY(kutu->isEnabled());

        // Searched again, the list is the current account's.
        aramaBeklesin = false;
        // This search runs for the account now current, and last() reads the spy's second signal.
        QTest::keyClick(kutu, Qt::Key_Return);
        QVERIFY(bitti.wait(10000));
        QCOMPARE(bitti.last().first().toBool(), true);
        QCOMPARE(katalog->stokListesi().stok().rowCount(), 3);
    }

    void searchRefusedByTheServerEmptiesTheListAndSaysWhy()
    {
        QLineEdit *kutu = pencere->aramaCubugu()->araedit();
        kutu->setText(u"FREN"_s);
        QSignalSpy bitti(&katalog->stokListesi(), &StokListesi::aramaBitti);
        QTest::keyClick(kutu, Qt::Key_Return);
        QVERIFY(bitti.wait(10000));
        // A successful search first, so the failure below has rows to clear.
        QCOMPARE(katalog->stokListesi().stok().rowCount(), 3);

        {
            std::lock_guard l(kilit);
            // Set under the lock because the handler reads it on the server's side.
            aramaHatasi = u"Arama şu an yapılamıyor"_s;
        }
        // Created only now, so only messages from the failing search are counted.
        ScriptedPresenter mesajlar;
        QTest::keyClick(kutu, Qt::Key_Return);
        QVERIFY(bitti.wait(10000));
        QCOMPARE(bitti.last().first().toBool(), false);
        QCOMPARE(katalog->stokListesi().stok().rowCount(), 0);
        QCOMPARE(katalog->stokListesi().grid().shownRowCount(), 0);
        PageArea *sayfalar = pencere->sayfalar();
        // After a failure the caption loses its count, unlike the dropped case.
        QCOMPARE(sayfalar->tabText(sayfalar->indexOf(sayfalar->sayfa(Sayfa::StokListesi))), u"Stok Listesi"_s);
        // The server's own reason, once, not the connection message.
        QCOMPARE(mesajlar.requests().size(), 1);
        QCOMPARE(mesajlar.requests().first().text, u"Arama şu an yapılamıyor"_s);
        QCOMPARE(mesajlar.requests().first().kind, MesajTuru::Hata);
        QVERIFY(kutu->isEnabled());
        // Focus goes back to the box.
        QVERIFY(kutu->hasFocus());
    }

    void listsAskForTheAccountAndTheCustomerType_data()
    {
        QTest::addColumn<bool>("yeni");
        QTest::addColumn<QString>("yontem");
        QTest::addColumn<QList<qint32>>("soru");
        // Account 60, customer type 2, the user's own number 77: the campaign list's "satici" is the
        // customer type, not the user.
        QTest::newRow("new products") << true << u"YenilerVer2"_s << QList<qint32>{60};
        // Account 60, customer type 2; the user's 77 must not appear.
        QTest::newRow("campaign products") << false << u"KampanyaliVer2"_s << QList<qint32>{60, 2};
    }

    void listsAskForTheAccountAndTheCustomerType()
    {
        QFETCH(bool, yeni);
        QFETCH(QString, yontem);
        QFETCH(QList<qint32>, soru);
        pencere->sbilgi().setCARINO(60);
        pencere->sbilgi().setMusteriTipi(2);
        pencere->sbilgi().setSirano(77);
        KampanyaYeniListesi &liste = yeni ? katalog->yeniler() : katalog->kampanyalilar();
        QSignalSpy bitti(&liste, &KampanyaYeniListesi::yuklemeBitti);
        // Activating the page starts its load.
        pencere->sayfalar()->etkinlestir(yeni ? Sayfa::YeniStoklar : Sayfa::KampanyaliStoklar);
        QVERIFY(bitti.wait(10000));
        QVERIFY(bitti.first().first().toBool());
        // Held across the comparisons; a key list of one name shows that the other list was never
        // asked.
        std::lock_guard l(kilit);
        QCOMPARE(listeSorusu.keys(), QStringList{yontem});
        QCOMPARE(listeSorusu.value(yontem), soru);
    }

    void failedListLoadKeepsTheRows_data()
    {
        QTest::addColumn<bool>("yeni");
        QTest::addColumn<bool>("ulasilabilir");
        QTest::addColumn<QString>("mesaj");
        // The expected text when the server cannot be reached at all.
        const QString baglanti = u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s;
        QTest::newRow("new products, server error") << true << true << u"Liste şu an okunamıyor"_s;
        QTest::newRow("new products, unreachable") << true << false << baglanti;
        QTest::newRow("campaign products, server error") << false << true << u"Liste şu an okunamıyor"_s;
        QTest::newRow("campaign products, unreachable") << false << false << baglanti;
    }

    void failedListLoadKeepsTheRows()
    {
        QFETCH(bool, yeni);
        QFETCH(bool, ulasilabilir);
        QFETCH(QString, mesaj);
        KampanyaYeniListesi &liste = yeni ? katalog->yeniler() : katalog->kampanyalilar();
        const Sayfa sayfa = yeni ? Sayfa::YeniStoklar : Sayfa::KampanyaliStoklar;
        PageArea *sayfalar = pencere->sayfalar();
        QSignalSpy bitti(&liste, &KampanyaYeniListesi::yuklemeBitti);
        sayfalar->etkinlestir(sayfa);
        QVERIFY(bitti.wait(10000));
        // A first successful load gives 4 rows for the failure to keep.
        QCOMPARE(liste.tablo().rowCount(), 4);
        // Saved, to check that the failure does not rewrite the caption.
        const QString baslik = sayfalar->tabText(sayfalar->indexOf(sayfalar->sayfa(sayfa)));

        ScriptedPresenter mesajlar;
        if (ulasilabilir) {
            std::lock_guard l(kilit);
            listeHatasi = u"Liste şu an okunamıyor"_s;
        } else {
            // The connection's port is moved away from this server's, so the next call cannot
            // reach it.
            pencere->bagc().setParam(ServerConnection::portKey(), QString::number(StandinProcess::freePort()));
        }
        // Leaving the page and coming back starts a new load.
        sayfalar->etkinlestir(Sayfa::StokListesi);
        sayfalar->etkinlestir(sayfa);
        QVERIFY(bitti.wait(10000));
        QCOMPARE(bitti.last().first().toBool(), false);
        // The rows, the grid and the caption all stay as the earlier successful load left them.
        QCOMPARE(liste.tablo().rowCount(), 4);
        QCOMPARE(liste.grid().shownRowCount(), 4);
        QVERIFY(liste.grid().isEnabled());
        QCOMPARE(sayfalar->tabText(sayfalar->indexOf(sayfalar->sayfa(sayfa))), baslik);
        QCOMPARE(mesajlar.requests().size(), 1);
        QCOMPARE(mesajlar.requests().first().text, mesaj);
        QCOMPARE(mesajlar.requests().first().kind, MesajTuru::Hata);
    }

    void narrowScreensFitColumnsToTheirContent_data()
    {
        QTest::addColumn<bool>("yeni");
        QTest::newRow("new products") << true;
        QTest::newRow("campaign products") << false;
    }

    void narrowScreensFitColumnsToTheirContent()
    {
        // The test screen is narrower than 1152 pixels: every column is as wide as its content.
        QVERIFY(pencere->screen()->geometry().width() <= 1152);
        QFETCH(bool, yeni);
        KampanyaYeniListesi &liste = yeni ? katalog->yeniler() : katalog->kampanyalilar();
        QSignalSpy bitti(&liste, &KampanyaYeniListesi::yuklemeBitti);
        pencere->sayfalar()->etkinlestir(yeni ? Sayfa::YeniStoklar : Sayfa::KampanyaliStoklar);
        QVERIFY(bitti.wait(10000));
        const QAbstractItemView *gorunum = liste.grid().view();
        const QList<int> kolonlar = liste.grid().visibleColumns();
        QVERIFY(!kolonlar.isEmpty());
        // Each visible column must be at least as wide as its size hint. The long ADI names make
        // this a real check, and the field name is the failure text.
        for (int kolon : kolonlar) {
            QVERIFY2(liste.grid().view()->columnWidth(kolon) >= gorunum->sizeHintForColumn(kolon),
                     qPrintable(liste.grid().columns().at(kolon).field));
        }
    }
};

QTEST_MAIN(TestKatalogCagrilari)
#include "tst_katalog_cagrilari.moc"
