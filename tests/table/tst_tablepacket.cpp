/*
 * Exercises the table packet format, which carries a column list and rows of cells encoded as
 * CBOR. TableWriter builds packets from FieldDef columns and rows of QVariants, and TableReader,
 * MemoryTable::loadPacket and TableContents::fromReader read them back. The tests cover round
 * trips and writer refusals, then feed the reader hand-built CBOR: keys in any order, indefinite
 * lengths, every float width, unknown values to skip, bad UTF-8, malformed layouts, truncation and
 * random corruption. Every refusal must come with a message, and the malformed-table cases also
 * require it to start with "table: ".
 */
#include "platform/table/DayNumber.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/TablePacket.h"

#include <QCborArray>
#include <QCborMap>
#include <QCborValue>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// One column of each FieldType, so a single row touches every cell encoding; only the Text column
// carries a size (40), the rest use 0, and the reader must hand back exactly this list from its
// column header.
QList<FieldDef> everyType()
{
    return {{u"NO"_s, FieldType::Int32, 0},   {u"BIG"_s, FieldType::Int64, 0}, {u"FIYAT"_s, FieldType::Double, 0},
            {u"SECIM"_s, FieldType::Bool, 0}, {u"ADI"_s, FieldType::Text, 40}, {u"TARIH"_s, FieldType::DateTime, 0},
            {u"RESIM"_s, FieldType::Blob, 0}};
}

// Builds one column descriptor as it appears in a packet, with the type spelled as a lowercase
// name such as "int32" or "text".
QCborMap column(const QString &name, const QString &type, qint64 size)
{
    return QCborMap{{u"name"_s, name}, {u"type"_s, type}, {u"size"_s, size}};
}

// Encodes a {"columns", "rows"} map from arbitrary CBOR values, so tests can put wrong kinds (a
// string, a map) where arrays belong.
QByteArray table(const QCborValue &columns, const QCborValue &rows)
{
    return QCborValue(QCborMap{{u"columns"_s, columns}, {u"rows"_s, rows}}).toCbor();
}

// Two columns, an int32 and a text of size 10, shared by the malformed-row cases.
QCborArray twoColumns()
{
    return QCborArray{column(u"A"_s, u"int32"_s, 0), column(u"B"_s, u"text"_s, 10)};
}

// Reads every row; false with the reader's error when the table is refused at any point.
bool readAll(const QByteArray &bytes, QString *error, qsizetype *rows = nullptr)
{
    // open returns null and fills error when the header is already unacceptable; rows are only
    // checked as next() reaches them.
    auto reader = TableReader::open(bytes, error);
    if (!reader)
        return false;
    qsizetype count = 0;
    while (reader->next())
        ++count;
    if (rows)
        *rows = count;
    *error = reader->error();
    // next() returning false means either the end or a failure, so only an empty reader error
    // counts as success.
    return error->isEmpty();
}

} // namespace

// Each private slot is one QtTest case; a slot with a _data partner runs once per row that partner
// adds.
class TablePacketTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTripsEveryTypeAndNull();
    void writerRefusesCellsThatDoNotFit_data();
    void writerRefusesCellsThatDoNotFit();
    void readsRowsBeforeColumnsAndIgnoresUnknownKeys();
    void readsIndefiniteLengthsAndShortDoubles();
    void readsEveryFloatWidth_data();
    void readsEveryFloatWidth();
    void stepsOverUnknownValues_data();
    void stepsOverUnknownValues();
    void refusesNestingTooDeep();
    void checksTextIsUtf8_data();
    void checksTextIsUtf8();
    void refusesMalformedTables_data();
    void refusesMalformedTables();
    void survivesEveryTruncation();
    void survivesCorruptedBytes();
};

