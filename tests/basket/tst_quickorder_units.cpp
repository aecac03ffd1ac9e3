/*
 * Checks the quick-order path that turns pasted text or a chosen .csv, .xls or .xlsx file into
 * order lines. Cells are split or read into rows of strings, and an optional header row picks the
 * part-number and quantity columns. Quantities written the Turkish way are parsed and checked
 * against limits, and lines with the same number are summed. Further slots cover cell number
 * formats as a spreadsheet shows them, the error texts for unreadable files, a zip member that is
 * bigger than its entry declares, and the editable model behind the grid. Two local helpers serve
 * every slot: ozet flattens lines into comparable strings, and yaz writes bytes to a temporary
 * file.
 */
#include "OnIkiSatir.h"
#include "XlsxOrnegi.h"

#include "basket/HizliSiparisAyristir.h"
#include "basket/HizliSiparisModeli.h"
#include "platform/export/XlsWriter.h"
#include "platform/import/DelimitedText.h"
#include "platform/import/SheetFile.h"
#include "platform/import/SheetNumberFormat.h"
#include "platform/import/ZipReader.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Satirlar = QList<QStringList>;

// "kod|miktar|hata|birlesen" per line, for comparing whole results at once.
QStringList ozet(const QList<HizliSiparisSatiri> &satirlar)
{
    QStringList s;
    // QString::arg with a double does not use the locale, so a quantity of 1,5 appears here as
    // 1.5. That is why the expected strings use a point even when the source wrote a comma.
    for (const HizliSiparisSatiri &x : satirlar)
        s << u"%1|%2|%3|%4"_s.arg(x.kod).arg(x.miktar).arg(x.miktarHatasi).arg(x.birlesen);
    return s;
}

QString yaz(QTemporaryDir &klasor, const QString &ad, const QByteArray &icerik)
{
    const QString yol = klasor.filePath(ad);
    QFile f(yol);
    // Returns an empty path when the file cannot be opened or is not fully written; callers hand
    // the path straight to SheetFile::read.
    if (!f.open(QIODevice::WriteOnly) || f.write(icerik) != icerik.size())
        return {};
    return yol;
}

} // namespace

// Reading order lists: pasted blocks, .csv, .xls and .xlsx files, quantities in Turkish writing,
// duplicate lines; the grid's model.
class TestQuickOrderUnits : public QObject
{
    Q_OBJECT

private slots:
    void pastedTwelveLines();
    void quantities_data();
    void quantities();
    void delimitedText_data();
    void delimitedText();
    void headerFindsItsColumns();
    void columnGuessing_data();
    void columnGuessing();
    void cellNumberFormats_data();
    void cellNumberFormats();
    void xlsxNumbersReadAsShown();
    void csvFiles_data();
    void csvFiles();
    void xlsWrittenByOurWriterReadsBack();
    void xlsxMadeHere();
    void brokenFilesGiveReasons_data();
    void brokenFilesGiveReasons();
    void zipMemberLargerThanDeclaredIsRefused();
    void modelEditsAndChoices();
};

void TestQuickOrderUnits::pastedTwelveLines()
{
    // The twelve sample lines give ten results, because the two QO-FILTRE-1 lines and the two
    // QO-TEK lines are each summed into one, shown by birlesen 2. Numbers are kept as typed,
    // spaces included, and lines with a bad quantity keep 0 with the reason in the third field.
    const QList<HizliSiparisSatiri> satirlar = HizliSiparisAyristir::satirlar(DelimitedText::split(onIkiSatir));
    QCOMPARE(ozet(satirlar), (QStringList{
                                 u"QO-FILTRE-1|7||2"_s,
                                 u"8690000910011|3||1"_s,
                                 u"11 42 7 953 129|1||1"_s,
                                 u"QO-TEK|4||2"_s,
                                 u"YOK-BÖYLE-BİR-PARÇA|4||1"_s,
                                 u"QO-FILTRE-2|0|Miktar sayı değil.|1"_s,
                                 u"W 712/95|0|Miktar sıfırdan büyük olmalı.|1"_s,
                                 u"QO-LAMBA|0|Miktar sıfırdan büyük olmalı.|1"_s,
                                 u"QO-FİLTRE-3|1000||1"_s,
                                 u"W71295|0|Miktar en çok 100.000 olabilir.|1"_s,
                             }));
    // The summed line says so.
    QVERIFY(satirlar.first().durumMetni().contains(u"2 satır toplandı"_s));
    // Summed lines show their total the Turkish way.
    QCOMPARE(satirlar.at(3).miktarMetni, u"4"_s);
}

