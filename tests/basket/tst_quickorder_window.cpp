/*
 * Drives the quick order window end to end against the fixture's server. Text is pasted into the
 * window's model, KontrolEt resolves codes to products and SepeteEkle puts resolved lines into the
 * basket. Each test then compares the grid's lines, the server's basket lines and how often each
 * server method was called. The helpers flatten the model and the basket into strings and
 * per-product sums, so a whole state compares in one QCOMPARE. Each test builds its own
 * BasketFixture, seeds data or replaces methods before start(), and opens the window through
 * HizliSiparis::ac with an empty QPointer.
 */
#include "BasketFixture.h"
#include "OnIkiSatir.h"

#include "app/TForm1.h"
#include "basket/HizliSiparis.h"
#include "basket/HizliSiparisModeli.h"
#include "basket/HizliSiparisSutunSecici.h"
#include "basket/Sepet.h"
#include "catalogue/Katalog.h"
#include "catalogue/StokListesi.h"
#include "listener/MethodError.h"
#include "methods/ProductTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "services/Tseccari.h"
#include "shell/GeneralMenu.h"
#include "shell/PageArea.h"
#include "storage/CatalogueStore.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"
#include "support/BackgroundSteps.h"
#include "support/CrossReferencedProducts.h"
#include "support/ModalAnswer.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

using Durum = HizliSiparisSatiri::Durum;

// "kod|state|chosen product" per grid line.
QStringList durumlar(const HizliSiparisModeli &model)
{
    QStringList s;
    // durum goes in as its int value, so a failing compare shows the enum number; secilen is 0
    // where no product is chosen, as the expected lists show.
    for (const HizliSiparisSatiri &x : model.satirlar())
        s << u"%1|%2|%3"_s.arg(x.kod).arg(int(x.durum)).arg(x.secilen);
    return s;
}

// Builds the same string durumlar makes for one line, so expected lists can be written line by
// line in grid order.
QString satir(const QString &kod, Durum durum, int secilen)
{
    return u"%1|%2|%3"_s.arg(kod).arg(int(durum)).arg(secilen);
}

// The basket's quantity per product.
QMap<int, double> miktarlar(const QList<QVariantMap> &satirlar)
{
    // Lines of the same STOKNO add up: two basket lines of product 910001 with 4 and 6 give one
    // entry of 10, since a key not yet in the map starts at 0.0.
    QMap<int, double> m;
    for (const QVariantMap &s : satirlar)
        m[s.value(u"STOKNO"_s).toInt()] += s.value(u"MIKTAR"_s).toDouble();
    return m;
}

} // namespace

// The quick order window on a main window logged in to a stand-in server: checking, choosing in
// place, adding in one go; an older server without the batch methods; equivalents in the stock list.
class TestQuickOrderWindow : public QObject
{
    Q_OBJECT

private slots:
    void twelveLinesCheckedChosenAndAdded();
    void olderServerIsServedLineByLine();
    void fiveHundredLines();
    void menuEntryAndShortcutOpenOneWindow();
    void equivalentsInTheStockList();
    void closingAsksAndWaitsForTheCall();
    void accountChangeUnchecksAndRetitles();
    void columnsChosenOverThePreview();
    void retryAfterALostAnswerAddsOnce();
    void longListFailingMidwayLeavesTheBasket();

private:
    // Runs an action of the window and waits until it has ended.
    static void bekle(HizliSiparis &pencere, void (HizliSiparis::*islem)());
};

void TestQuickOrderWindow::bekle(HizliSiparis &pencere, void (HizliSiparis::*islem)())
{
    // The spy is made before the action runs, so an islemBitti emitted before control returns here
    // is still counted.
    QSignalSpy bitti(&pencere, &HizliSiparis::islemBitti);
    (pencere.*islem)();
    // Waits up to 60 s for the end; the busy check after it shows the window has left its busy
    // state once islemBitti is seen.
    QVERIFY(bitti.wait(60000));
    QVERIFY(!pencere.mesgul());
}