void TablePacketTest::roundTripsEveryTypeAndNull()
{
    // Three rows: extreme integers with non-ASCII text and a blob containing a zero byte, the
    // opposite extremes with empty text and blob, and a row of all nulls.
    TableWriter writer(everyType());
    const QDateTime when(QDate(2024, 3, 15), QTime(12, 0));
    QVERIFY(writer.addRow({std::numeric_limits<qint32>::min(), std::numeric_limits<qlonglong>::max(), 1234.5, true,
                           u"Fren balatası ÇĞİÖŞÜ"_s, when, QByteArray("\x00\xff", 2)}));
    QVERIFY(writer.addRow({std::numeric_limits<qint32>::max(), std::numeric_limits<qlonglong>::min(), -0.25, false,
                           QString(), QDate(1899, 12, 30), QByteArray()}));
    QVERIFY(writer.addRow({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}));
    QCOMPARE(writer.rowCount(), 3);
    // finish() yields the encoded packet; rowCount already counts the three accepted rows before
    // it.
    const QByteArray bytes = writer.finish();

    QString error;
    auto reader = TableReader::open(bytes, &error);
    QVERIFY2(reader, qPrintable(error));
    QCOMPARE(reader->fields(), everyType());

    QVERIFY(reader->next());
    QCOMPARE(reader->value(0), QVariant(std::numeric_limits<qint32>::min()));
    // Type ids are checked too, so an int32 column must come back as Int and an int64 column as
    // LongLong, not just as equal numbers.
    QCOMPARE(reader->value(0).typeId(), QMetaType::Int);
    QCOMPARE(reader->value(1), QVariant(std::numeric_limits<qlonglong>::max()));
    QCOMPARE(reader->value(1).typeId(), QMetaType::LongLong);
    QCOMPARE(reader->value(2), QVariant(1234.5));
    QCOMPARE(reader->value(3), QVariant(true));
    QCOMPARE(reader->value(4), QVariant(u"Fren balatası ÇĞİÖŞÜ"_s));
    // DateTime cells come back as a double day number rather than a QDateTime, so
    // DayNumber::toDateTime is needed to compare with the written value.
    QCOMPARE(reader->value(5).typeId(), QMetaType::Double);
    QCOMPARE(DayNumber::toDateTime(reader->value(5).toDouble()), when);
    QCOMPARE(reader->value(6), QVariant(QByteArray("\x00\xff", 2)));
    // An index past the seven columns yields a null QVariant instead of failing.
    QVERIFY(reader->value(99).isNull());

    QVERIFY(reader->next());
    QCOMPARE(reader->value(0), QVariant(std::numeric_limits<qint32>::max()));
    QCOMPARE(reader->value(1), QVariant(std::numeric_limits<qlonglong>::min()));
    QCOMPARE(reader->value(4), QVariant(QString()));
    // The date written in the second row is DayNumber's day zero, so it reads back as exactly 0.0.
    QCOMPARE(reader->value(5), QVariant(0.0));

    QVERIFY(reader->next());
    // A null QVariant written into any column type is stored as null and read back as null.
    for (int i = 0; i < 7; ++i)
        QVERIFY(reader->value(i).isNull());

    // After the last row next() keeps returning false and leaves no error; a reader that failed
    // instead would set one.
    QVERIFY(!reader->next());
    QVERIFY2(reader->error().isEmpty(), qPrintable(reader->error()));
    QVERIFY(!reader->next());
}

void TablePacketTest::writerRefusesCellsThatDoNotFit_data()
{
    QTest::addColumn<QVariantList>("cells");
    // A row the writer accepts; the DateTime column takes a plain double (4.0) as a day number,
    // and each case below changes a single cell.
    const QVariantList good{1, 2LL, 3.0, true, u"x"_s, 4.0, QByteArray("b")};
    auto with = [&](int i, const QVariant &v) {
        QVariantList cells = good;
        cells[i] = v;
        return cells;
    };
    QTest::newRow("too few cells") << QVariantList{1, 2LL};
    QTest::newRow("too many cells") << (QVariantList(good) << 5);
    // 2147483648 is one past the int32 maximum and the next row is one below its minimum, so both
    // bounds are checked exactly.
    QTest::newRow("int32 overflow") << with(0, 2147483648LL);
    QTest::newRow("int32 underflow") << with(0, -2147483649LL);
    QTest::newRow("text in int32") << with(0, u"12"_s);
    QTest::newRow("double in int64") << with(1, 2.5);
    // An unsigned 64-bit maximum does not fit a signed int64 column and must be refused rather
    // than wrapped.
    QTest::newRow("uint64 beyond int64") << with(1, QVariant(std::numeric_limits<qulonglong>::max()));
    // Text holding a comma decimal is not parsed as a number; only numeric variants fit a Double
    // column.
    QTest::newRow("text in double") << with(2, u"3,5"_s);
    // Integers are not taken as booleans, even 1.
    QTest::newRow("int in bool") << with(3, 1);
    QTest::newRow("int in text") << with(4, 7);
    QTest::newRow("text in blob") << with(6, u"b"_s);
    QTest::newRow("date in double") << with(2, QDate(2020, 1, 1));
    // A default QDateTime is invalid and has no day number, so the DateTime column refuses it.
    QTest::newRow("invalid date") << with(5, QDateTime());
}