void TestQuickOrderUnits::quantities_data()
{
    QTest::addColumn<QString>("metin");
    QTest::addColumn<double>("miktar");
    QTest::addColumn<QString>("hata");
    // Rows show the reading rules: a comma is the decimal mark and a dot groups thousands, so
    // "1.000" is 1000 and "100.001" is over the limit. Yet "2.5" and "0.125" are read with a
    // decimal point. A valid quantity must be above zero, at most 100000, and have at most three
    // decimals, so 0,001 is the smallest accepted.
    QTest::newRow("whole") << u"3"_s << 3.0 << QString();
    QTest::newRow("decimal comma") << u"2,5"_s << 2.5 << QString();
    QTest::newRow("thousands dot") << u"1.000"_s << 1000.0 << QString();
    QTest::newRow("both") << u"1.250,75"_s << 1250.75 << QString();
    QTest::newRow("decimal point from a sheet") << u"2.5"_s << 2.5 << QString();
    QTest::newRow("blanks around") << u"  7 "_s << 7.0 << QString();
    QTest::newRow("the most") << u"100000"_s << 100000.0 << QString();
    QTest::newRow("empty") << QString() << 0.0 << u"Miktar sayı değil."_s;
    QTest::newRow("words") << u"beş"_s << 0.0 << u"Miktar sayı değil."_s;
    QTest::newRow("not finite") << u"inf"_s << 0.0 << u"Miktar sayı değil."_s;
    QTest::newRow("zero") << u"0,0"_s << 0.0 << u"Miktar sıfırdan büyük olmalı."_s;
    QTest::newRow("negative") << u"-1"_s << 0.0 << u"Miktar sıfırdan büyük olmalı."_s;
    QTest::newRow("too many") << u"100.001"_s << 0.0 << u"Miktar en çok 100.000 olabilir."_s;
    QTest::newRow("thousandths") << u"2,125"_s << 2.125 << QString();
    QTest::newRow("a point after a zero is a decimal point") << u"0.125"_s << 0.125 << QString();
    QTest::newRow("the least") << u"0,001"_s << 0.001 << QString();
    QTest::newRow("more decimals than a line holds")
        << u"2,0005"_s << 0.0 << u"Miktar en çok 3 ondalık basamaklı olabilir."_s;
}

void TestQuickOrderUnits::quantities()
{
    QFETCH(QString, metin);
    QFETCH(double, miktar);
    QFETCH(QString, hata);
    // bulunan starts non-empty, so the check below proves that miktarOku clears it on success
    // rather than leaving it alone.
    QString bulunan = u"önceki"_s;
    const std::optional<double> sonuc = HizliSiparisAyristir::miktarOku(metin, &bulunan);
    // On failure the optional is empty and value_or(0) gives 0, matching the 0.0 in every failing
    // row.
    QCOMPARE(sonuc.value_or(0), miktar);
    QCOMPARE(sonuc.has_value(), hata.isEmpty());
    QCOMPARE(bulunan, hata);
}

void TestQuickOrderUnits::delimitedText_data()
{
    QTest::addColumn<QString>("metin");
    QTest::addColumn<Satirlar>("satirlar");
    // A tab anywhere makes tabs the separator, so commas stay inside cells. Semicolons do the same
    // for decimal commas, and commas split cells only when neither appears.
    QTest::newRow("tabs beat commas") << u"A,1\t2,5\n"_s << Satirlar{{u"A,1"_s, u"2,5"_s}};
    QTest::newRow("semicolons keep decimal commas")
        << u"A;2,5\r\nB;1\r\n"_s << Satirlar{{u"A"_s, u"2,5"_s}, {u"B"_s, u"1"_s}};
    QTest::newRow("commas alone separate") << u"A,2\nB,3"_s << Satirlar{{u"A"_s, u"2"_s}, {u"B"_s, u"3"_s}};
    // Inside quotes a semicolon is plain text and a doubled quote becomes one quote.
    QTest::newRow("quotes hold separators and quotes")
        << u"\"W 712;95 \"\"x\"\"\";2\n"_s << Satirlar{{u"W 712;95 \"x\""_s, u"2"_s}};
    // The line holding only ";" gives empty cells and is dropped like the blank lines.
    QTest::newRow("blank lines dropped, cells trimmed") << u"\n  A ;  2 \n\n;\n"_s << Satirlar{{u"A"_s, u"2"_s}};
    QTest::newRow("one column") << u"A\nB\n"_s << Satirlar{{u"A"_s}, {u"B"_s}};
    // An unclosed quote runs to the end of the text and becomes one cell.
    QTest::newRow("unclosed quote ends with the text") << u"\"A;1"_s << Satirlar{{u"A;1"_s}};
}