// Resolves a pasted list in one HizliSiparisCoz call, picks the ambiguous line's product through
// the grid's own editor, adds the list in one HizliSepetEkle2 call and checks what stays behind.
void TestQuickOrderWindow::twelveLinesCheckedChosenAndAdded()
{
    BasketFixture f;
    // Stored before start() so the check can find QO-FILTRE-1, its barcode and the code with
    // several candidates.
    insertCrossReferenced(f.server().storage());
    f.start();
    QPointer<HizliSiparis> acik;
    HizliSiparis *pencere = HizliSiparis::ac(f.basket().baglam(), f.basket(), acik);
    pencere->metniEkle(onIkiSatir);
    bekle(*pencere, &HizliSiparis::KontrolEt);
    // The expected grid has ten lines: the barcode 8690000910011 and the code QO-FILTRE-1 both
    // resolve to 910001, and both spellings of W 712/95 resolve to 910006.
    QCOMPARE(f.calls(u"HizliSiparisCoz"_s), 1);
    QCOMPARE(durumlar(pencere->model()), (QStringList{
                                             satir(u"QO-FILTRE-1"_s, Durum::Bulundu, 910001),
                                             satir(u"8690000910011"_s, Durum::Bulundu, 910001),
                                             satir(u"11 42 7 953 129"_s, Durum::Secenekli, 0),
                                             satir(u"QO-TEK"_s, Durum::Bulundu, 910005),
                                             satir(u"YOK-BÖYLE-BİR-PARÇA"_s, Durum::Bulunamadi, 0),
                                             satir(u"QO-FILTRE-2"_s, Durum::Bulundu, 910002),
                                             satir(u"W 712/95"_s, Durum::Bulundu, 910006),
                                             satir(u"QO-LAMBA"_s, Durum::Bulundu, 910004),
                                             satir(u"QO-FİLTRE-3"_s, Durum::Bulundu, 910003),
                                             satir(u"W71295"_s, Durum::Bulundu, 910006),
                                         }));
    // The Secenekli line keeps its four candidates and no choice; the combo box below must list
    // the same four.
    QCOMPARE(pencere->model().satirlar().at(2).adaylar.size(), 4);
    screenshot(pencere, u"screenshot-quick-order.png"_s);

    // The ambiguous line is chosen in place, from the drop-down of its product cell.
    QTableView *tablo = pencere->tablo();
    const QModelIndex urun = pencere->model().index(2, HizliSiparisModeli::Urun);
    tablo->setCurrentIndex(urun);
    tablo->edit(urun);
    // edit() opens the delegate's editor inside the view, so the combo box is found as a child of
    // the table.
    QComboBox *secici = tablo->findChild<QComboBox *>();
    QVERIFY(secici);
    QCOMPARE(secici->count(), 4);
    const int ikinci = 1;
    const qint32 secilen = pencere->model().satirlar().at(2).adaylar.at(ikinci).stokno;
    // setCurrentIndex does not emit activated, which Qt sends only for user picks, so the test
    // emits it by hand as a user pick would.
    secici->setCurrentIndex(ikinci);
    emit secici->activated(ikinci);
    QCOMPARE(pencere->model().satirlar().at(2).secilen, secilen);

    // Reload count taken before the add, so the checks below count only reloads caused by this
    // add.
    const int yenilemeler = f.calls(u"SepetVer2"_s);
    bekle(*pencere, &HizliSiparis::SepeteEkle);
    QCOMPARE(f.calls(u"HizliSepetEkle2"_s), 1);
    // One reload of the basket page for the whole list.
    QTRY_COMPARE(f.calls(u"SepetVer2"_s), yenilemeler + 1);
    // Five lines go in: both 910001 lines summing to 10, 910005, 910003 and the chosen candidate
    // with 1. If the candidate is one of those products its 1 adds to that key and the basket has
    // one row fewer, which beklenen.size() follows.
    QMap<int, double> beklenen{{910001, 10}, {910005, 4}, {910003, 1000}};
    beklenen[secilen] += 1;
    QCOMPARE(miktarlar(f.serverLines()), beklenen);
    QTRY_COMPARE(f.basket().sepet().rowCount(), beklenen.size());
    // Checked again once background steps settle, so a late second reload would fail the test.
    QVERIFY(waitForBackgroundSteps());
    QCOMPARE(f.calls(u"SepetVer2"_s), yenilemeler + 1);

    // What could not go stays, with its reason.
    QStringList kalan;
    // The Durum column shows the state text and, for a line that could not go, the reason after "
    // · ". The five lines that stay are the one not found and the four with a bad quantity, in
    // grid order.
    for (int r = 0; r < pencere->model().satirlar().size(); ++r)
        kalan << pencere->model().index(r, HizliSiparisModeli::Kod).data().toString() + u" → "_s +
                     pencere->model().index(r, HizliSiparisModeli::Durum).data().toString();
    QCOMPARE(kalan, (QStringList{u"YOK-BÖYLE-BİR-PARÇA → Bulunamadı"_s, u"QO-FILTRE-2 → Bulundu · Miktar sayı değil."_s,
                                 u"W 712/95 → Bulundu · Miktar sıfırdan büyük olmalı."_s,
                                 u"QO-LAMBA → Bulundu · Miktar sıfırdan büyük olmalı."_s,
                                 u"W71295 → Bulundu · Miktar en çok 100.000 olabilir."_s}));
    pencere->close();
}