void TablePacketTest::writerRefusesCellsThatDoNotFit()
{
    QFETCH(QVariantList, cells);
    TableWriter writer(everyType());
    QVERIFY(!writer.addRow(cells));
    QVERIFY(!writer.error().isEmpty());
    // A refused row is not counted.
    QCOMPARE(writer.rowCount(), 0);
    // A refused row leaves the table whole.
    QVERIFY(writer.addRow({1, 2LL, 3.0, true, u"x"_s, 4.0, QByteArray("b")}));
    QString error;
    qsizetype rows = 0;
    QVERIFY2(readAll(writer.finish(), &error, &rows), qPrintable(error));
    QCOMPARE(rows, 1);
}

void TablePacketTest::readsRowsBeforeColumnsAndIgnoresUnknownKeys()
{
    // Rows are inserted before columns and an unknown "note" key sits between, so the reader
    // cannot rely on columns arriving first.
    QCborMap map;
    map.insert(u"rows"_s, QCborArray{QCborArray{1, u"bir"_s}, QCborArray{2, QCborValue(nullptr)}});
    map.insert(u"note"_s, u"extra"_s);
    map.insert(u"columns"_s, twoColumns());
    QByteArray bytes = QCborValue(map).toCbor();
    // QCborMap keeps insertion order, so "rows" really is first on the wire.
    QVERIFY(bytes.indexOf("rows") < bytes.indexOf("columns"));

    QString error;
    auto reader = TableReader::open(bytes, &error);
    QVERIFY2(reader, qPrintable(error));
    QVERIFY(reader->next());
    QCOMPARE(reader->row(), (QVariantList{1, u"bir"_s}));
    QVERIFY(reader->next());
    QCOMPARE(reader->value(0), QVariant(2));
    // A CBOR null in a text column reads as a null QVariant.
    QVERIFY(reader->value(1).isNull());
    QVERIFY(!reader->next());
    QVERIFY(reader->error().isEmpty());
}

void TablePacketTest::readsIndefiniteLengthsAndShortDoubles()
{
    // {"columns": [..], "rows": [_ [_ 1, 1.5 (half float)]]} with indefinite-length containers.
    QByteArray bytes =
        QCborValue(QCborMap{{u"columns"_s, QCborArray{column(u"A"_s, u"int64"_s, 0), column(u"B"_s, u"double"_s, 0)}}})
            .toCbor();
    // The encoded one-pair map gets a two-pair header, so the "rows" key and value appended next
    // are read as the map's second pair.
    bytes[0] = char(0xa2); // the map now has two pairs
    bytes += QCborValue(u"rows"_s).toCbor();
    bytes += QByteArray::fromHex("9f"
                                 "9f"
                                 "01"
                                 "f93e00"
                                 "ff"
                                 "9f"
                                 "20"
                                 "02"
                                 "ff"
                                 "ff");
    QString error;
    auto reader = TableReader::open(bytes, &error);
    QVERIFY2(reader, qPrintable(error));
    QVERIFY(reader->next());
    // Both int64 cells read as qlonglong and the short float as a double.
    QCOMPARE(reader->row(), (QVariantList{1LL, 1.5}));
    QVERIFY(reader->next());
    QCOMPARE(reader->row(), (QVariantList{-1LL, 2.0}));
    QVERIFY(!reader->next());
    QVERIFY2(reader->error().isEmpty(), qPrintable(reader->error()));
}

