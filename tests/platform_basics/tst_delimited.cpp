/*
 * Checks decimal parsing and delimited-text reading with data-driven Qt Test cases. The numbers
 * cases pass text and a decimal mark to DecimalText::parse and compare the value it returns.
 * readerAgreesWithSplit streams UTF-8 bytes from a QBuffer through DelimitedReader and requires
 * the same rows that DelimitedText::split gives for the whole string. Other cases check the line
 * each record starts on, how the reader picks or rejects a byte encoding, and that
 * DelimitedText::record output splits back into the same rows.
 */
#include "platform/import/DecimalText.h"
#include "platform/import/DelimitedReader.h"
#include "platform/import/DelimitedText.h"

#include <QBuffer>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

// Delimited text read a record at a time gives what the whole text gives, wherever the pieces it
// arrives in are cut, with each record's line; numbers read as the decimal sign says.
class TestDelimited : public QObject
{
    Q_OBJECT

private slots:
    void numbers_data();
    void numbers();
    void readerAgreesWithSplit_data();
    void readerAgreesWithSplit();
    void recordsKeepTheirLines();
    void encodings_data();
    void encodings();
    void writtenRecordsReadBack();
};

void TestDelimited::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mark");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ok");
    // Marks go into the data table as int and are cast back to DecimalText::Mark in numbers(),
    // because the column type is int.
    const int either = int(DecimalText::Mark::Either), comma = int(DecimalText::Mark::Comma),
              point = int(DecimalText::Mark::Point);
    // Under Either, a dot followed later by a comma is read as grouping and then decimals:
    // 1.250,75 gives 1250.75.
    QTest::newRow("Turkish thousands and decimals") << u"1.250,75"_s << either << 1250.75 << true;
    // These three rows fix how Either reads a lone dot: 1.000 groups to 1000, 2.5 stays decimal,
    // and 0.125 stays decimal after a leading zero even with three digits.
    QTest::newRow("a thousand as a Turkish user writes it") << u"1.000"_s << either << 1000.0 << true;
    QTest::newRow("a decimal point from a spreadsheet") << u"2.5"_s << either << 2.5 << true;
    QTest::newRow("a point after zero") << u"0.125"_s << either << 0.125 << true;
    // Ordinary and no-break spaces around or inside the digits are dropped, so " 12 500 " reads as
    // 12500.
    QTest::newRow("blanks and no-break spaces") << u" 12\u00A0500 "_s << either << 12500.0 << true;
    QTest::newRow("three decimals with a point") << u"1.250"_s << point << 1.25 << true;
    QTest::newRow("commas group thousands for a point") << u"1,250.5"_s << point << 1250.5 << true;
    QTest::newRow("dots group thousands for a comma") << u"12.500"_s << comma << 12500.0 << true;
    // Failing rows expect no value at all; their 0.0 is never compared, because numbers() checks
    // the value only when ok is true.
    QTest::newRow("empty") << QString() << either << 0.0 << false;
    QTest::newRow("words") << u"on iki"_s << either << 0.0 << false;
    QTest::newRow("not finite") << u"inf"_s << either << 0.0 << false;
    QTest::newRow("two commas") << u"12,5,0"_s << either << 0.0 << false;
}

void TestDelimited::numbers()
{
    QFETCH(QString, text);
    QFETCH(int, mark);
    QFETCH(double, value);
    QFETCH(bool, ok);
    // On failure parse gives an empty optional, not a default number, so has_value() alone decides
    // the ok column.
    const std::optional<double> read = DecimalText::parse(text, DecimalText::Mark(mark));
    QCOMPARE(read.has_value(), ok);
    if (ok)
        QCOMPARE(*read, value);
}

void TestDelimited::readerAgreesWithSplit_data()
{
    QTest::addColumn<QString>("text");
    // Covers a semicolon inside quotes, a blank CR LF line and a line break inside a quoted cell.
    QTest::newRow("small") << u"KOD;AD\r\nA;\"x;y\"\r\n\r\nB;\"iki\nsatır\"\r\n"_s;
    QTest::newRow("commas, no line end at the end") << u"KOD,AD\nA,1\nB,\"2,5\""_s;
    // Large enough for several pieces: quoted line breaks, quotes and CR LF fall on every cut.
    QString large = u"KOD;AD;NOT\r\n"_s;
    // Each pass adds a record whose quoted cell holds doubled quotes and a CR LF, plus letters
    // that take two UTF-8 bytes. The loop runs until the text passes 900000 characters, so cuts
    // land on all of these.
    for (int i = 0; large.size() < 900000; ++i)
        large += u"K%1;\"AD \"\"%1\"\"\r\nİKİNCİ SATIR\";ÇĞÖŞÜ %1\r\n"_s.arg(i);
    QTest::newRow("many pieces") << large;
}