void TestQuickOrderUnits::delimitedText()
{
    QFETCH(QString, metin);
    QFETCH(Satirlar, satirlar);
    QCOMPARE(DelimitedText::split(metin), satirlar);
}

void TestQuickOrderUnits::headerFindsItsColumns()
{
    // Quantity first, the number in the third column, an unrelated column between.
    const QList<HizliSiparisSatiri> satirlar =
        HizliSiparisAyristir::satirlar({{u"Adet"_s, u"Açıklama"_s, u"OEM No"_s}, {u"2"_s, u"sol ön"_s, u"GDB1234"_s}});
    QCOMPARE(ozet(satirlar), QStringList{u"GDB1234|2||1"_s});
    // Without a header the first row is a line, and a number alone orders one.
    QCOMPARE(ozet(HizliSiparisAyristir::satirlar({{u"GDB1234"_s, u"2"_s}, {u"K015578XS"_s}})),
             (QStringList{u"GDB1234|2||1"_s, u"K015578XS|1||1"_s}));
    // A part number that happens to contain a caption's word is a line.
    QVERIFY(!HizliSiparisAyristir::baslikMi({u"KOD-123"_s, u"4"_s}));
    // Caption words inside a part number such as "OEM-STOK" do not make a header, but a caption
    // such as "Parça No" does.
    QVERIFY(!HizliSiparisAyristir::baslikMi({u"OEM-STOK"_s, u"2"_s}));
    QVERIFY(!HizliSiparisAyristir::baslikMi({u"PARCA-7"_s}));
    QVERIFY(HizliSiparisAyristir::baslikMi({u"Parça No"_s}));
}

void TestQuickOrderUnits::columnGuessing_data()
{
    QTest::addColumn<QStringList>("baslik");
    QTest::addColumn<int>("kod");
    QTest::addColumn<int>("miktar");
    // A code, number or barcode caption wins over a name caption in either order. Without a
    // quantity caption, a blank caption's column is taken; with neither, miktar is -1.
    QTest::newRow("name, part number, quantity") << QStringList{u"Ürün Adı"_s, u"Parça No"_s, u"Adet"_s} << 1 << 2;
    QTest::newRow("stock name before stock code") << QStringList{u"Stok Adı"_s, u"Stok Kodu"_s, u"Miktar"_s} << 1 << 2;
    QTest::newRow("stock code before stock name") << QStringList{u"Stok Kodu"_s, u"Stok Adı"_s, u"Miktar"_s} << 0 << 2;
    QTest::newRow("material name and code")
        << QStringList{u"Malzeme Adı"_s, u"Malzeme Kodu"_s, u"Sipariş Miktarı"_s} << 1 << 2;
    QTest::newRow("without Turkish letters") << QStringList{u"URUN ADI"_s, u"URUN KODU"_s, u"ADEDI"_s} << 1 << 2;
    QTest::newRow("name then barcode") << QStringList{u"Parça Adı"_s, u"Marka"_s, u"Barkod"_s, u"Miktar"_s} << 2 << 3;
    QTest::newRow("English captions") << QStringList{u"Part Name"_s, u"Part Number"_s, u"Qty"_s} << 1 << 2;
    QTest::newRow("one word, no separator") << QStringList{u"StokAdi"_s, u"StokKodu"_s, u"Adet"_s} << 1 << 2;
    QTest::newRow("quantity first") << QStringList{u"Adet"_s, u"Açıklama"_s, u"OEM No"_s} << 2 << 0;
    QTest::newRow("a bare subject beats a name") << QStringList{u"Açıklama"_s, u"Ürün"_s, u"Adet"_s} << 1 << 2;
    QTest::newRow("no quantity caption, a blank one") << QStringList{u"Parça No"_s, QString()} << 0 << 1;
    QTest::newRow("no quantity column") << QStringList{u"Ürün Adı"_s, u"Parça No"_s} << 1 << -1;
}

