/*
 * Checks the statement's helpers on in-memory tables, with no server or page. ekstreDoldur builds
 * a statement table with 999999 in BAKIYE and "X" in D on every row, so each test can see
 * EkstreBakiyeHesapla replace them with a kuruş-rounded running balance and its side. The
 * recomputed table then feeds BakiyeGrafigiVerisi::hesapla, which turns selected rows into balance
 * points and monthly totals. The remaining tests look at EvrakTuruBul on exact TURADI texts,
 * OdemeSayfasiAdresi's query encoding, MakbuzDosyasi's file name, and the header styling of the
 * detail grids.
 */
#include "account/BakiyeGrafigiVerisi.h"
#include "account/CariEkstreBakiye.h"
#include "account/CariEkstreKolonlari.h"
#include "account/SanalPosMakbuzu.h"
#include "platform/grid/DataGrid.h"
#include "platform/net/Deployment.h"
#include "platform/table/DayNumber.h"
#include "platform/table/MemoryTable.h"
#include "server/WebAdresleri.h"
#include "util/ParaBicimi.h"

#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

using Hareket = std::pair<QVariant, QVariant>; // BORC, ALACAK; a null QVariant is an empty amount

// A statement table as the server sends it, with a running balance and side the client must overwrite.
void ekstreDoldur(MemoryTable &tablo, const QList<Hareket> &hareketler, const QList<QDate> &tarihler = {})
{
    // CARINO is fixed at 50 and IDNO at 0 in every row, and TURADI is always a sales invoice.
    tablo.create({{u"CARINO"_s, FieldType::Int32, 0},
                  {u"TARIH"_s, FieldType::DateTime, 0},
                  {u"TURADI"_s, FieldType::Text, 40},
                  {u"BORC"_s, FieldType::Double, 0},
                  {u"ALACAK"_s, FieldType::Double, 0},
                  {u"BAKIYE"_s, FieldType::Double, 0},
                  {u"D"_s, FieldType::Text, 1},
                  {u"IDNO"_s, FieldType::Int32, 0}});
    for (qsizetype i = 0; i < hareketler.size(); ++i) {
        // Past the end of tarihler, value gives an invalid QDate, which becomes a null TARIH.
        const QDate gun = tarihler.value(i);
        const QVariant tarih = gun.isValid() ? QVariant(gun) : QVariant();
        // Inside this void helper, a failing QVERIFY returns from the helper; the calling test
        // carries on unless the failure has been recorded.
        QVERIFY(tablo.appendRow(
            {50, tarih, u"Satış Faturası"_s, hareketler.at(i).first, hareketler.at(i).second, 999999.0, u"X"_s, 0}));
    }
}

} // namespace

// The running balance and its side, the document kind of a row, the chart's figures, the payment
// page's address and the receipt's file name.
class CariEkstreBirimleri : public QObject
{
    Q_OBJECT

private slots:
    void runningBalance_data();
    void runningBalance();
    void runningBalanceNeedsItsFields();
    void documentKind_data();
    void documentKind();
    void chartFollowsTheGivenRows();
    void chartKeepsTheLatestMonths();
    void paymentAddressKeepsTheNameWhole_data();
    void paymentAddressKeepsTheNameWhole();
    void receiptFileName();
    void documentGridsWearTheStatementsHeader();
};