void TestQuickOrderWindow::olderServerIsServedLineByLine()
{
    BasketFixture f;
    insertCrossReferenced(f.server().storage());
    // Set before start(), so the window meets a server without the batch add and must send each
    // line with its own SepetEkle2 call.
    f.withoutExtensions();
    f.start();
    // The server refuses one line on its own: the others still go in.
    f.server().storage().basket().removeAll(StandinFixture::account);
    QPointer<HizliSiparis> acik;
    HizliSiparis *pencere = HizliSiparis::ac(f.basket().baglam(), f.basket(), acik);
    // The six typed lines become five: "QO-TEK;2" and "qo tek;1" merge into one QO-TEK line of 3,
    // the 910005 quantity expected after the add.
    pencere->metniEkle(u"QO-TEK;2\nqo tek;1\n11427953129;1\nYOK-BUNDAN;1\nQO-FILTRE-1;99999\n8690000910011;2\n"_s);
    bekle(*pencere, &HizliSiparis::KontrolEt);
    QCOMPARE(durumlar(pencere->model()), (QStringList{
                                             satir(u"QO-TEK"_s, Durum::Bulundu, 910005),
                                             satir(u"11427953129"_s, Durum::Secenekli, 0),
                                             satir(u"YOK-BUNDAN"_s, Durum::Bulunamadi, 0),
                                             satir(u"QO-FILTRE-1"_s, Durum::Bulundu, 910001),
                                             satir(u"8690000910011"_s, Durum::Bulundu, 910001),
                                         }));
    QCOMPARE(pencere->model().satirlar().at(1).adaylar.size(), 4);
    bekle(*pencere, &HizliSiparis::SepeteEkle);
    // One call per Bulundu line; the Secenekli and Bulunamadi lines are not sent. QO-FILTRE-1 puts
    // 99999 of 910001 in, so the barcode line's 2 more would make 100001, and the server refuses
    // it with the limit message checked below.
    QCOMPARE(f.calls(u"SepetEkle2"_s), 3);
    QCOMPARE(miktarlar(f.serverLines()), (QMap<int, double>{{910005, 3}, {910001, 99999}}));
    // Each line went in or not on its own: the grid says which, and the user is told.
    QCOMPARE(durumlar(pencere->model()), (QStringList{
                                             satir(u"QO-TEK"_s, Durum::Eklendi, 910005),
                                             satir(u"11427953129"_s, Durum::Secenekli, 0),
                                             satir(u"YOK-BUNDAN"_s, Durum::Bulunamadi, 0),
                                             satir(u"QO-FILTRE-1"_s, Durum::Eklendi, 910001),
                                             satir(u"8690000910011"_s, Durum::Eklenemedi, 910001),
                                         }));
    QCOMPARE(pencere->model().satirlar().at(4).sunucuNedeni, u"Sepette bir üründen en çok 100000 adet olabilir."_s);
    // A single message sums up the line-by-line adding.
    QCOMPARE(f.presenter().requests().size(), 1);
    const QString mesaj = f.presenter().requests().first().text;
    QVERIFY2(mesaj.contains(u"satırlar sepete tek tek eklendi"_s), qPrintable(mesaj));
    QVERIFY2(mesaj.contains(u"2 satır eklendi, 1 satır eklenemedi"_s), qPrintable(mesaj));
    QVERIFY2(mesaj.contains(u"Eklenenler: QO-TEK, QO-FILTRE-1"_s), qPrintable(mesaj));
    // What went in is not sent again, and closing asks only about the lines that did not.
    f.presenter().enqueue(MesajSonucu::Hayir);
    pencere->close();
    QVERIFY(pencere->isVisible());
    // With Hayir the close is cancelled. The question counts three lines, the Secenekli,
    // Bulunamadi and Eklenemedi ones, and leaves out the two Eklendi lines.
    QVERIFY2(f.presenter().requests().last().text.contains(u"eklenmemiş 3 satır"_s),
             qPrintable(f.presenter().requests().last().text));
    f.presenter().enqueue(MesajSonucu::Evet);
    pencere->close();
}

