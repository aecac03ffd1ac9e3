#include "BasketFixture.h"
#include "OnIkiSatir.h"

#include "app/TForm1.h"
#include "basket/HizliSiparis.h"
#include "basket/HizliSiparisModeli.h"
#include "basket/Sepet.h"
#include "catalogue/Katalog.h"
#include "catalogue/StokListesi.h"
#include "methods/ProductTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "shell/GeneralMenu.h"
#include "shell/PageArea.h"
#include "storage/Sql.h"
#include "support/CrossReferencedProducts.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Durum = HizliSiparisSatiri::Durum;

// "kod|state|chosen product" per grid line.
QStringList durumlar(const HizliSiparisModeli &model)
{
    QStringList s;
    for (const HizliSiparisSatiri &x : model.satirlar())
        s << u"%1|%2|%3"_s.arg(x.kod).arg(int(x.durum)).arg(x.secilen);
    return s;
}

QString satir(const QString &kod, Durum durum, int secilen)
{
    return u"%1|%2|%3"_s.arg(kod).arg(int(durum)).arg(secilen);
}

// The basket's quantity per product.
QMap<int, double> miktarlar(const QList<QVariantMap> &satirlar)
{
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

private:
    // Runs an action of the window and waits until it has ended.
    static void bekle(HizliSiparis &pencere, void (HizliSiparis::*islem)());
};

void TestQuickOrderWindow::bekle(HizliSiparis &pencere, void (HizliSiparis::*islem)())
{
    QSignalSpy bitti(&pencere, &HizliSiparis::islemBitti);
    (pencere.*islem)();
    QVERIFY(bitti.wait(60000));
    QVERIFY(!pencere.mesgul());
}

void TestQuickOrderWindow::twelveLinesCheckedChosenAndAdded()
{
    BasketFixture f;
    insertCrossReferenced(f.server().storage());
    f.start();
    HizliSiparis *pencere = HizliSiparis::ac(f.basket().baglam(), f.basket());
    pencere->metniEkle(onIkiSatir);
    bekle(*pencere, &HizliSiparis::KontrolEt);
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
    QCOMPARE(pencere->model().satirlar().at(2).adaylar.size(), 4);
    screenshot(pencere, u"screenshot-quick-order.png"_s);

    // The ambiguous line is chosen in place, from the drop-down of its product cell.
    QTableView *tablo = pencere->tablo();
    const QModelIndex urun = pencere->model().index(2, HizliSiparisModeli::Urun);
    tablo->setCurrentIndex(urun);
    tablo->edit(urun);
    QComboBox *secici = tablo->findChild<QComboBox *>();
    QVERIFY(secici);
    QCOMPARE(secici->count(), 4);
    const int ikinci = 1;
    const qint32 secilen = pencere->model().satirlar().at(2).adaylar.at(ikinci).stokno;
    secici->setCurrentIndex(ikinci);
    emit secici->activated(ikinci);
    QCOMPARE(pencere->model().satirlar().at(2).secilen, secilen);

    const int yenilemeler = f.calls(u"SepetVer2"_s);
    bekle(*pencere, &HizliSiparis::SepeteEkle);
    QCOMPARE(f.calls(u"HizliSepetEkle"_s), 1);
    // One reload of the basket page for the whole list.
    QTRY_COMPARE(f.calls(u"SepetVer2"_s), yenilemeler + 1);
    QMap<int, double> beklenen{{910001, 10}, {910005, 4}, {910003, 1000}};
    beklenen[secilen] += 1;
    QCOMPARE(miktarlar(f.serverLines()), beklenen);
    QTRY_COMPARE(f.basket().sepet().rowCount(), beklenen.size());
    QTest::qWait(100);
    QCOMPARE(f.calls(u"SepetVer2"_s), yenilemeler + 1);

    // What could not go stays, with its reason.
    QStringList kalan;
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
    f.withoutExtensions();
    f.start();
    // The server refuses one line on its own: the others still go in.
    f.server().storage().basket().removeAll(StandinFixture::account);
    HizliSiparis *pencere = HizliSiparis::ac(f.basket().baglam(), f.basket());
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
    QCOMPARE(f.calls(u"SepetEkle2"_s), 3);
    QCOMPARE(miktarlar(f.serverLines()), (QMap<int, double>{{910005, 3}, {910001, 99999}}));
    const HizliSiparisSatiri &reddedilen = pencere->model().satirlar().at(2);
    QCOMPARE(reddedilen.kod, u"8690000910011"_s);
    QCOMPARE(reddedilen.durum, Durum::Eklenemedi);
    QCOMPARE(reddedilen.sunucuNedeni, u"Sepette bir üründen en çok 100000 adet olabilir."_s);
    pencere->close();
}

