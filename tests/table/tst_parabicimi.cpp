/*
 * Tests the money and number formatting helpers: two-decimal rounding, money text, NumberFormat
 * patterns and general form, and the C locale fallback of displayLocale. It also checks
 * ParaFormatla and MiktarFormatla, which set display formats on a MemoryTable's columns. Expected
 * texts use Turkish separators (dot groups, comma decimals) unless a row names the English locale.
 */
#include "platform/table/MemoryTable.h"
#include "platform/table/NumberFormat.h"
#include "util/ParaBicimi.h"

#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(QLocale)

namespace {

const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
const QLocale english(QLocale::English, QLocale::UnitedStates);

} // namespace

class ParaBicimiTest : public QObject
{
    Q_OBJECT

private slots:
    void yuvarla2RoundsToTwoDecimals_data();
    void yuvarla2RoundsToTwoDecimals();
    void paraYazWritesMoneyFormat_data();
    void paraYazWritesMoneyFormat();
    void patternsOfOtherLists_data();
    void patternsOfOtherLists();
    void generalFormOfQuantities_data();
    void generalFormOfQuantities();
    void cLocaleFallsBackToTurkishSeparators();
    void paraFormatlaTouchesOnlyDoubleFields();
    void quantitiesShowWholePiecesWithoutDecimals_data();
    void quantitiesShowWholePiecesWithoutDecimals();
};

void ParaBicimiTest::yuvarla2RoundsToTwoDecimals_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    // Halves round away from zero in both directions, and zero never comes back negative. 1.005,
    // stored slightly below 1.005 in binary, still rounds up as its decimal text reads.
    const struct
    {
        const char *name;
        double x;
        double expected;
    } cases[] = {
        {"2.125", 2.125, 2.13},
        {"-2.125", -2.125, -2.13},
        {"0.5", 0.5, 0.5},
        {"0", 0.0, 0.0},
        {"1234567.891", 1234567.891, 1234567.89},
        {"0.125 (below one)", 0.125, 0.13},
        {"0.004 (rounds to zero)", 0.004, 0.0},
        {"-0.004 (zero keeps no sign)", -0.004, 0.0},
        {"-0.995 (below one, negative)", -0.995, -1.0},
        {"1.005 (as written, not as stored)", 1.005, 1.01},
        {"100.885 after arithmetic", 85.5 * 1.18, 100.89},
        {"999999.995 (carry into a new group)", 999999.995, 1000000.0},
        {"large value", 123456789012.345, 123456789012.35},
        {"very large value", 1e20, 1e20},
        {"tiny value", 1e-9, 0.0},
    };
    // Explicit separator settings, the C/POSIX fallback and whatever the test machine's system has.
    const struct
    {
        const char *name;
        QLocale locale;
    } settings[] = {
        {"tr", turkish},
        {"en", english},
        {"C falls back to tr", NumberFormat::displayLocale(QLocale::c())},
        {"system", NumberFormat::displayLocale()},
    };
    // Every case runs under all four separator settings, 15 × 4 = 60 rows named like "tr 2.125",
    // so the rounding must not depend on the locale.
    for (const auto &setting : settings) {
        for (const auto &c : cases)
            QTest::addRow("%s %s", setting.name, c.name) << setting.locale << c.x << c.expected;
    }
}

void ParaBicimiTest::yuvarla2RoundsToTwoDecimals()
{
    QFETCH(QLocale, locale);
    QFETCH(double, x);
    QFETCH(double, expected);
    const double rounded = Yuvarla2(x, locale);
    QCOMPARE(rounded, expected);
    // Rejects negative zero: the sign bit may be set only when the expected value is negative, so
    // -0.004 must come back as plain 0.
    QVERIFY(!std::signbit(rounded) || expected < 0);
}