void TestQuickOrderWindow::fiveHundredLines()
{
    BasketFixture f;
    f.start();
    Storage &depo = f.server().storage();
    QList<std::pair<int, QString>> urunler; // id, code
    {
        // Takes the first 300 products by id straight from the server's database as the source of
        // codes and ids; the query's scope ends before the window is opened.
        Sql sorgu(depo.database().connection(), u"SELECT id, code, barcode FROM products ORDER BY id LIMIT 300"_s);
        sorgu.exec();
        while (sorgu.next())
            urunler.append({sorgu.value(0).toInt(), sorgu.value(1).toString()});
    }
    QCOMPARE(urunler.size(), 300);
    // The header row names the columns and is not read as a line; the 300 + 50 below counts none
    // for it.
    QString liste = u"Stok Kodu\tMiktar\n"_s;
    QMap<int, double> beklenen;
    // 450 lines: i below 300 gives each product once, and i from 300 to 449 gives products 0 to
    // 149 again. Quantities run from 1 to 7 with 0.5 added on odd i, e.g. i = 3 gives 4.5, written
    // "4,5" by the Turkish locale. beklenen sums both lines of a repeated product.
    for (int i = 0; i < 450; ++i) {
        const auto &[id, kod] = urunler.at(i % 300);
        // The second time a product comes with its code in lower case and blanks for dashes.
        const QString yazilan = i < 300 ? kod : kod.toLower().replace(u'-', u' ');
        const double miktar = i % 7 + 1 + (i % 2 ? 0.5 : 0);
        liste += yazilan + u"\t"_s + QLocale(QLocale::Turkish).toString(miktar) + u"\n"_s;
        beklenen[id] += miktar;
    }
    // Then 25 codes that do not exist and 25 real codes with quantities 0, -1 … -24, none of which
    // may go in.
    for (int i = 0; i < 25; ++i)
        liste += u"YOK-%1\t1\n"_s.arg(i);
    for (int i = 0; i < 25; ++i)
        liste += urunler.at(i).second + u"\t-%1\n"_s.arg(i);

    QPointer<HizliSiparis> acik;
    HizliSiparis *pencere = HizliSiparis::ac(f.basket().baglam(), f.basket(), acik);
    pencere->metniEkle(liste);
    // Repeated products fold into their first line: 450 become 300, plus the 50 bad lines.
    QCOMPARE(pencere->model().satirlar().size(), 300 + 50);
    // No KontrolEt first: SepeteEkle still resolves the list in one HizliSiparisCoz call, then
    // adds it in one HizliSepetEkle2 call, and only the 50 bad lines remain.
    bekle(*pencere, &HizliSiparis::SepeteEkle);
    QCOMPARE(f.calls(u"HizliSiparisCoz"_s), 1);
    QCOMPARE(f.calls(u"HizliSepetEkle2"_s), 1);
    QCOMPARE(pencere->model().satirlar().size(), 50);

    const QList<QVariantMap> sepet = f.serverLines();
    QCOMPARE(miktarlar(sepet), beklenen);
    // Each line at the price and discounts the product lists and the detail window show.
    const CatalogueStore::DiscountTable indirimler = depo.catalogue().discounts(StandinFixture::account);
    // Each stored line's unit price and four discount rates must equal what ProductTable::offer
    // computes from the product and the account's discount table.
    for (const QVariantMap &s : sepet) {
        const Product urun = *depo.catalogue().product(s.value(u"STOKNO"_s).toInt());
        // TESTUSER's account is of type 3.
        const ProductTable::Offer teklif = ProductTable::offer(urun, indirimler, 3);
        QCOMPARE(s.value(u"BIRIMFIYAT"_s).toDouble(), teklif.unitPrice);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(s.value(u"INDIRIMORANI%1"_s.arg(i + 1)).toDouble(), teklif.rates[i]);
    }
    pencere->close();
}

