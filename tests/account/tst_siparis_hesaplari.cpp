// The client's own arithmetic and texts of the order screens: the totals panel, the grand total's
// format, the note memo, the price preview, the reorder's comparison and the column tables.
#include "account/SiparisKolonlari.h"
#include "account/SiparisToplami.h"
#include "account/TekrarSiparis.h"
#include "platform/table/MemoryTable.h"
#include "records/TSiparisDipAyrinti.h"
#include "util/SatirToplami.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

// Registers GridColumn with the meta-type system so that a QList<GridColumn> can be a column of
// kolonTablolari_data.
Q_DECLARE_METATYPE(GridColumn)

namespace {

// All expected texts use this locale's separators, a decimal comma and a dot between thousands, as
// in 1.949,99.
const QLocale turkce(QLocale::Turkish, QLocale::Turkey);

// An order's lines with TUTAR, INDIRIMTUTAR, KDV and VERGITUTARI; a null cell where the amount is
// missing.
void satirlar(MemoryTable &t, const QList<QVariantList> &degerler)
{
    // Cells in each row of degerler are taken by position, so every value list must follow this
    // column order: amount, discount, VAT rate, VAT amount.
    t.create({{u"TUTAR"_s, FieldType::Double, 0},
              {u"INDIRIMTUTAR"_s, FieldType::Double, 0},
              {u"KDV"_s, FieldType::Int32, 0},
              {u"VERGITUTARI"_s, FieldType::Double, 0}});
    for (const QVariantList &satir : degerler)
        t.appendRow(satir);
}

// The lines of an old order as the detail shows them.
void eskiSiparis(MemoryTable &t)
{
    t.create({{u"STOK_STOKNO"_s, FieldType::Int32, 0},
              {u"BARKOD"_s, FieldType::Text, 40},
              {u"STOKADI"_s, FieldType::Text, 120},
              {u"MIKTAR"_s, FieldType::Double, 0},
              {u"NETBIRIMFIYAT"_s, FieldType::Double, 0}});
    // Row index 3, BUJİ, is the line whose quantity tekrarSiparisOnayi changes to 2.5.
    t.appendRow({1, u"A-1"_s, u"YAĞ FİLTRESİ"_s, 2.0, 90.0});
    t.appendRow({2, u"B-2"_s, u"BALATA"_s, 1.0, 50.0});
    t.appendRow({3, u"C-3"_s, u"AMORTİSÖR"_s, 4.0, 25.0});
    t.appendRow({4, u"D-4"_s, u"BUJİ"_s, 3.0, 10.0});
}

// Builds the product as it is sold today; in these tests durum 1 means in stock and 0 means not,
// and the net price compared is fiyat less isk1 percent.
TMobilStok bugunku(double fiyat, double isk1, int durum)
{
    TMobilStok u;
    u.setFiyat(fiyat);
    u.setIsk1(isk1);
    u.setDurum(durum);
    return u;
}

} // namespace

// Data-driven Qt tests: each _data slot fills rows, and the slot of the same name runs once per
// row, fetching the values with QFETCH and checking them with QTEST against the column of that
// name.
class TestSiparisHesaplari : public QObject
{
    Q_OBJECT

private slots:
    // Some texts are checked without passing a locale, such as the reorder's "50,00 → 60,00" and
    // the quantity "2,5", so the Turkish default is set before any test runs.
    void initTestCase() { QLocale::setDefault(turkce); }