void TablePacketTest::readsEveryFloatWidth_data()
{
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("half zero") << QByteArray::fromHex("f90000");
    QTest::newRow("half minus zero") << QByteArray::fromHex("f98000");
    QTest::newRow("half smallest subnormal") << QByteArray::fromHex("f90001");
    QTest::newRow("half largest subnormal") << QByteArray::fromHex("f903ff");
    QTest::newRow("half smallest normal") << QByteArray::fromHex("f90400");
    QTest::newRow("half one") << QByteArray::fromHex("f93c00");
    QTest::newRow("half 12.5") << QByteArray::fromHex("f94a40");
    QTest::newRow("half largest") << QByteArray::fromHex("f97bff");
    QTest::newRow("half minus two") << QByteArray::fromHex("f9c000");
    QTest::newRow("half infinity") << QByteArray::fromHex("f97c00");
    QTest::newRow("half minus infinity") << QByteArray::fromHex("f9fc00");
    QTest::newRow("half NaN") << QByteArray::fromHex("f97e00");
    QTest::newRow("single 100000.5") << QByteArray::fromHex("fa47c35040");
    QTest::newRow("single minus subnormal") << QByteArray::fromHex("fa80000001");
    QTest::newRow("double 0.1") << QByteArray::fromHex("fb3fb999999999999a");
    QTest::newRow("double minus largest") << QByteArray::fromHex("fbffefffffffffffff");
}

// Every width of float a writer may choose reads as the value CBOR gives it, in a row and in a table.
void TablePacketTest::readsEveryFloatWidth()
{
    QFETCH(QByteArray, encoded);
    // Qt's own CBOR decoder gives the reference value for each encoding.
    const double expected = QCborValue::fromCbor(encoded).toDouble();
    // The single cell is the integer 0, which CBOR encodes as the one byte 0x00 and which is the
    // last byte of the packet, so lastIndexOf finds exactly that cell to swap for the encoded
    // float.
    QByteArray bytes = table(QCborArray{column(u"F"_s, u"double"_s, 0)}, QCborArray{QCborArray{0}});
    const qsizetype cell = bytes.lastIndexOf('\x00');
    bytes.replace(cell, 1, encoded);
    // NaN never compares equal, so it is matched with isnan; == treats 0.0 and -0.0 as equal, so
    // signbit is compared as well to catch a lost minus zero.
    const auto same = [expected](double value) {
        return std::isnan(expected) ? std::isnan(value)
                                    : value == expected && std::signbit(value) == std::signbit(expected);
    };

    QString error;
    auto reader = TableReader::open(bytes, &error);
    QVERIFY2(reader, qPrintable(error));
    QVERIFY2(reader->next(), qPrintable(reader->error()));
    QVERIFY2(same(reader->row().at(0).toDouble()), qPrintable(QString::number(reader->row().at(0).toDouble())));
    QVERIFY(!reader->next());
    QVERIFY2(reader->error().isEmpty(), qPrintable(reader->error()));

    // The same bytes must also load through MemoryTable, which gives the same value by column
    // name.
    MemoryTable loaded;
    QVERIFY(loaded.loadPacket(bytes));
    QCOMPARE(loaded.rowCount(), 1);
    QVERIFY(same(loaded.value(0, u"F"_s).toDouble()));
}

void TablePacketTest::stepsOverUnknownValues_data()
{
    QTest::addColumn<QByteArray>("unknown");
    QTest::newRow("tagged date") << QByteArray::fromHex("c11a514b67b0");
    QTest::newRow("text in chunks") << QByteArray::fromHex("7f"
                                                           "6261c3"
                                                           "62a7ff"
                                                           "ff");
    QTest::newRow("nested map and array") << QCborValue(QCborMap{{1, QCborArray{1.5, u"x"_s, QCborMap{}}}}).toCbor();
    QTest::newRow("indefinite map") << QByteArray::fromHex("bf"
                                                           "61"
                                                           "6b"
                                                           "9f01ff"
                                                           "ff");
    QTest::newRow("single float") << QByteArray::fromHex("fa3fc00000");
    QTest::newRow("undefined") << QByteArray::fromHex("f7");
}