void ParaBicimiTest::paraYazWritesMoneyFormat_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("text");
    // Always two decimals and grouped thousands, with the sign dropped once the amount rounds to
    // zero. 999.999 carries into 1,000.00.
    QTest::newRow("tr 1234.5") << turkish << 1234.5 << u"1.234,50"_s;
    QTest::newRow("en 1234.5") << english << 1234.5 << u"1,234.50"_s;
    QTest::newRow("tr 0.5 leading zero") << turkish << 0.5 << u"0,50"_s;
    QTest::newRow("tr 0") << turkish << 0.0 << u"0,00"_s;
    QTest::newRow("tr -1234567.891") << turkish << -1234567.891 << u"-1.234.567,89"_s;
    QTest::newRow("tr -0.001 no sign") << turkish << -0.001 << u"0,00"_s;
    QTest::newRow("tr 12.5") << turkish << 12.5 << u"12,50"_s;
    QTest::newRow("en 999.999") << english << 999.999 << u"1,000.00"_s;
    QTest::newRow("en 100") << english << 100.0 << u"100.00"_s;
    // The locale displayLocale puts in place of C writes Turkish separators.
    const QLocale fallback = NumberFormat::displayLocale(QLocale::c());
    QTest::newRow("C 1234567.891") << fallback << 1234567.891 << u"1.234.567,89"_s;
    QTest::newRow("C 0.125 below one") << fallback << 0.125 << u"0,13"_s;
    QTest::newRow("C -2.125") << fallback << -2.125 << u"-2,13"_s;
    QTest::newRow("C large") << fallback << 123456789012.345 << u"123.456.789.012,35"_s;
}

void ParaBicimiTest::paraYazWritesMoneyFormat()
{
    QFETCH(QLocale, locale);
    QFETCH(double, amount);
    QFETCH(QString, text);
    QCOMPARE(ParaYaz(amount, locale), text);
}

void ParaBicimiTest::patternsOfOtherLists_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // In a pattern, # is an optional digit, 0 a required one, a comma means grouping and a point
    // the decimal, while the output uses the locale's separators. With no 0 before the point, 0.5
    // loses its leading zero, and .## drops trailing zeros.
    QTest::newRow("no leading zero") << u"#,###,##.00"_s << 0.5 << u",50"_s;
    QTest::newRow("two integer digits") << u"#,###,##00.00"_s << 5.0 << u"05,00"_s;
    QTest::newRow("two integer digits, large") << u"#,###,##00.00"_s << 1234.0 << u"1.234,00"_s;
    QTest::newRow("optional decimals") << u"0.##"_s << 2.5 << u"2,5"_s;
    QTest::newRow("optional decimals, whole") << u"0.##"_s << 2.0 << u"2"_s;
    QTest::newRow("no grouping") << u"0.00"_s << 1234.5 << u"1234,50"_s;
}

void ParaBicimiTest::patternsOfOtherLists()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, text);
    const NumberFormat format(pattern);
    QVERIFY(format.isValid());
    QCOMPARE(format.format(value, turkish), text);
}

void ParaBicimiTest::generalFormOfQuantities_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // The general form groups no thousands and drops trailing zeros. It keeps 15 significant
    // digits, so 0.1 + 0.2 prints as 0,3.
    QTest::newRow("tr half") << turkish << 2.5 << u"2,5"_s;
    QTest::newRow("tr whole") << turkish << 12.0 << u"12"_s;
    QTest::newRow("tr three decimals") << turkish << 0.125 << u"0,125"_s;
    QTest::newRow("tr thousands not grouped") << turkish << 1234.5 << u"1234,5"_s;
    QTest::newRow("tr negative") << turkish << -2.25 << u"-2,25"_s;
    QTest::newRow("tr 15 significant digits") << turkish << 0.1 + 0.2 << u"0,3"_s;
    QTest::newRow("en half") << english << 2.5 << u"2.5"_s;
    QTest::newRow("C falls back to Turkish") << NumberFormat::displayLocale(QLocale::c()) << 12.5 << u"12,5"_s;
}

void ParaBicimiTest::generalFormOfQuantities()
{
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(NumberFormat::general(value, locale), text);
}