void TestQuickOrderUnits::columnGuessing()
{
    QFETCH(QStringList, baslik);
    QFETCH(int, kod);
    QFETCH(int, miktar);
    // One line: each cell names its column, the quantity column holds 3.
    QStringList satir;
    for (int i = 0; i < baslik.size(); ++i)
        satir.append(i == miktar ? u"3"_s : u"HUCRE-%1"_s.arg(i));
    const QList<QStringList> hucreler{baslik, satir};
    const HizliSiparisSutunlari bulunan = HizliSiparisAyristir::sutunlariBul(hucreler);
    QCOMPARE(bulunan.kod, kod);
    QCOMPARE(bulunan.miktar, miktar);
    QVERIFY(bulunan.baslik);
    // For "Stok Adı, Stok Kodu, Miktar" the result is HUCRE-1 with quantity 3. With no quantity
    // column the line falls back to quantity 1.
    QCOMPARE(ozet(HizliSiparisAyristir::satirlar(hucreler)),
             QStringList{u"HUCRE-%1|%2||1"_s.arg(kod).arg(miktar >= 0 ? 3 : 1)});
}

void TestQuickOrderUnits::cellNumberFormats_data()
{
    QTest::addColumn<QString>("bicim");
    QTest::addColumn<double>("deger");
    QTest::addColumn<QString>("metin");
    // apply() pads with zero placeholders, drops optional # digits where there are none, and
    // copies quoted or escaped characters. It uses only the first section, ignores colour tags,
    // and writes thousands and decimal marks the Turkish way.
    QTest::newRow("leading zeros") << u"00000"_s << 123.0 << u"00123"_s;
    QTest::newRow("more digits than zeros") << u"000"_s << 123456.0 << u"123456"_s;
    QTest::newRow("dash between digit groups") << u"000-000"_s << 12345.0 << u"012-345"_s;
    QTest::newRow("escaped dash, optional digits") << u"###\\-###"_s << 12345.0 << u"12-345"_s;
    QTest::newRow("quoted prefix") << u"\"P\"0000"_s << 12.0 << u"P0012"_s;
    QTest::newRow("colour and second section ignored") << u"[Blue]00000;[Red]-00000"_s << 42.0 << u"00042"_s;
    QTest::newRow("thousands and decimals") << u"#,##0.00"_s << 1234567.5 << u"1.234.567,50"_s;
    // The built-in text format prints the whole barcode digits, while built-in 1 rounds 2.6 to 3.
    QTest::newRow("text format keeps the number")
        << SheetNumberFormat::builtin(49) << 8690000910011.0 << u"8690000910011"_s;
    QTest::newRow("built-in whole number") << SheetNumberFormat::builtin(1) << 2.6 << u"3"_s;
    QTest::newRow("General") << u"General"_s << 2.5 << u"2,5"_s;
    // Date and percentage formats fall back to General, so 45000 stays 45000 and 0.25 becomes
    // "0,25".
    QTest::newRow("a date format reads as General") << u"dd.mm.yyyy"_s << 45000.0 << u"45000"_s;
    QTest::newRow("a percentage reads as General") << u"0%"_s << 0.25 << u"0,25"_s;
}

void TestQuickOrderUnits::cellNumberFormats()
{
    QFETCH(QString, bicim);
    QFETCH(double, deger);
    QFETCH(QString, metin);
    QCOMPARE(SheetNumberFormat::apply(bicim, deger), metin);
}