void TablePacketTest::stepsOverUnknownValues()
{
    QFETCH(QByteArray, unknown);
    // {"extra": <unknown>, "columns": [A int64], "rows": [[7]]}
    QByteArray bytes = QByteArray::fromHex("a3") + QCborValue(u"extra"_s).toCbor() + unknown;
    bytes += QCborValue(u"columns"_s).toCbor() + QCborValue(QCborArray{column(u"A"_s, u"int64"_s, 0)}).toCbor();
    bytes += QCborValue(u"rows"_s).toCbor() + QCborValue(QCborArray{QCborArray{7}}).toCbor();
    QString error;
    qsizetype rows = 0;
    QVERIFY2(readAll(bytes, &error, &rows), qPrintable(error));
    QCOMPARE(rows, 1);
}

void TablePacketTest::refusesNestingTooDeep()
{
    // An unknown value nested a hundred thousand arrays deep must be refused, not followed down
    // the stack.
    constexpr int depth = 100000;
    // Each 0x81 opens a one-element array, so the value is 100000 arrays deep with a zero at the
    // bottom.
    QByteArray bytes = QByteArray::fromHex("a3") + QCborValue(u"extra"_s).toCbor() + QByteArray(depth, char(0x81)) +
                       QByteArray::fromHex("00");
    bytes += QCborValue(u"columns"_s).toCbor() + QCborValue(QCborArray{column(u"A"_s, u"int64"_s, 0)}).toCbor();
    // Rows are empty, so the only thing that can fail is the nesting under "extra".
    bytes += QCborValue(u"rows"_s).toCbor() + QCborValue(QCborArray{}).toCbor();
    QString error;
    QVERIFY(!readAll(bytes, &error));
    QVERIFY(error.startsWith(u"table: "_s));
}

void TablePacketTest::checksTextIsUtf8_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ascii past eight bytes") << QByteArray("Fren balatasi on takim") << true;
    QTest::newRow("turkish letters") << QString(u"ığüşöç ÇĞ"_s).toUtf8() << true;
    QTest::newRow("three and four bytes") << QByteArray::fromHex("e282ac"
                                                                 "f09f9a97"
                                                                 "41")
                                          << true;
    QTest::newRow("highest code point") << QByteArray::fromHex("f48fbfbf") << true;
    QTest::newRow("stray continuation") << QByteArray::fromHex("4180") << false;
    QTest::newRow("overlong two bytes") << QByteArray::fromHex("c0af") << false;
    QTest::newRow("overlong three bytes") << QByteArray::fromHex("e080af") << false;
    QTest::newRow("overlong four bytes") << QByteArray::fromHex("f08082af") << false;
    QTest::newRow("surrogate") << QByteArray::fromHex("eda080") << false;
    QTest::newRow("beyond U+10FFFF") << QByteArray::fromHex("f4908080") << false;
    QTest::newRow("cut after eight ascii") << QByteArray("abcdefgh") + QByteArray::fromHex("c3") << false;
    QTest::newRow("lead byte f5") << QByteArray::fromHex("f5808080") << false;
}

void TablePacketTest::checksTextIsUtf8()
{
    QFETCH(QByteArray, utf8);
    QFETCH(bool, valid);
    // A table with one text column of size 40 and no rows, used as the base for each sample.
    QByteArray bytes = table(QCborArray{column(u"A"_s, u"text"_s, 40)}, QCborArray{});
    // Drops the trailing empty rows array so a hand-written rows array can take its place.
    bytes.chop(1);
    // Text length goes in the CBOR short form 0x60 + n, which holds lengths up to 23 only, so
    // every sample here stays shorter than 24 bytes.
    bytes += QByteArray::fromHex("8181") + char(0x60 + utf8.size()) + utf8; // [[text]]
    QString error;
    qsizetype rows = 0;
    // readAll fails exactly when the sample is not valid UTF-8.
    QCOMPARE(readAll(bytes, &error, &rows), valid);
    // The column store takes the same path as the value reader.
    auto reader = TableReader::open(bytes);
    QVERIFY(reader);
    QString loadError;
    // fromReader gives a null result for invalid text and a non-null one for valid text.
    QCOMPARE(TableContents::fromReader(*reader, &loadError).isNull(), !valid);
}