void TestQuickOrderWindow::menuEntryAndShortcutOpenOneWindow()
{
    BasketFixture f;
    f.start();
    f.window().show();
    // The main window must be active for the Ctrl+Q key click to reach its shortcut.
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QTest::keyClick(&f.window(), Qt::Key_Q, Qt::ControlModifier);
    HizliSiparis *pencere = f.window().findChild<HizliSiparis *>();
    QVERIFY(pencere);
    QTRY_VERIFY(pencere->isVisible());
    // Triggering the menu action while the window is open does not make a second one.
    f.window().Genelmenu()->hizliSiparis()->trigger();
    QCOMPARE(f.window().findChildren<HizliSiparis *>().size(), 1);

    // Ctrl+V in the grid pastes the clipboard's rows as lines.
    QApplication::clipboard()->setText(u"GDB1234\t2\nQO-TEK\t1,5\n"_s);
    pencere->tablo()->setFocus();
    QTest::keyClick(pencere->tablo(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pencere->model().satirlar().size(), 2);
    // "1,5" is read with a decimal comma as 1.5.
    QCOMPARE(pencere->model().satirlar().at(1).miktar, 1.5);
    // Closed with its lines not in the basket, once the user agrees.
    f.presenter().enqueue(MesajSonucu::Evet);
    pencere->close();
    // Polled because the list empties only once the window object is gone, which is after close()
    // returns; an empty list shows it was destroyed, not just hidden.
    QTRY_VERIFY(f.window().findChildren<HizliSiparis *>().isEmpty());
}

void TestQuickOrderWindow::equivalentsInTheStockList()
{
    BasketFixture f;
    insertCrossReferenced(f.server().storage());
    f.start();
    StokListesi &liste = f.window().katalog()->stokListesi();
    // One spy serves all three searches; each wait takes the next aramaBitti.
    QSignalSpy bitti(&liste, &StokListesi::aramaBitti);
    liste.KelimeyleAra(u"QO-FILTRE-1"_s);
    QVERIFY(bitti.wait(30000));
    // locate gives the row of product 910001, or a negative value when it is not listed.
    const int satir = liste.stok().locate(u"STOK_STOKNO"_s, 910001);
    QVERIFY(satir >= 0);
    liste.grid().setCurrentTableRow(satir);
    // The action works on the grid's current row, so that row is made current first.
    liste.muadilleriGoster()->trigger();
    QVERIFY(bitti.wait(30000));
    QSet<int> bulunan;
    for (int r = 0; r < liste.stok().rowCount(); ++r)
        bulunan.insert(liste.stok().value(r, u"STOK_STOKNO"_s).toInt());
    // The result holds the product itself and two more.
    QCOMPARE(bulunan, (QSet<int>{910001, 910002, 910003}));
    PageArea *sayfalar = f.window().sayfalar();
    const int sekme = sayfalar->indexOf(sayfalar->sayfa(Sayfa::StokListesi));
    QCOMPARE(sayfalar->tabText(sekme), u"3=Muadiller"_s);
    QCOMPARE(sayfalar->tabToolTip(sekme), u"QO-FILTRE-1 ürününün muadilleri"_s);
    // The next search's caption carries no hint about the equivalents any more.
    liste.KelimeyleAra(u"QO-FILTRE-1"_s);
    QVERIFY(bitti.wait(30000));
    QCOMPARE(sayfalar->tabToolTip(sekme), QString());
}

// Holds the server's add open to check that closing is refused while a call runs and asked about
// otherwise.
void TestQuickOrderWindow::closingAsksAndWaitsForTheCall()
{
    BasketFixture f;
    insertCrossReferenced(f.server().storage());
    // The add waits on the server until the test lets it go.
    QSemaphore birak;
    // The replacement blocks the server's thread on the semaphore, then runs the real
    // HizliSepetEkle2, so the window stays busy for as long as the test needs.
    const MethodImpl gercek = f.standinMethod(u"HizliSepetEkle2"_s);
    f.replace(u"HizliSepetEkle2"_s, [&birak, gercek](const MethodArgs &args, const CallContext &baglam) {
        birak.acquire();
        return gercek(args, baglam);
    });
    f.start();
    // Made after start(); on any early return it releases 100 permits so a blocked server call
    // finishes and the fixture can shut down.
    auto serbest = qScopeGuard([&birak] { birak.release(100); });
    f.server().storage().basket().removeAll(StandinFixture::account);
    QPointer<HizliSiparis> acik;
    HizliSiparis *pencere = HizliSiparis::ac(f.basket().baglam(), f.basket(), acik);
    QPointer<HizliSiparis> izleyen(pencere);
    pencere->metniEkle(u"QO-TEK;2\nYOK-BUNDAN;1\n"_s);

    // Escape, "Kapat" and the frame each ask once; "Hayır" keeps the window and its lines.
    QPushButton *kapat = pencere->findChild<QPushButton *>(u"kapat"_s);
    // Three ways to close: the Escape key, the button named kapat, and close() as the frame calls
    // it.
    const QList<std::function<void()>> kapatmalar = {[&] { QTest::keyClick(pencere, Qt::Key_Escape); },
                                                     [&] { kapat->click(); }, [&] { pencere->close(); }};
    for (qsizetype i = 0; i < kapatmalar.size(); ++i) {
        // A Hayir is queued before each attempt, so the question is answered at once and the
        // request count grows by one per way.
        f.presenter().enqueue(MesajSonucu::Hayir);
        kapatmalar.at(i)();
        QCOMPARE(f.presenter().requests().size(), i + 1);
        QVERIFY(pencere->isVisible());
    }
    const MessageRequest soru = f.presenter().requests().first();
    // Both lines count, as neither is in the basket yet.
    QCOMPARE(soru.text, u"Listede sepete eklenmemiş 2 satır var. Pencere kapanırsa bu satırlar silinecek.\r\n"
                        "Kapatmak istiyor musunuz?"_s);
    QCOMPARE(pencere->model().satirlar().size(), 2);

    // While the add runs nothing closes it, and nothing is asked.
    QSignalSpy bitti(pencere, &HizliSiparis::islemBitti);
    // Called directly, not through bekle, so the test can act while the call waits on the
    // semaphore.
    pencere->SepeteEkle();
    QTRY_VERIFY(f.calls(u"HizliSepetEkle2"_s) == 1);
    QVERIFY(pencere->mesgul());
    QVERIFY(!kapat->isEnabled());
    // No answer is queued for these; the request count staying at 3 shows none of them asked.
    for (const auto &kapatma : kapatmalar)
        kapatma();
    QVERIFY(pencere->isVisible());
    QCOMPARE(f.presenter().requests().size(), 3);

    // Its answer reaches the window and the basket.
    const int yenilemeler = f.calls(u"SepetVer2"_s);
    // One permit lets the blocked add through.
    birak.release();
    QVERIFY(bitti.wait(60000));
    QTRY_COMPARE(f.calls(u"SepetVer2"_s), yenilemeler + 1);
    QCOMPARE(miktarlar(f.serverLines()), (QMap<int, double>{{910005, 2}}));
    // Only YOK-BUNDAN stays; the added QO-TEK line has left the grid.
    QCOMPARE(pencere->model().satirlar().size(), 1);
    QVERIFY(kapat->isEnabled());

    // The one line left: "Evet" closes.
    f.presenter().enqueue(MesajSonucu::Evet);
    QTest::keyClick(pencere, Qt::Key_Escape);
    QCOMPARE(f.presenter().requests().size(), 4);
    QVERIFY(f.presenter().requests().last().text.contains(u"eklenmemiş 1 satır"_s));
    // izleyen becomes null when the window is deleted, so either a null pointer or a hidden window
    // counts as closed.
    QTRY_VERIFY(!izleyen || !izleyen->isVisible());
}

void TestQuickOrderWindow::accountChangeUnchecksAndRetitles()
{
    BasketFixture f;
    insertCrossReferenced(f.server().storage());
    // A member of staff acts for a customer chosen with "Başka Cari Seç".
    f.start(StandinFixture::staffMachine);
    f.server().storage().basket().removeAll(StandinFixture::account);
    TSonucBilgisi &oturum = f.window().sbilgi();
    // answerNextModal is set up before CariSecAc because the selection dialog is modal and
    // CariSecAc returns only once it is accepted.
    const auto cariSec = [&](int carino, const QString &kod, const QString &ad) {
        // The selection writes the chosen account into the session, then the main window follows it.
        answerNextModal<Tseccari>([&oturum, carino, kod, ad](Tseccari *secim) {
            oturum.setCARINO(carino);
            oturum.setcarikod(kod);
            oturum.setCariAdi(ad);
            secim->accept();
        });
        f.window().CariSecAc();
    };
    cariSec(StandinFixture::otherAccount, u"120.09.051"_s, u"BAŞKA CARİ"_s);
    // Opened as the menu opens it, so the main window knows it when the account changes.
    HizliSiparis *pencere = f.window().HizliSiparisAc();
    QCOMPARE(pencere->windowTitle(), u"Hızlı Sipariş - BAŞKA CARİ (120.09.051)"_s);
    pencere->metniEkle(u"QO-TEK;2\n11427953129;1\n"_s);
    bekle(*pencere, &HizliSiparis::KontrolEt);
    // The ambiguous line takes its first candidate, so both lines are Bulundu before the account
    // changes.
    pencere->model().adaySec(1, 0);
    QCOMPARE(durumlar(pencere->model()), (QStringList{satir(u"QO-TEK"_s, Durum::Bulundu, 910005),
                                                      satir(u"11427953129"_s, Durum::Bulundu,
                                                            pencere->model().satirlar().at(1).adaylar.at(0).stokno)}));

    cariSec(StandinFixture::account, u"120.09.050"_s, u"TEST OTO YEDEK PARÇA"_s);
    QCOMPARE(pencere->windowTitle(), u"Hızlı Sipariş - TEST OTO YEDEK PARÇA (120.09.050)"_s);
    // Every line goes back to Kontrolsuz with secilen 0, so the candidate chosen for the other
    // account is dropped too.
    QCOMPARE(durumlar(pencere->model()),
             (QStringList{satir(u"QO-TEK"_s, Durum::Kontrolsuz, 0), satir(u"11427953129"_s, Durum::Kontrolsuz, 0)}));
    QVERIFY(pencere->model().satirlar().at(0).adaylar.isEmpty());

    // "Sepete Ekle" checks again, at the new account's prices, and fills its basket.
    const int kontroller = f.calls(u"HizliSiparisCoz"_s);
    // One more HizliSiparisCoz resolves the lines again; the 11427953129 line, its choice gone,
    // does not go in, so only 910005:2 reaches this account's basket.
    bekle(*pencere, &HizliSiparis::SepeteEkle);
    QCOMPARE(f.calls(u"HizliSiparisCoz"_s), kontroller + 1);
    QCOMPARE(miktarlar(f.serverLines()), (QMap<int, double>{{910005, 2}}));
    // The account used before gets nothing.
    QCOMPARE(f.server().storage().basket().lines(StandinFixture::otherAccount).size(), 0);
    f.presenter().enqueue(MesajSonucu::Evet);
    pencere->close();
}

void TestQuickOrderWindow::columnsChosenOverThePreview()
{
    BasketFixture f;
    f.start();
    QPointer<HizliSiparis> acik;
    HizliSiparis *pencere = HizliSiparis::ac(f.basket().baglam(), f.basket(), acik);
    // The first paste has no header and is read as code;quantity; the second is tab-separated with
    // a header row, and its columns are guessed.
    pencere->metniEkle(u"İlk;1\n"_s);
    pencere->metniEkle(u"Ürün Adı\tParça No\tAdet\tNot\nHava Filtresi\tQO-TEK\t2\tx\nYağ Filtresi\tW 712/95\t3\ty\n"_s);
    const auto kodlar = [pencere] {
        QStringList k;
        for (const HizliSiparisSatiri &s : pencere->model().satirlar())
            k << s.kod + u"="_s + s.miktarMetni;
        return k;
    };
    QCOMPARE(kodlar(), (QStringList{u"İlk=1"_s, u"QO-TEK=2"_s, u"W 712/95=3"_s}));

    // The drop-downs over the preview show the guess; choosing another column reads the list again.
    HizliSiparisSutunSecici *secici = pencere->sutunSecici();
    QVERIFY(secici->isVisibleTo(pencere));
    // Column 0 is left unread, "Parça No" is taken as the code and "Adet" as the quantity; column
    // 3 is not checked.
    QCOMPARE(secici->secici(0)->currentText(), u"—"_s);
    QCOMPARE(secici->secici(1)->currentText(), u"Parça No"_s);
    QCOMPARE(secici->secici(2)->currentText(), u"Miktar"_s);
    const auto sec = [secici](int sutun, const QString &ne) {
        QComboBox *kutu = secici->secici(sutun);
        const int i = kutu->findText(ne);
        kutu->setCurrentIndex(i);
        emit kutu->activated(i);
    };
    // Giving column 0 the code role takes it off column 1, which now shows "—". Only the second
    // paste's lines are read again, so "İlk=1" stays.
    sec(0, u"Parça No"_s);
    QCOMPARE(secici->secici(1)->currentText(), u"—"_s);
    QCOMPARE(kodlar(), (QStringList{u"İlk=1"_s, u"Hava Filtresi=2"_s, u"Yağ Filtresi=3"_s}));
    // The quantity taken by the number column: each line orders one.
    sec(2, u"Parça No"_s);
    sec(1, u"Miktar"_s);
    // Roles swapped: the code text is now the number and the quantity text the part code.
    QCOMPARE(kodlar(), (QStringList{u"İlk=1"_s, u"2=QO-TEK"_s, u"3=W 712/95"_s}));
    // Putting the roles back gives the first reading again.
    sec(1, u"Parça No"_s);
    sec(2, u"Miktar"_s);
    QCOMPARE(kodlar(), (QStringList{u"İlk=1"_s, u"QO-TEK=2"_s, u"W 712/95=3"_s}));

    // Editing a line ends the choice: the list is not read again over the edit.
    QVERIFY(pencere->model().setData(pencere->model().index(1, HizliSiparisModeli::Miktar), u"5"_s, Qt::EditRole));
    QVERIFY(!secici->isVisibleTo(pencere));
    f.presenter().enqueue(MesajSonucu::Evet);
    pencere->close();
}

void TestQuickOrderWindow::retryAfterALostAnswerAddsOnce()
{
    BasketFixture f;
    insertCrossReferenced(f.server().storage());
    // The first add is stored but its answer never arrives.
    std::atomic<int> eklemeler = 0;
    const MethodImpl gercek = f.standinMethod(u"HizliSepetEkle2"_s);
    // The real add always runs, so the first call's lines are stored; only the first call then
    // throws.
    f.replace(u"HizliSepetEkle2"_s, [&eklemeler, gercek](const MethodArgs &args, const CallContext &baglam) {
        QList<RpcValue> cevap = gercek(args, baglam);
        if (eklemeler++ == 0)
            throw MethodError(u"Cevap yolda kayboldu."_s);
        return cevap;
    });
    f.start();
    f.server().storage().basket().removeAll(StandinFixture::account);
    QPointer<HizliSiparis> acik;
    HizliSiparis *pencere = HizliSiparis::ac(f.basket().baglam(), f.basket(), acik);
    pencere->metniEkle(u"QO-TEK;2\nQO-FILTRE-1;3\n"_s);
    bekle(*pencere, &HizliSiparis::SepeteEkle);
    // The window saw an error, so both lines stay in the grid though the server already holds
    // 910005:2 and 910001:3.
    QCOMPARE(pencere->model().satirlar().size(), 2);
    QCOMPARE(miktarlar(f.serverLines()), (QMap<int, double>{{910005, 2}, {910001, 3}}));

    // Pressed again, the same list goes with the same key: nothing is added twice.
    bekle(*pencere, &HizliSiparis::SepeteEkle);
    // The second call reached the server and returned normally, yet the sums are unchanged and the
    // grid empties.
    QCOMPARE(eklemeler.load(), 2);
    QCOMPARE(miktarlar(f.serverLines()), (QMap<int, double>{{910005, 2}, {910001, 3}}));
    QCOMPARE(pencere->model().satirlar().size(), 0);

    // A new press is a new add.
    pencere->metniEkle(u"QO-TEK;2\nQO-FILTRE-1;3\n"_s);
    bekle(*pencere, &HizliSiparis::SepeteEkle);
    QCOMPARE(miktarlar(f.serverLines()), (QMap<int, double>{{910005, 4}, {910001, 6}}));
    pencere->close();
}

void TestQuickOrderWindow::longListFailingMidwayLeavesTheBasket()
{
    BasketFixture f;
    // 1,500 products of their own, the 1,200th refused by the database when it is stored.
    QList<Product> urunler;
    // Ids run from 920000 to 921499, so id 921199 is index 1199.
    for (int i = 0; i < 1500; ++i) {
        Product p;
        p.id = 920000 + i;
        p.code = u"QO-COK-%1"_s.arg(i);
        p.name = u"ÜRÜN %1"_s.arg(i);
        p.brand = u"MANN-FILTER"_s;
        p.listPrice = 10;
        p.stockQty = 10;
        urunler.append(p);
    }
    {
        // Written in one transaction straight into the server's storage before start().
        Transaction islem(f.server().storage().database());
        CatalogueStore::insertProducts(islem.db(), urunler);
        islem.commit();
    }
    // The trigger aborts any basket_lines insert for product 921199.
    f.server().exec(u"CREATE TRIGGER injected_fault BEFORE INSERT ON basket_lines WHEN NEW.product_id = 921199 "
                    "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s);
    f.start();
    f.server().storage().basket().removeAll(StandinFixture::account);
    QPointer<HizliSiparis> acik;
    HizliSiparis *pencere = HizliSiparis::ac(f.basket().baglam(), f.basket(), acik);
    QString liste;
    for (const Product &p : std::as_const(urunler))
        liste += p.code + u";1\n"_s;
    pencere->metniEkle(liste);
    bekle(*pencere, &HizliSiparis::SepeteEkle);
    // The list went as one: nothing of it is in the basket, every line is still to be added.
    QCOMPARE(f.serverLines().size(), 0);
    QCOMPARE(pencere->model().satirlar().size(), 1500);
    // The lines were resolved by the failed press, so they stay Bulundu.
    QCOMPARE(pencere->model().satirlar().at(0).durum, Durum::Bulundu);

    // Once the database takes it, the same press adds the whole list in one call.
    f.server().exec(u"DROP TRIGGER injected_fault"_s);
    const int eklemeler = f.calls(u"HizliSepetEkle2"_s);
    bekle(*pencere, &HizliSiparis::SepeteEkle);
    QCOMPARE(f.calls(u"HizliSepetEkle2"_s), eklemeler + 1);
    QCOMPARE(f.serverLines().size(), 1500);
    QCOMPARE(pencere->model().satirlar().size(), 0);
}

// QTEST_MAIN creates the application object and runs each private slot as a test; the .moc include
// builds the meta-object code for the Q_OBJECT class declared in this file.
QTEST_MAIN(TestQuickOrderWindow)
#include "tst_quickorder_window.moc"