void TestDelimited::readerAgreesWithSplit()
{
    QFETCH(QString, text);
    QBuffer device;
    device.setData(text.toUtf8());
    QVERIFY(device.open(QIODevice::ReadOnly));
    DelimitedReader reader(device, DelimitedReader::Encoding::Detect);
    QList<QStringList> rows;
    for (DelimitedReader::Record record; reader.next(&record);) {
        // Only records with some non-empty cell are kept, so a blank line such as the one in the
        // small row is left out before the comparison with split.
        if (!record.cells.join(QString()).isEmpty())
            rows.append(record.cells);
    }
    // An empty error string means reading stopped at the end of the data and not on a failure.
    QVERIFY2(reader.error().isEmpty(), qPrintable(reader.error()));
    QCOMPARE(rows, DelimitedText::split(text));
}

void TestDelimited::recordsKeepTheirLines()
{
    QBuffer device;
    device.setData("A;B\r\n1;\"iki\r\nsatır\"\r\n\r\n3;4\n");
    QVERIFY(device.open(QIODevice::ReadOnly));
    DelimitedReader reader(device, DelimitedReader::Encoding::Utf8);
    QList<qint64> lines;
    for (DelimitedReader::Record record; reader.next(&record);)
        lines.append(record.line);
    QCOMPARE(lines, (QList<qint64>{1, 2, 4, 5}));
}

void TestDelimited::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("error");
    const QString text = u"KOD;AD\r\nA;ŞAFT GÖBEĞİ\r\n"_s;
    // Encoding in Windows-1254 turns the Turkish letters into single high bytes followed by ASCII,
    // which is not valid UTF-8.
    QStringEncoder turkish("windows-1254");
    const QByteArray windows = turkish.encode(text);
    const int detect = int(DelimitedReader::Encoding::Detect), utf8 = int(DelimitedReader::Encoding::Utf8);
    QTest::newRow("UTF-8") << text.toUtf8() << detect << QString();
    // The byte-order mark must be consumed and not kept in the first cell, or the first row would
    // not equal KOD.
    QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF"_ba + text.toUtf8() << detect << QString();
    QTest::newRow("Windows-1254 detected") << windows << detect << QString();
    QTest::newRow("Windows-1254 named") << windows << int(DelimitedReader::Encoding::Windows1254) << QString();
    // Forcing UTF-8 on these bytes must fail with an error containing this text instead of reading
    // garbled cells.
    QTest::newRow("Windows-1254 taken for UTF-8") << windows << utf8 << u"UTF-8 değil"_s;
}

void TestDelimited::encodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, error);
    QBuffer device;
    device.setData(bytes);
    QVERIFY(device.open(QIODevice::ReadOnly));
    DelimitedReader reader(device, DelimitedReader::Encoding(encoding));
    QList<QStringList> rows;
    for (DelimitedReader::Record record; reader.next(&record);)
        rows.append(record.cells);
    // For failing rows only the error is checked; any rows read before the failure are ignored.
    if (!error.isEmpty()) {
        QVERIFY2(reader.error().contains(error), qPrintable(reader.error()));
        return;
    }
    QVERIFY2(reader.error().isEmpty(), qPrintable(reader.error()));
    QCOMPARE(rows, (QList<QStringList>{{u"KOD"_s, u"AD"_s}, {u"A"_s, u"ŞAFT GÖBEĞİ"_s}}));
}

void TestDelimited::writtenRecordsReadBack()
{
    const QList<QStringList> rows = {{u"KOD"_s, u"NOT"_s},
                                     {u"A;1"_s, u"\"tırnak\" ve ; ayırıcı"_s},
                                     {u"B"_s, u"iki\r\nsatır"_s},
                                     {u"C"_s, QString()}};
    QString text;
    for (const QStringList &row : rows)
        text += DelimitedText::record(row, u';');
    // The joined record outputs must split back to the same rows. This covers the separator and
    // quotes inside a cell, a CR LF inside a cell and an empty last cell.
    QCOMPARE(DelimitedText::split(text), rows);
}

QTEST_GUILESS_MAIN(TestDelimited)
#include "tst_delimited.moc"