void TablePacketTest::refusesMalformedTables_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QCborArray cols = twoColumns();
    const QCborArray okRow{1, u"a"_s};

    // Empty input, input that is not CBOR, and a top level that is an array or an integer must all
    // be refused before any row is read.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbage") << QByteArray("not cbor at all");
    QTest::newRow("array") << QCborValue(QCborArray{cols, QCborArray{}}).toCbor();
    QTest::newRow("integer") << QCborValue(5).toCbor();
    QTest::newRow("no columns") << QCborValue(QCborMap{{u"rows"_s, QCborArray{}}}).toCbor();
    QTest::newRow("no rows") << QCborValue(QCborMap{{u"columns"_s, cols}}).toCbor();
    QTest::newRow("columns not array") << table(u"A"_s, QCborArray{});
    QTest::newRow("rows not array") << table(cols, QCborMap{});
    QTest::newRow("column not map") << table(QCborArray{u"A"_s}, QCborArray{});
    QTest::newRow("column without size") << table(QCborArray{QCborMap{{u"name"_s, u"A"_s}, {u"type"_s, u"int32"_s}}},
                                                  QCborArray{});
    QTest::newRow("column without name") << table(QCborArray{QCborMap{{u"type"_s, u"int32"_s}, {u"size"_s, 0}}},
                                                  QCborArray{});
    QTest::newRow("empty column name") << table(QCborArray{column(QString(), u"int32"_s, 0)}, QCborArray{});
    QTest::newRow("unknown type") << table(QCborArray{column(u"A"_s, u"money"_s, 0)}, QCborArray{});
    // Negative sizes and sizes as large as 2^40 are refused, as is a size given as text.
    QTest::newRow("negative size") << table(QCborArray{column(u"A"_s, u"text"_s, -1)}, QCborArray{});
    QTest::newRow("huge size") << table(QCborArray{column(u"A"_s, u"text"_s, 1LL << 40)}, QCborArray{});
    QTest::newRow("size as text") << table(
        QCborArray{QCborMap{{u"name"_s, u"A"_s}, {u"type"_s, u"text"_s}, {u"size"_s, u"10"_s}}}, QCborArray{});
    // The two names differ only in case and still count as duplicates.
    QTest::newRow("duplicate column names")
        << table(QCborArray{column(u"ADI"_s, u"text"_s, 1), column(u"adi"_s, u"text"_s, 1)}, QCborArray{});
    QTest::newRow("row not array") << table(cols, QCborArray{QCborMap{}});
    // The first row is fine and the second too short, so a refusal can come after rows were
    // already returned.
    QTest::newRow("row too short") << table(cols, QCborArray{okRow, QCborArray{1}});
    QTest::newRow("row too long") << table(cols, QCborArray{QCborArray{1, u"a"_s, 2}});
    QTest::newRow("empty row") << table(cols, QCborArray{QCborArray{}});
    QTest::newRow("int32 overflow") << table(cols, QCborArray{QCborArray{2147483648LL, u"a"_s}});
    QTest::newRow("int32 underflow") << table(cols, QCborArray{QCborArray{-2147483649LL, u"a"_s}});
    QTest::newRow("double in int32") << table(cols, QCborArray{QCborArray{1.5, u"a"_s}});
    QTest::newRow("text in int32") << table(cols, QCborArray{QCborArray{u"1"_s, u"a"_s}});
    QTest::newRow("int in text") << table(cols, QCborArray{QCborArray{1, 2}});
    QTest::newRow("bytes in text") << table(cols, QCborArray{QCborArray{1, QByteArray("a")}});
    QTest::newRow("int in bool") << table(QCborArray{column(u"S"_s, u"bool"_s, 0)}, QCborArray{QCborArray{1}});
    QTest::newRow("text in double") << table(QCborArray{column(u"F"_s, u"double"_s, 0)},
                                             QCborArray{QCborArray{u"1,5"_s}});
    QTest::newRow("text in blob") << table(QCborArray{column(u"R"_s, u"blob"_s, 0)}, QCborArray{QCborArray{u"x"_s}});
    // A CBOR simple value is not an integer even though its number is 0.
    QTest::newRow("simple value in int64")
        << table(QCborArray{column(u"B"_s, u"int64"_s, 0)}, QCborArray{QCborArray{QCborValue(QCborSimpleType(0))}});
    {
        QByteArray bytes = table(QCborArray{column(u"B"_s, u"int64"_s, 0)}, QCborArray{});
        // Removes the empty rows array so the hand-encoded rows that follow replace it.
        bytes.chop(1);
        bytes += QByteArray::fromHex("81"
                                     "81"
                                     "1bffffffffffffffff"); // [[2^64 - 1]]
        QTest::newRow("int64 overflow") << bytes;
    }
    {
        QByteArray bytes = table(cols, QCborArray{});
        bytes.chop(1);
        bytes += QByteArray::fromHex("81"
                                     "82"
                                     "01"
                                     "7b7fffffffffffffff"); // a text claiming 2^63 bytes
        QTest::newRow("huge text length") << bytes;
    }
    {
        QByteArray bytes = table(cols, QCborArray{});
        bytes.chop(1);
        // The declared row count is far beyond the bytes present, so the reader has to refuse
        // rather than trust the length.
        bytes += QByteArray::fromHex("9b7fffffffffffffff"
                                     "8201"
                                     "6161"); // a row array claiming 2^63 rows
        QTest::newRow("huge row count") << bytes;
    }
    {
        QCborMap twice{{u"columns"_s, cols}, {u"rows"_s, QCborArray{}}};
        QByteArray bytes = QCborValue(twice).toCbor();
        // The header now declares three pairs, so a second "rows" key is read inside the map.
        bytes[0] = char(0xa3);
        bytes += QCborValue(u"rows"_s).toCbor() + QCborValue(QCborArray{}).toCbor();
        QTest::newRow("rows twice") << bytes;
    }
    // A break byte after a complete table is extra data and refused.
    QTest::newRow("trailing break") << table(cols, QCborArray{okRow}) + QByteArray::fromHex("ff");
}