void ParaBicimiTest::cLocaleFallsBackToTurkishSeparators()
{
    const QLocale chosen = NumberFormat::displayLocale(QLocale::c());
    QCOMPARE(ParaYaz(1234.5, chosen), u"1.234,50"_s);
    QCOMPARE(Yuvarla2(0.125, chosen), 0.13);
    // A real locale passes through displayLocale unchanged; only C is replaced.
    QCOMPARE(NumberFormat::displayLocale(english), english);
}

void ParaBicimiTest::paraFormatlaTouchesOnlyDoubleFields()
{
    MemoryTable table;
    table.create({{u"ADET"_s, FieldType::Int32, 0},
                  {u"FIYAT"_s, FieldType::Double, 0},
                  {u"BUYUK"_s, FieldType::Int64, 0},
                  {u"TARIH"_s, FieldType::DateTime, 0},
                  {u"ADI"_s, FieldType::Text, 20}});
    QVERIFY(table.appendRow({1234, 1234.5, 1234LL, 45000.0, u"Filtre"_s}));
    // Only the Double column gets the money pattern. Integer columns still show grouped digits
    // without a format, and text is untouched.
    ParaFormatla(table);
    QCOMPARE(table.displayFormat(0), QString());
    QCOMPARE(table.displayFormat(1), u"#,###,##0.00"_s);
    QCOMPARE(table.displayFormat(2), QString());
    QCOMPARE(table.displayFormat(3), QString());
    QCOMPARE(table.displayText(0, 0, english), u"1,234"_s);
    QCOMPARE(table.displayText(0, 1, turkish), u"1.234,50"_s);
    QCOMPARE(table.displayText(0, 2, english), u"1,234"_s);
    QCOMPARE(table.displayText(0, 4, turkish), u"Filtre"_s);
}

void ParaBicimiTest::quantitiesShowWholePiecesWithoutDecimals_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole pieces") << u"MIKTAR"_s << 3.0 << u"3"_s;
    QTest::newRow("half a piece") << u"MIKTAR"_s << 2.5 << u"2,5"_s;
    QTest::newRow("thousands") << u"ELDEKI"_s << 1087.0 << u"1.087"_s;
    QTest::newRow("remaining") << u"KALAN"_s << 12.0 << u"12"_s;
    QTest::newRow("a price stays money") << u"BIRIMFIYAT"_s << 3.0 << u"3,00"_s;
    QTest::newRow("an integer count is left alone") << u"TESLIMEDILEN"_s << 1234.0 << u"1.234"_s;
}

void ParaBicimiTest::quantitiesShowWholePiecesWithoutDecimals()
{
    QFETCH(QString, field);
    QFETCH(double, value);
    QFETCH(QString, text);
    MemoryTable table;
    table.create({{u"MIKTAR"_s, FieldType::Double, 0},
                  {u"ELDEKI"_s, FieldType::Double, 0},
                  {u"KALAN"_s, FieldType::Double, 0},
                  {u"BIRIMFIYAT"_s, FieldType::Double, 0},
                  {u"TESLIMEDILEN"_s, FieldType::Int32, 0}});
    QVariantList row{0.0, 0.0, 0.0, 0.0, 0};
    // The value goes into the chosen column, as an int when that column is Int32, and the other
    // columns keep zeros.
    row[table.fieldIndex(field)] =
        table.fields().at(table.fieldIndex(field)).type == FieldType::Int32 ? QVariant(int(value)) : QVariant(value);
    QVERIFY(table.appendRow(row));
    // MiktarFormatla runs after ParaFormatla and changes MIKTAR, ELDEKI and KALAN so whole values
    // show no decimals, with fractions and grouping kept. BIRIMFIYAT keeps the money pattern.
    ParaFormatla(table);
    MiktarFormatla(table);
    QCOMPARE(table.displayText(0, table.fieldIndex(field), turkish), text);
}

QTEST_GUILESS_MAIN(ParaBicimiTest)
#include "tst_parabicimi.moc"