    // In every row the grand total is net plus VAT, and net is the amount less the discount; for
    // one line, 100 − 10 = 90 and 90 + 16,20 = 106,20.
    void toplamlar_data()
    {
        QTest::addColumn<QList<QVariantList>>("degerler");
        QTest::addColumn<QString>("toplam");
        QTest::addColumn<QString>("indirim");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("vergi");
        QTest::addColumn<QString>("genel");
        // With no lines every total is zero, and the grand total still shows two integer digits.
        QTest::newRow("no lines") << QList<QVariantList>{} << u"0,00"_s << u"0,00"_s << u"0,00"_s << u"0,00"_s
                                  << u"00,00"_s;
        QTest::newRow("one line") << QList<QVariantList>{{100.0, 10.0, 18, 16.20}} << u"100,00"_s << u"10,00"_s
                                  << u"90,00"_s << u"16,20"_s << u"106,20"_s;
        // Each line's VAT at its own rate, worked out by hand: 225,00 at 0 %; 1.000,00 at 1 % is 10,00;
        // 79,99 at 10 % is 7,999, 8,00 in kuruş; 513,00 at 20 % is 102,60. The totals are their sums.
        QTest::newRow("mixed rates") << QList<QVariantList>{{250.0, 25.0, 0, 0.0},
                                                            {1000.0, 0.0, 1, 10.0},
                                                            {99.99, 20.0, 10, 8.0},
                                                            {600.0, 87.0, 20, 102.60}}
                                     << u"1.949,99"_s << u"132,00"_s << u"1.817,99"_s << u"120,60"_s << u"1.938,59"_s;
        // Two lines at the same rate add up; their VAT amounts give 4 + 4 = 8.
        QTest::newRow("lines at 8 %") << QList<QVariantList>{{50.0, 0.0, 8, 4.0}, {50.0, 0.0, 8, 4.0}} << u"100,00"_s
                                      << u"0,00"_s << u"100,00"_s << u"8,00"_s << u"108,00"_s;
        // Rounded after every line: 0.005 + 0.005 + 0.005 gives 0.03, not 0.02.
        QTest::newRow("rounded as it grows")
            << QList<QVariantList>{{0.005, 0.0, 20, 0.0}, {0.005, 0.0, 20, 0.0}, {0.005, 0.0, 20, 0.0}} << u"0,03"_s
            << u"0,00"_s << u"0,03"_s << u"0,00"_s << u"00,03"_s;
        // The first line has null amount, discount and VAT, and only the second line's values
        // appear in the totals.
        QTest::newRow("empty amounts count 0")
            << QList<QVariantList>{{QVariant(), QVariant(), 20, QVariant()}, {10.0, 1.0, 20, 1.80}} << u"10,00"_s
            << u"1,00"_s << u"9,00"_s << u"1,80"_s << u"10,80"_s;
        // 12.345,67 − 345,67 = 12.000,00; adding 2.400,00 of VAT gives 14.400,00.
        QTest::newRow("thousands") << QList<QVariantList>{{12345.67, 345.67, 20, 2400.0}} << u"12.345,67"_s
                                   << u"345,67"_s << u"12.000,00"_s << u"2.400,00"_s << u"14.400,00"_s;
    }

    void toplamlar()
    {
        QFETCH(QList<QVariantList>, degerler);
        MemoryTable tablo;
        satirlar(tablo, degerler);
        // The totals are taken over every row of the table at once, and each is then formatted on
        // its own.
        const SatirToplami t = SatirToplami::hepsi(tablo);
        QTEST(ParaYaz(t.toplam, turkce), "toplam");
        QTEST(ParaYaz(t.indirim, turkce), "indirim");
        QTEST(ParaYaz(t.net, turkce), "net");
        QTEST(ParaYaz(t.vergi, turkce), "vergi");
        // The grand total is written with IkiHaneliYaz, the others with ParaYaz, which is why only
        // genel shows 00,00 for zero.
        QTEST(IkiHaneliYaz(t.genel, turkce), "genel");
    }