void CariEkstreBirimleri::runningBalance_data()
{
    QTest::addColumn<QList<Hareket>>("hareketler");
    QTest::addColumn<QList<double>>("bakiyeler");
    QTest::addColumn<QStringList>("taraflar");

    QTest::newRow("debit, credit back to zero, credit beyond")
        << QList<Hareket>{{100.0, 0.0}, {0.0, 100.0}, {0.0, 50.0}} << QList<double>{100, 0, -50}
        << QStringList{u"B"_s, u" "_s, u"A"_s};
    QTest::newRow("opening balance then invoices")
        << QList<Hareket>{{1500.0, 0.0}, {249.99, 0.0}, {0.01, 0.0}} << QList<double>{1500, 1749.99, 1750}
        << QStringList{u"B"_s, u"B"_s, u"B"_s};
    QTest::newRow("credit first") << QList<Hareket>{{0.0, 80.0}, {30.0, 0.0}} << QList<double>{-80, -50}
                                  << QStringList{u"A"_s, u"A"_s};
    // A line with no amount repeats the previous balance and side.
    QTest::newRow("zero-amount line keeps the balance")
        << QList<Hareket>{{10.0, 0.0}, {0.0, 0.0}, {0.0, 10.0}, {0.0, 0.0}} << QList<double>{10, 10, 0, 0}
        << QStringList{u"B"_s, u"B"_s, u" "_s, u" "_s};
    // A null debit or credit counts as 0, so -25 and then +40 give 15.
    QTest::newRow("empty amounts count as nothing") << QList<Hareket>{{QVariant(), 25.0}, {40.0, QVariant()}}
                                                    << QList<double>{-25, 15} << QStringList{u"A"_s, u"B"_s};
    // 0.1 + 0.2 − 0.3 leaves 5.6e-17 in binary: without kuruş rounding the side would say "B" under 0,00.
    QTest::newRow("binary remainder is no balance")
        << QList<Hareket>{{0.1, 0.0}, {0.2, 0.0}, {0.0, 0.3}} << QList<double>{0.1, 0.3, 0}
        << QStringList{u"B"_s, u"B"_s, u" "_s};
    // Rounding is half away from zero at kuruş: 0,005 becomes 0,01 owed, -0,005 becomes -0,01, and
    // 0,004 either way becomes 0.
    QTest::newRow("half a kuruş owed rounds up to a kuruş")
        << QList<Hareket>{{0.005, 0.0}} << QList<double>{0.01} << QStringList{u"B"_s};
    QTest::newRow("half a kuruş paid rounds away from zero")
        << QList<Hareket>{{0.0, 0.005}} << QList<double>{-0.01} << QStringList{u"A"_s};
    QTest::newRow("less than half a kuruş is zero")
        << QList<Hareket>{{0.004, 0.0}, {0.0, 0.004}} << QList<double>{0, 0} << QStringList{u" "_s, u" "_s};
    // 1.005 is stored slightly below 1.005 in binary, yet the balance must come out as 1.01, and a
    // payment of 1.01 must then close it to exactly 0.
    QTest::newRow("1.005 is shown and kept as 1.01")
        << QList<Hareket>{{1.005, 0.0}, {0.0, 1.01}} << QList<double>{1.01, 0} << QStringList{u"B"_s, u" "_s};
}

void CariEkstreBirimleri::runningBalance()
{
    QFETCH(QList<Hareket>, hareketler);
    QFETCH(QList<double>, bakiyeler);
    QFETCH(QStringList, taraflar);
    MemoryTable tablo;
    ekstreDoldur(tablo, hareketler);
    QVERIFY(EkstreBakiyeHesapla(tablo));
    QCOMPARE(tablo.rowCount(), bakiyeler.size());
    for (int satir = 0; satir < tablo.rowCount(); ++satir) {
        const double bakiye = tablo.value(satir, u"BAKIYE"_s).toDouble();
        // The comparison allows 1e-9, so only the kuruş value matters and not the last bits of the
        // double.
        QVERIFY2(qAbs(bakiye - bakiyeler.at(satir)) < 1e-9,
                 qPrintable(u"row %1: %2"_s.arg(satir).arg(bakiye, 0, 'g', 17)));
        QCOMPARE(tablo.value(satir, u"D"_s).toString(), taraflar.at(satir));
        // What the grid shows agrees with the side.
        ParaFormatla(tablo);
        const QString yazi = tablo.displayText(satir, tablo.fieldIndex(u"BAKIYE"_s), QLocale(QLocale::Turkish));
        // The grid shows "0,00" exactly when the side is blank, so a tiny leftover never shows as
        // zero on a B or A row.
        QCOMPARE(yazi == u"0,00"_s, taraflar.at(satir) == u" "_s);
    }
}

void CariEkstreBirimleri::runningBalanceNeedsItsFields()
{
    MemoryTable tablo;
    // Without a D field, the helper refuses the table and leaves BAKIYE at 77.
    tablo.create(
        {{u"BORC"_s, FieldType::Double, 0}, {u"ALACAK"_s, FieldType::Double, 0}, {u"BAKIYE"_s, FieldType::Double, 0}});
    QVERIFY(tablo.appendRow({10.0, 0.0, 77.0}));
    QVERIFY(!EkstreBakiyeHesapla(tablo));
    QCOMPARE(tablo.value(0, u"BAKIYE"_s).toDouble(), 77.0);

    MemoryTable bos;
    ekstreDoldur(bos, {});
    // A table with every field but no rows is accepted and stays empty.
    QVERIFY(EkstreBakiyeHesapla(bos));
    QCOMPARE(bos.rowCount(), 0);
}