void TestQuickOrderUnits::xlsxNumbersReadAsShown()
{
    // Style 1 is the custom "00000", style 2 the built-in text format, style 0 General.
    const QByteArray stiller = R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="00000"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="4"/></cellStyleXfs>
<cellXfs count="3"><xf numFmtId="0" xfId="0"/><xf numFmtId="164" xfId="0" applyNumberFormat="1"/>
<xf numFmtId="49" xfId="0" applyNumberFormat="1"/></cellXfs></styleSheet>)";
    // A2 uses style 1 and reads as 00123, A3 uses the text format and reads as 4567, and A4 is
    // already text, so its leading zeros survive. The parent cell style names a different format
    // id, yet B2 on style 0 still reads "2", so the cell's own xf decides the format.
    const QByteArray sayfa = R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>
<row r="1"><c r="A1" t="inlineStr"><is><t>Parça No</t></is></c><c r="B1" t="inlineStr"><is><t>Adet</t></is></c></row>
<row r="2"><c r="A2" s="1"><v>123</v></c><c r="B2"><v>2</v></c></row>
<row r="3"><c r="A3" s="2"><v>4567</v></c><c r="B3" s="0"><v>1.5</v></c></row>
<row r="4"><c r="A4" t="inlineStr"><is><t>00089</t></is></c><c r="B4"><v>1</v></c></row>
</sheetData></worksheet>)";
    QTemporaryDir klasor;
    // Only the workbook, the styles and one sheet go into the archive built by xlsxArsivi.
    const SheetFile dosya = SheetFile::read(yaz(klasor, u"liste.xlsx"_s,
                                                xlsxArsivi({{u"xl/workbook.xml"_s, "<workbook/>"},
                                                            {u"xl/styles.xml"_s, stiller},
                                                            {u"xl/worksheets/sheet1.xml"_s, sayfa}})));
    QVERIFY2(dosya.ok(), qPrintable(dosya.error));
    QCOMPARE(dosya.rows.at(1), (QStringList{u"00123"_s, u"2"_s}));
    // The header row is used to find the columns, leaving three lines.
    QCOMPARE(ozet(HizliSiparisAyristir::satirlar(dosya.rows)),
             (QStringList{u"00123|2||1"_s, u"4567|1.5||1"_s, u"00089|1||1"_s}));
}

void TestQuickOrderUnits::csvFiles_data()
{
    QTest::addColumn<QByteArray>("icerik");
    // The first file is UTF-8 with a byte order mark, which must be dropped so "Stok Kodu" is seen
    // as a header. The second uses a Turkish Windows code page. Both must give the same two lines,
    // with 1,5 read as 1.5.
    QTest::newRow("UTF-8 with BOM, header, semicolons")
        << QByteArray("\xEF\xBB\xBFStok Kodu;Miktar\r\nQO-TEK;1,5\r\nÇİFT-Ş;2\r\n");
    QTest::newRow("Turkish Windows code page") << QByteArray("Kod;Adet\r\nQO-TEK;1,5\r\n\xC7\xDD\x46T-\xDE;2\r\n");
}

void TestQuickOrderUnits::csvFiles()
{
    QFETCH(QByteArray, icerik);
    QTemporaryDir klasor;
    const SheetFile dosya = SheetFile::read(yaz(klasor, u"liste.csv"_s, icerik));
    QVERIFY2(dosya.ok(), qPrintable(dosya.error));
    QCOMPARE(ozet(HizliSiparisAyristir::satirlar(dosya.rows)), (QStringList{u"QO-TEK|1.5||1"_s, u"ÇİFT-Ş|2||1"_s}));
}

void TestQuickOrderUnits::xlsWrittenByOurWriterReadsBack()
{
    QTemporaryDir klasor;
    const QString yol = klasor.filePath(u"liste.xls"_s);
    XlsWriter yazici;
    // The rows mix number cells and text cells, including a text "4" in the quantity column.
    yazici.setHeader({u"Parça No"_s, u"Miktar"_s});
    yazici.addRow({u"QO-FİLTRE-3"_s, 2.5});
    yazici.addRow({u"8690000910011"_s, 3});
    yazici.addRow({u"ŞAHİN ÖZEL"_s, u"4"_s});
    QString hata;
    QVERIFY2(yazici.save(yol, &hata), qPrintable(hata));
    const SheetFile dosya = SheetFile::read(yol);
    QVERIFY2(dosya.ok(), qPrintable(dosya.error));
    // Reading back keeps 2.5 and writes the long barcode as plain digits, and the text "4" parses
    // as quantity 4.
    QCOMPARE(ozet(HizliSiparisAyristir::satirlar(dosya.rows)),
             (QStringList{u"QO-FİLTRE-3|2.5||1"_s, u"8690000910011|3||1"_s, u"ŞAHİN ÖZEL|4||1"_s}));
}