    // The seller's note is appended below ours after a dashed line and a "Satıcı Notu:" heading,
    // and it keeps its own spaces.
    void bizimNotu_data()
    {
        QTest::addColumn<QString>("bizim");
        QTest::addColumn<QString>("satici");
        QTest::addColumn<bool>("saticiNotuyla");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("no seller note") << u"Onaylandı"_s << QString() << true << u"Onaylandı"_s;
        // A note of spaces only counts as no note, so nothing is added.
        QTest::newRow("blank seller note") << u"Onaylandı"_s << u"   "_s << true << u"Onaylandı"_s;
        QTest::newRow("seller note") << u"Onaylandı"_s << u" Salı sevk "_s << true
                                     << u"Onaylandı\n----------------------\nSatıcı Notu:\n Salı sevk "_s;
        // With no note of ours the text starts at the dashed line, with no leading newline.
        QTest::newRow("seller note without ours")
            << QString() << u"Salı"_s << true << u"----------------------\nSatıcı Notu:\nSalı"_s;
        // With saticiNotuyla false the seller's note is dropped even when present.
        QTest::newRow("balances leave it out") << u"Onaylandı"_s << u"Salı"_s << false << u"Onaylandı"_s;
    }

    void bizimNotu()
    {
        QFETCH(QString, bizim);
        QFETCH(QString, satici);
        QFETCH(bool, saticiNotuyla);
        TSiparisDipAyrinti dip;
        dip.setBizimMesaj(bizim);
        dip.setSaticiNotu(satici);
        QTEST(BizimNotuYazisi(dip, saticiNotuyla), "beklenen");
    }

    // Net is the price less the discount percent, and the VAT-inclusive price is net plus VAT on
    // it; for example, 100 less 10 % is 90, and 90 plus 18 % is 106,20.
    void fiyatOnizleme_data()
    {
        QTest::addColumn<double>("fiyat");
        QTest::addColumn<double>("oran");
        QTest::addColumn<double>("kdv");
        QTest::addColumn<QString>("net");
        QTest::addColumn<QString>("kdvDahil");
        QTest::newRow("10 % off, 18 % VAT") << 100.0 << 10.0 << 18.0 << u"90,00"_s << u"106,20"_s;
        QTest::newRow("no discount, 20 % VAT") << 100.0 << 0.0 << 20.0 << u"100,00"_s << u"120,00"_s;
        // 250 plus 1 % gives 252,50.
        QTest::newRow("1 % VAT") << 250.0 << 0.0 << 1.0 << u"250,00"_s << u"252,50"_s;
        // 80 less 25 % gives 60, and with no VAT the inclusive price equals the net.
        QTest::newRow("no VAT") << 80.0 << 25.0 << 0.0 << u"60,00"_s << u"60,00"_s;
        // Values under ten show a leading zero, as 05,00 and 05,50.
        QTest::newRow("small price, 10 % VAT") << 5.0 << 0.0 << 10.0 << u"05,00"_s << u"05,50"_s;
        // A negative discount rate leaves the price as it is, unlike 100 less −5 %, which would
        // give 105.
        QTest::newRow("negative rate is no discount") << 100.0 << -5.0 << 20.0 << u"100,00"_s << u"120,00"_s;
    }

    void fiyatOnizleme()
    {
        QFETCH(double, fiyat);
        QFETCH(double, oran);
        QFETCH(double, kdv);
        const FiyatOnizleme o = FiyatOnizleme::hesapla(fiyat, oran, kdv);
        QTEST(IkiHaneliYaz(o.net, turkce), "net");
        QTEST(IkiHaneliYaz(o.kdvDahil, turkce), "kdvDahil");
    }