void CariEkstreBirimleri::documentKind_data()
{
    QTest::addColumn<QString>("turAdi");
    QTest::addColumn<int>("tur");
    // Only exact "Tahsilat" and "Tediye" give 1; case or any blank gives 0.
    QTest::newRow("Tahsilat") << u"Tahsilat"_s << 1;
    QTest::newRow("Tediye") << u"Tediye"_s << 1;
    QTest::newRow("lower case") << u"tahsilat"_s << 0;
    QTest::newRow("trailing blank") << u"Tahsilat "_s << 0;
    QTest::newRow("leading blank") << u" Tediye"_s << 0;
    // Any text containing "Fatura" gives 2, even inside a word, but the upper-case "FATURA" gives
    // 0.
    QTest::newRow("sales invoice") << u"Satış Faturası"_s << 2;
    QTest::newRow("return invoice") << u"İade Faturası"_s << 2;
    QTest::newRow("Fatura inside a word") << u"MüstahsilFaturası"_s << 2;
    QTest::newRow("upper case FATURA") << u"FATURA"_s << 0;
    QTest::newRow("opening balance") << u"Devir"_s << 0;
    QTest::newRow("empty") << QString() << 0;
}

void CariEkstreBirimleri::documentKind()
{
    QFETCH(QString, turAdi);
    QFETCH(int, tur);
    QCOMPARE(int(EvrakTuruBul(turAdi)), tur);
}

void CariEkstreBirimleri::chartFollowsTheGivenRows()
{
    MemoryTable tablo;
    ekstreDoldur(tablo, {{1000.0, 0.0}, {0.0, 400.0}, {250.0, 0.0}, {0.0, 0.0}, {0.0, 100.0}},
                 {QDate(2025, 1, 10), QDate(2025, 1, 31), QDate(2025, 3, 2), QDate(), QDate(2025, 3, 20)});
    QVERIFY(EkstreBakiyeHesapla(tablo));

    // The running balances are 1000, 600, 850, 850 and 750, and row 3 has no date.
    const BakiyeGrafigiVerisi hepsi = BakiyeGrafigiVerisi::hesapla(tablo, {0, 1, 2, 3, 4});
    // The row without a date is not drawn; February is there without movements.
    QCOMPARE(hepsi.bakiyeler.size(), 4);
    QCOMPARE(hepsi.bakiyeler.at(1).tarih, QDate(2025, 1, 31));
    // Point 1 is row 1, 31 January, where 1000 debit less 400 credit gives 600. The last point is
    // row 4 at 750, because dateless row 3 is skipped.
    QCOMPARE(hepsi.bakiyeler.at(1).bakiye, 600.0);
    QCOMPARE(hepsi.bakiyeler.at(3).bakiye, 750.0);
    // January, an empty February and March give three months, whose totals are 1000 debit with 400
    // credit, nothing, and 250 debit with 100 credit.
    QCOMPARE(hepsi.aylar.size(), 3);
    QCOMPARE(hepsi.aylar.at(0).ilkGun, QDate(2025, 1, 1));
    QCOMPARE(hepsi.aylar.at(0).borc, 1000.0);
    QCOMPARE(hepsi.aylar.at(0).alacak, 400.0);
    QCOMPARE(hepsi.aylar.at(1).borc, 0.0);
    QCOMPARE(hepsi.aylar.at(1).alacak, 0.0);
    QCOMPARE(hepsi.aylar.at(2).borc, 250.0);
    QCOMPARE(hepsi.aylar.at(2).alacak, 100.0);

    // Only the rows a filter lets through, with the balances they carry.
    const BakiyeGrafigiVerisi suzulmus = BakiyeGrafigiVerisi::hesapla(tablo, {2, 4});
    QCOMPARE(suzulmus.bakiyeler.size(), 2);
    // The first filtered point keeps row 2's own balance of 850 instead of restarting from zero.
    QCOMPARE(suzulmus.bakiyeler.at(0).bakiye, 850.0);
    QCOMPARE(suzulmus.aylar.size(), 1);
    QCOMPARE(suzulmus.aylar.at(0).ilkGun, QDate(2025, 3, 1));

    QVERIFY(BakiyeGrafigiVerisi::hesapla(tablo, {}).aylar.isEmpty());
    // A dateless row and row numbers outside the table add no points.
    QVERIFY(BakiyeGrafigiVerisi::hesapla(tablo, {3, 99, -1}).bakiyeler.isEmpty());
}

void CariEkstreBirimleri::chartKeepsTheLatestMonths()
{
    MemoryTable tablo;
    QList<Hareket> hareketler;
    QList<QDate> tarihler;
    for (int ay = 0; ay < 40; ++ay) {
        hareketler.append({double(ay + 1), 0.0});
        // One debit per month from January 2020 to April 2023, where month n carries n + 1.
        tarihler.append(QDate(2020, 1, 15).addMonths(ay));
    }
    ekstreDoldur(tablo, hareketler, tarihler);
    QVERIFY(EkstreBakiyeHesapla(tablo));
    QList<int> satirlar;
    for (int i = 0; i < 40; ++i)
        satirlar.append(i);
    const BakiyeGrafigiVerisi veri = BakiyeGrafigiVerisi::hesapla(tablo, satirlar);
    QCOMPARE(veri.bakiyeler.size(), 40);
    QCOMPARE(veri.aylar.size(), BakiyeGrafigiVerisi::EnFazlaAy);
    // Only the latest EnFazlaAy months stay, from May 2021 (debit 17) to April 2023 (debit 40).
    QCOMPARE(veri.aylar.constFirst().ilkGun, QDate(2021, 5, 1));
    QCOMPARE(veri.aylar.constFirst().borc, 17.0);
    QCOMPARE(veri.aylar.constLast().ilkGun, QDate(2023, 4, 1));
    QCOMPARE(veri.aylar.constLast().borc, 40.0);
}