void TestQuickOrderUnits::xlsxMadeHere()
{
    QTemporaryDir klasor;
    // A gap column (C empty, written only in D) and a long barcode held as a number.
    const QByteArray kitap = xlsxKitabi({{u"Barkod"_s, u"Miktar"_s},
                                         {8690000910011.0, 3},
                                         {u"QO-TEK"_s, 1.5},
                                         {u"11 42 7 953 129"_s, 2, QVariant(), u"not"_s}});
    const SheetFile dosya = SheetFile::read(yaz(klasor, u"liste.xlsx"_s, kitap));
    QVERIFY2(dosya.ok(), qPrintable(dosya.error));
    // The empty C cell becomes an empty string, so the note stays at index 3 instead of sliding
    // left.
    QCOMPARE(dosya.rows.at(3), (QStringList{u"11 42 7 953 129"_s, u"2"_s, QString(), u"not"_s}));
    QCOMPARE(ozet(HizliSiparisAyristir::satirlar(dosya.rows)),
             (QStringList{u"8690000910011|3||1"_s, u"QO-TEK|1.5||1"_s, u"11 42 7 953 129|2||1"_s}));
}

void TestQuickOrderUnits::brokenFilesGiveReasons_data()
{
    QTest::addColumn<QString>("ad");
    QTest::addColumn<QByteArray>("icerik");
    QTest::addColumn<QString>("hata");
    const QByteArray kitap = xlsxKitabi({{u"A"_s, 1}});
    // Half a zip and plain text both fail the zip check. A zip without a sheet fails later. Broken
    // sheet XML adds the parser's message in parentheses.
    QTest::newRow("xlsx cut short") << u"a.xlsx"_s << kitap.left(kitap.size() / 2)
                                    << u"Dosya okunamadı: geçerli bir .xlsx (zip) dosyası değil."_s;
    QTest::newRow("xlsx that is text") << u"b.xlsx"_s << QByteArray("Kod;Miktar\nA;1\n")
                                       << u"Dosya okunamadı: geçerli bir .xlsx (zip) dosyası değil."_s;
    QTest::newRow("xlsx without a sheet") << u"c.xlsx"_s << xlsxArsivi({{u"xl/workbook.xml"_s, "<workbook/>"}})
                                          << u"Dosya okunamadı: çalışma sayfası bulunamadı."_s;
    QTest::newRow("xlsx with broken sheet XML")
        << u"d.xlsx"_s << xlsxArsivi({{u"xl/worksheets/sheet1.xml"_s, "<worksheet><sheetData><row><c>"}})
        << u"Dosya okunamadı: çalışma sayfası bozuk (Premature end of document.)."_s;
    // A broken sheet gives no rows at all, not the ones read before the fault.
    QTest::newRow("xlsx broken after a whole row")
        << u"g.xlsx"_s
        << xlsxArsivi({{u"xl/worksheets/sheet1.xml"_s,
                        "<worksheet><sheetData><row><c t=\"inlineStr\"><is><t>A</t></is></c></row><row><c>"}})
        << u"Dosya okunamadı: çalışma sayfası bozuk (Premature end of document.)."_s;
    QTest::newRow("xls that is random bytes")
        << u"e.xls"_s << QByteArray(4096, '\x5a') << u"Dosya okunamadı: geçerli bir .xls dosyası değil."_s;
    QTest::newRow("unknown kind") << u"f.pdf"_s << QByteArray("%PDF")
                                  << u"Bu dosya türü okunamaz; .csv, .xls veya .xlsx seçiniz."_s;
}

void TestQuickOrderUnits::brokenFilesGiveReasons()
{
    QFETCH(QString, ad);
    QFETCH(QByteArray, icerik);
    QFETCH(QString, hata);
    QTemporaryDir klasor;
    const SheetFile dosya = SheetFile::read(yaz(klasor, ad, icerik));
    QCOMPARE(dosya.error, hata);
    // No rows come back in any failing case, even when a whole row was read before the fault.
    QVERIFY(dosya.rows.isEmpty());
}