    // Compares each old line with its product today: an equal net price, a changed net price, a
    // product out of stock, and a product no longer sold.
    void tekrarSiparis()
    {
        MemoryTable eski;
        eskiSiparis(eski);
        QHash<qint32, std::optional<TMobilStok>> bugun;
        bugun.insert(1, bugunku(100, 10, 1)); // same net: 90
        bugun.insert(2, bugunku(60, 0, 1));   // 50 → 60
        bugun.insert(3, bugunku(25, 0, 0));   // not in stock any more
        bugun.insert(4, std::nullopt);        // the product is gone
        // Each old line gives one result, in the order of the old table's rows.
        const QList<TekrarSiparis::Satir> s = TekrarSiparis::karsilastir(eski, bugun);
        QCOMPARE(s.size(), 4);
        using Durum = TekrarSiparis::Satir::Durum;
        QCOMPARE(s.at(0).durum, Durum::Ayni);
        // The new net is 100 less 10 %, 90, which matches the old NETBIRIMFIYAT, so the line
        // counts as unchanged.
        QCOMPARE(s.at(0).yeniNet, 90.0);
        QCOMPARE(s.at(1).durum, Durum::FiyatDegisti);
        QCOMPARE(s.at(1).yeniNet, 60.0);
        QCOMPARE(s.at(2).durum, Durum::StoktaYok);
        QCOMPARE(s.at(3).durum, Durum::UrunYok);
        // A product with no record today gives a line with no bugun value.
        QVERIFY(!s.at(3).bugun);
        // An unchanged line gives no text, and each other state has its own message; a price
        // change shows the old and new net in two decimals.
        QVERIFY(TekrarSiparis::degisiklikYazisi(s.at(0)).isEmpty());
        QCOMPARE(TekrarSiparis::degisiklikYazisi(s.at(1)), u"Net fiyat 50,00 → 60,00"_s);
        QCOMPARE(TekrarSiparis::degisiklikYazisi(s.at(2)), u"Stokta yok"_s);
        QCOMPARE(TekrarSiparis::degisiklikYazisi(s.at(3)), u"Ürün artık satılmıyor; eklenmeyecek."_s);
        // A product missing from the answer counts as gone.
        QCOMPARE(TekrarSiparis::karsilastir(eski, {}).at(0).durum, Durum::UrunYok);
    }

    // The confirmation dialog lists only the changed lines and counts those that will be added.
    void tekrarSiparisOnayi()
    {
        MemoryTable eski;
        eskiSiparis(eski);
        // Row 3 is D-4; a fractional quantity shows the decimal comma in the list.
        QVERIFY(eski.setValue(3, eski.fieldIndex(u"MIKTAR"_s), 2.5));
        QHash<qint32, std::optional<TMobilStok>> bugun;
        bugun.insert(1, bugunku(100, 10, 1));
        bugun.insert(2, bugunku(60, 0, 1));
        // Product 3 is back in stock at its old price, so only B-2, changed in price, and D-4, no
        // longer sold, differ.
        bugun.insert(3, bugunku(25, 0, 1));
        bugun.insert(4, std::nullopt);
        TekrarSiparisOnay onay(TekrarSiparis::karsilastir(eski, bugun));
        // Only the lines that differ, what was and what is; quantities with a decimal comma.
        QCOMPARE(onay.liste()->rowCount(), 2);
        QCOMPARE(onay.liste()->item(0, 0)->text(), u"B-2"_s);
        // Column 2 holds the old quantity; the whole number 1 is shown without decimals.
        QCOMPARE(onay.liste()->item(0, 2)->text(), u"1"_s);
        QCOMPARE(onay.liste()->item(1, 0)->text(), u"D-4"_s);
        QCOMPARE(onay.liste()->item(1, 2)->text(), u"2,5"_s);
        // Three of the four lines will be added, because the product that is no longer sold is
        // left out.
        QCOMPARE(onay.aciklama()->text(), u"Siparişin 3 satırı bugünkü fiyatı ve stok durumuyla sepete eklenecek. "
                                          "Fiyatı veya stok durumu sipariş verildiği günden farklı olan satırlar:"_s);
        QVERIFY(!onay.simgesi()->pixmap().isNull());
        QVERIFY(onay.ekle()->isEnabled());
        // Clicking vazgec closes the dialog as rejected.
        QTest::mouseClick(onay.vazgec(), Qt::LeftButton);
        QCOMPARE(onay.result(), int(QDialog::Rejected));

        // Nothing changed: said as it is, without a list.
        const QHash<qint32, std::optional<TMobilStok>> ayni = {
            {1, bugunku(100, 10, 1)}, {2, bugunku(50, 0, 1)}, {3, bugunku(25, 0, 1)}, {4, bugunku(10, 0, 1)}};
        TekrarSiparisOnay ayniOnay(TekrarSiparis::karsilastir(eski, ayni));
        QCOMPARE(ayniOnay.liste()->rowCount(), 0);
        QCOMPARE(ayniOnay.aciklama()->text(),
                 u"Siparişin 4 satırı bugünkü fiyatı ve stok durumuyla sepete eklenecek. Hiçbir satırın fiyatı veya "
                 "stok durumu sipariş verildiği günden farklı değil."_s);
        QVERIFY(!ayniOnay.simgesi()->pixmap().isNull());
    }