void TestQuickOrderWindow::fiveHundredLines()
{
    BasketFixture f;
    f.start();
    Storage &depo = f.server().storage();
    QList<std::pair<int, QString>> urunler; // id, code
    {
        Sql sorgu(depo.database().connection(), u"SELECT id, code, barcode FROM products ORDER BY id LIMIT 300"_s);
        sorgu.exec();
        while (sorgu.next())
            urunler.append({sorgu.value(0).toInt(), sorgu.value(1).toString()});
    }
    QCOMPARE(urunler.size(), 300);
    QString liste = u"Stok Kodu\tMiktar\n"_s;
    QMap<int, double> beklenen;
    for (int i = 0; i < 450; ++i) {
        const auto &[id, kod] = urunler.at(i % 300);
        // The second time a product comes with its code in lower case and blanks for dashes.
        const QString yazilan = i < 300 ? kod : kod.toLower().replace(u'-', u' ');
        const double miktar = i % 7 + 1 + (i % 2 ? 0.5 : 0);
        liste += yazilan + u"\t"_s + QLocale(QLocale::Turkish).toString(miktar) + u"\n"_s;
        beklenen[id] += miktar;
    }
    for (int i = 0; i < 25; ++i)
        liste += u"YOK-%1\t1\n"_s.arg(i);
    for (int i = 0; i < 25; ++i)
        liste += urunler.at(i).second + u"\t-%1\n"_s.arg(i);

    HizliSiparis *pencere = HizliSiparis::ac(f.basket().baglam(), f.basket());
    pencere->metniEkle(liste);
    QCOMPARE(pencere->model().satirlar().size(), 300 + 50);
    bekle(*pencere, &HizliSiparis::SepeteEkle);
    QCOMPARE(f.calls(u"HizliSiparisCoz"_s), 1);
    QCOMPARE(f.calls(u"HizliSepetEkle"_s), 1);
    QCOMPARE(pencere->model().satirlar().size(), 50);

    const QList<QVariantMap> sepet = f.serverLines();
    QCOMPARE(miktarlar(sepet), beklenen);
    // Each line at the price and discounts the product lists and the detail window show.
    const CatalogueStore::DiscountTable indirimler = depo.catalogue().discounts(StandinFixture::account);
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
    QVERIFY(QTest::qWaitForWindowActive(&f.window()));
    QTest::keyClick(&f.window(), Qt::Key_Q, Qt::ControlModifier);
    HizliSiparis *pencere = f.window().findChild<HizliSiparis *>();
    QVERIFY(pencere);
    QTRY_VERIFY(pencere->isVisible());
    f.window().Genelmenu()->hizliSiparis()->trigger();
    QCOMPARE(f.window().findChildren<HizliSiparis *>().size(), 1);

    // Ctrl+V in the grid pastes the clipboard's rows as lines.
    QApplication::clipboard()->setText(u"GDB1234\t2\nQO-TEK\t1,5\n"_s);
    pencere->tablo()->setFocus();
    QTest::keyClick(pencere->tablo(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(pencere->model().satirlar().size(), 2);
    QCOMPARE(pencere->model().satirlar().at(1).miktar, 1.5);
    pencere->close();
    QTRY_VERIFY(f.window().findChildren<HizliSiparis *>().isEmpty());
}

void TestQuickOrderWindow::equivalentsInTheStockList()
{
    BasketFixture f;
    insertCrossReferenced(f.server().storage());
    f.start();
    StokListesi &liste = f.window().katalog()->stokListesi();
    QSignalSpy bitti(&liste, &StokListesi::aramaBitti);
    liste.KelimeyleAra(u"QO-FILTRE-1"_s);
    QVERIFY(bitti.wait(30000));
    const int satir = liste.stok().locate(u"STOK_STOKNO"_s, 910001);
    QVERIFY(satir >= 0);
    liste.grid().setCurrentTableRow(satir);
    liste.muadilleriGoster()->trigger();
    QVERIFY(bitti.wait(30000));
    QSet<int> bulunan;
    for (int r = 0; r < liste.stok().rowCount(); ++r)
        bulunan.insert(liste.stok().value(r, u"STOK_STOKNO"_s).toInt());
    QCOMPARE(bulunan, (QSet<int>{910001, 910002, 910003}));
    PageArea *sayfalar = f.window().sayfalar();
    QCOMPARE(sayfalar->tabText(sayfalar->indexOf(sayfalar->sayfa(Sayfa::StokListesi))), u"3=QO-FILTRE-1 Muadilleri"_s);
}

QTEST_MAIN(TestQuickOrderWindow)
#include "tst_quickorder_window.moc"