void TestQuickOrderUnits::zipMemberLargerThanDeclaredIsRefused()
{
    QByteArray arsiv = xlsxArsivi({{u"x.xml"_s, QByteArray(5000, 'x')}});
    // The central directory now claims 10 bytes: inflating must stop there, not overrun.
    const qsizetype dizin = arsiv.lastIndexOf(QByteArray("\x50\x4b\x01\x02", 4));
    // These two bytes store the declared size 10 in little-endian order. member() then returns no
    // value, and error() names the member.
    arsiv[dizin + 24] = 10;
    arsiv[dizin + 25] = 0;
    ZipReader zip;
    QVERIFY(zip.open(arsiv));
    QVERIFY(!zip.member(u"x.xml"_s).has_value());
    QCOMPARE(zip.error(), u"Dosya okunamadı: x.xml bozuk."_s);
}

void TestQuickOrderUnits::modelEditsAndChoices()
{
    HizliSiparisModeli model;
    // The tester checks the model's consistency after every change made below and reports through
    // QtTest.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 1); // the empty line to type into
    QVERIFY(model.setData(model.index(0, HizliSiparisModeli::Kod), u"GDB1234"_s, Qt::EditRole));
    // Filling the blank line's code adds a new blank line, and the filled line defaults to
    // quantity 1.
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.satirlar().first().miktar, 1.0);
    QVERIFY(model.setData(model.index(0, HizliSiparisModeli::Miktar), u"0"_s, Qt::EditRole));
    // The status joins the unchecked state and the quantity error with a middle dot.
    QCOMPARE(model.index(0, HizliSiparisModeli::Durum).data().toString(),
             u"Kontrol edilmedi · Miktar sıfırdan büyük olmalı."_s);
    // Typing the same number again on the new line sums into the first.
    QVERIFY(model.setData(model.index(0, HizliSiparisModeli::Miktar), u"2"_s, Qt::EditRole));
    // The match ignores letter case and spaces, so "gdb 1234" merges into the first line, giving 2
    // + 1 = 3 and leaving one blank line, still two rows.
    QVERIFY(model.setData(model.index(1, HizliSiparisModeli::Kod), u"gdb 1234"_s, Qt::EditRole));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.satirlar().first().miktar, 3.0);

    HizliSiparisSatiri secenekli;
    secenekli.kod = u"11427953129"_s;
    secenekli.miktarMetni = u"1"_s;
    secenekli.miktar = 1;
    secenekli.durum = HizliSiparisSatiri::Durum::Secenekli;
    for (const auto &[stokno, adi] : {std::pair{910001, u"Filtre A"_s}, std::pair{910002, u"Filtre B"_s}}) {
        HizliSiparisAdayi aday;
        aday.stokno = stokno;
        aday.adi = adi;
        aday.marka = u"MANN"_s;
        secenekli.adaylar.append(aday);
    }
    // satirlariKoy replaces the lines with one line waiting for a choice between two candidates,
    // so it cannot be added yet.
    model.satirlariKoy({secenekli});
    const QModelIndex urun = model.index(0, HizliSiparisModeli::Urun);
    QVERIFY(model.flags(urun) & Qt::ItemIsEditable);
    QCOMPARE(urun.data(HizliSiparisModeli::AdaylarRolu).toStringList().size(), 2);
    QVERIFY(!model.satirlar().first().eklenebilir());
    // The edit value is the candidate's index, so 1 picks the second candidate: secilen becomes
    // 910002 and the cell shows its name and brand.
    QVERIFY(model.setData(urun, 1, Qt::EditRole));
    QVERIFY(model.satirlar().first().eklenebilir());
    QCOMPARE(model.satirlar().first().secilen, 910002);
    QCOMPARE(urun.data().toString(), u"Filtre B · MANN"_s);
    // Another number is looked up again: the choice goes.
    QVERIFY(model.setData(model.index(0, HizliSiparisModeli::Kod), u"GDB1234"_s, Qt::EditRole));
    QCOMPARE(model.satirlar().first().secilen, 0);
    QCOMPARE(model.satirlar().first().durum, HizliSiparisSatiri::Durum::Kontrolsuz);
}

QTEST_MAIN(TestQuickOrderUnits)
#include "tst_quickorder_units.moc"