    // Each row gives a column table and the fields expected as visible, in their display order.
    void kolonTablolari_data()
    {
        QTest::addColumn<QList<GridColumn>>("kolonlar");
        QTest::addColumn<QStringList>("gorunur");
        QTest::newRow("previous orders") << SiparisKolonlari::onceki()
                                         << QStringList{u"IDNO"_s,  u"TARIH"_s,    u"KARGO"_s,       u"TESLIM"_s,
                                                        u"VEREN"_s, u"VERGI"_s,    u"NETTUTAR"_s,    u"TUTAR"_s,
                                                        u"DURUM"_s, u"KARGOADI"_s, u"VERENINNOTU"_s, u"ALANNOTU"_s};
        // The three line tables share these leading and trailing fields and differ only in the
        // discount column: the text form for order lines and balances, the first rate for
        // movements. Balances and movements also end with DURUM.
        const QStringList satirBasi = {u"VERILISTARIHI"_s, u"BARKOD"_s, u"FINISHKOD"_s,  u"OEMNO"_s,
                                       u"STOKADI"_s,       u"MIKTAR"_s, u"BIRIMFIYAT"_s, u"TUTAR"_s};
        const QStringList satirSonu = {u"NETBIRIMFIYAT"_s, u"KDV"_s,          u"VERGITUTARI"_s, u"NETTUTAR"_s,
                                       u"VEREN"_s,         u"TESLIMEDILEN"_s, u"KALAN"_s};
        QTest::newRow("order lines") << SiparisKolonlari::siparisSatirlari()
                                     << satirBasi + QStringList{u"INDIRIMYAZI"_s} + satirSonu;
        QTest::newRow("balances") << SiparisKolonlari::bakiyeler()
                                  << satirBasi + QStringList{u"INDIRIMYAZI"_s} + satirSonu + QStringList{u"DURUM"_s};
        QTest::newRow("movements") << SiparisKolonlari::hareketler()
                                   << satirBasi + QStringList{u"INDIRIMORANI1"_s} + satirSonu + QStringList{u"DURUM"_s};
    }

    void kolonTablolari()
    {
        QFETCH(QList<GridColumn>, kolonlar);
        QFETCH(QStringList, gorunur);
        QStringList gosterilen;
        QStringList alanlar;
        // Collects every field and the visible ones, in table order, to check both order and
        // uniqueness below.
        for (const GridColumn &k : kolonlar) {
            alanlar << k.field;
            if (k.visible)
                gosterilen << k.field;
            // A shown column says what it holds.
            if (k.visible)
                QVERIFY2(!k.caption.trimmed().isEmpty(), qPrintable(k.field));
            // A hidden column kept from the user is never in the chooser; a shown one always is,
            // except the key columns.
            if (!k.visible && !k.chooser)
                QVERIFY(!gorunur.contains(k.field));
        }
        // Visible fields must match in content and order.
        QCOMPARE(gosterilen, gorunur);
        // A field name may appear only once per table, since the set and the list have the same
        // size only when no name repeats.
        QCOMPARE(QSet<QString>(alanlar.begin(), alanlar.end()).size(), alanlar.size());
    }
};

QTEST_MAIN(TestSiparisHesaplari)
#include "tst_siparis_hesaplari.moc"