void CariEkstreBirimleri::paymentAddressKeepsTheNameWhole_data()
{
    QTest::addColumn<QString>("firmasi");
    QTest::addColumn<QString>("bakiye");
    QTest::addColumn<QString>("sorguda");
    QTest::newRow("Turkish letters and blanks stay as they are")
        << u"ÇAĞRI OTO ŞİŞLİ"_s << u"1.250,75"_s << u"firmasi=ÇAĞRI OTO ŞİŞLİ&bakiye=1.250,75"_s;
    QTest::newRow("ampersand") << u"A&B OTO"_s << u"80,00"_s << u"firmasi=A%26B OTO&bakiye=80,00"_s;
    QTest::newRow("hash, plus and percent")
        << u"OTO #1 + %50 İNDİRİM"_s << u"-12,50"_s << u"firmasi=OTO %231 %2B %2550 İNDİRİM&bakiye=-12,50"_s;
    QTest::newRow("looks like another key")
        << u"X&bakiye=0"_s << u"999,99"_s << u"firmasi=X%26bakiye=0&bakiye=999,99"_s;
}

void CariEkstreBirimleri::paymentAddressKeepsTheNameWhole()
{
    QFETCH(QString, firmasi);
    QFETCH(QString, bakiye);
    QFETCH(QString, sorguda);
    Deployment dagitim;
    dagitim.setCompanyWebsite(u"www.orvane.com.tr"_s);
    const QString adres = OdemeSayfasiAdresi(dagitim, 1042, firmasi, bakiye);
    QVERIFY2(adres.endsWith(u"/paylora.html?carino=1042&sube=MERKEZ&"_s + sorguda), qPrintable(adres));
    // What the page reads back is exactly the name and the balance.
    const QUrlQuery sorgu(QUrl(adres, QUrl::TolerantMode));
    // Four items, carino, sube, firmasi and bakiye, show that an "&bakiye=0" inside the name does
    // not become a key of its own.
    QCOMPARE(sorgu.queryItems().size(), 4);
    // Fully decoded, the query returns the name and balance exactly as they went in.
    QCOMPARE(sorgu.queryItemValue(u"firmasi"_s, QUrl::FullyDecoded), firmasi);
    QCOMPARE(sorgu.queryItemValue(u"bakiye"_s, QUrl::FullyDecoded), bakiye);
}

void CariEkstreBirimleri::receiptFileName()
{
    QCOMPARE(MakbuzDosyasi(u"/home/bayi/Belgeler"_s, 42), u"/home/bayi/Belgeler/sanalposodeme42.pdf"_s);
    // A trailing slash on the folder does not double the separator.
    QCOMPARE(MakbuzDosyasi(u"/home/bayi/Belgeler/"_s, 7), u"/home/bayi/Belgeler/sanalposodeme7.pdf"_s);
}

// The invoice and collection windows' grids look like every other grid of the program.
void CariEkstreBirimleri::documentGridsWearTheStatementsHeader()
{
    DataGrid ekstre;
    CariEkstreKolonlari::ekstreGridKur(ekstre);
    DataGrid ayrinti;
    ayrinti.setColumns(CariEkstreKolonlari::faturaKolonlari());
    // The detail grid gets the invoice columns before ayrintiGridKur, and its header must then
    // match the header that ekstreGridKur sets up in colours, font and style sheet.
    CariEkstreKolonlari::ayrintiGridKur(ayrinti);
    const QHeaderView *beklenen = ekstre.view()->horizontalHeader();
    const QHeaderView *baslik = ayrinti.view()->horizontalHeader();
    QCOMPARE(baslik->palette().color(QPalette::Button), beklenen->palette().color(QPalette::Button));
    QCOMPARE(baslik->palette().color(QPalette::ButtonText), beklenen->palette().color(QPalette::ButtonText));
    QCOMPARE(baslik->font(), beklenen->font());
    QCOMPARE(baslik->styleSheet(), beklenen->styleSheet());
}

QTEST_MAIN(CariEkstreBirimleri)
#include "tst_cariekstre_units.moc"