void TablePacketTest::refusesMalformedTables()
{
    QFETCH(QByteArray, bytes);
    QString error;
    QVERIFY(!readAll(bytes, &error));
    QVERIFY(error.startsWith(u"table: "_s));
}

void TablePacketTest::survivesEveryTruncation()
{
    TableWriter writer(everyType());
    // Three rows with growing text and blob lengths so truncation points fall inside every kind of
    // cell.
    for (int i = 0; i < 3; ++i)
        QVERIFY(writer.addRow(
            {i, qlonglong(i) << 40, i * 1.5, i % 2 == 0, u"satır %1"_s.arg(i), 45000.5 + i, QByteArray(i, 'x')}));
    const QByteArray bytes = writer.finish();
    QString error;
    QVERIFY2(readAll(bytes, &error), qPrintable(error));
    // Every proper prefix, from zero bytes up to one short of the whole packet, must be refused
    // with a message.
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        QVERIFY2(!readAll(bytes.left(size), &error),
                 qPrintable(u"accepted %1 of %2 bytes"_s.arg(size).arg(bytes.size())));
        QVERIFY(!error.isEmpty());
    }
}

void TablePacketTest::survivesCorruptedBytes()
{
    TableWriter writer(everyType());
    for (int i = 0; i < 5; ++i)
        QVERIFY(writer.addRow({i, qlonglong(i), i * 0.5, true, u"ürün"_s, 45000.0, QByteArray("ab")}));
    const QByteArray bytes = writer.finish();
    // A fixed seed makes every run damage the same bytes, so a failure can be repeated.
    QRandomGenerator random(20240315);
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = bytes;
        // One to three bytes are overwritten per round; a new byte may equal the old one, so some
        // rounds read an undamaged packet.
        const int flips = 1 + random.bounded(3);
        for (int i = 0; i < flips; ++i)
            damaged[random.bounded(int(damaged.size()))] = char(random.bounded(256));
        QString error;
        qsizetype rows = 0;
        // Either the reader refuses the bytes with a reason or they still form a table; never both.
        if (readAll(damaged, &error, &rows))
            QVERIFY(error.isEmpty());
        else
            QVERIFY(!error.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TablePacketTest)
#include "tst_tablepacket.moc"
