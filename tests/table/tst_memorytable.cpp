/*
 * Unit tests for MemoryTable, which loads CBOR packets or copies from a TableReader, and for
 * TableModel, which shows a MemoryTable in place. Most tests start from one packet of four product
 * rows with a column of each field type, read values through the table and then change it, so each
 * expectation follows from the rows built in productPacket. Other tests build their own columns
 * with create, or their own packet bytes, to probe conversions, text decoding and text storage
 * under many rewrites.
 */
#include "platform/table/DayNumber.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/TableModel.h"
#include "platform/table/TablePacket.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Seven columns, one for each field type used here. Only the text column has a size, 30.
QList<FieldDef> productFields()
{
    return {{u"STOK_STOKNO"_s, FieldType::Int32, 0}, {u"BARKOD"_s, FieldType::Text, 30},
            {u"FIYAT"_s, FieldType::Double, 0},      {u"SEC"_s, FieldType::Bool, 0},
            {u"BUYUK"_s, FieldType::Int64, 0},       {u"TARIH"_s, FieldType::DateTime, 0},
            {u"RESIM"_s, FieldType::Blob, 0}};
}

// 101 fills every column, and 102 has nulls in price, big, date and image. 103 has a null barcode
// and SEC and an empty blob, and 104 shares 101's barcode, so barcode lookups and filters meet two
// rows. The DateTime cell is a day number, as the conversion test's 36526.75 shows.
QByteArray productPacket()
{
    TableWriter writer(productFields());
    writer.addRow({101, u"FRN-001"_s, 12.5, true, 1LL << 40, 45000.25, QByteArray("\x89PNG", 4)});
    writer.addRow({102, u"Yağ filtresi ĞÜŞİÖÇ"_s, QVariant(), false, QVariant(), QVariant(), QVariant()});
    writer.addRow({103, QVariant(), 99.99, QVariant(), -5LL, 0.0, QByteArray()});
    writer.addRow({104, u"FRN-001"_s, 7.0, true, 0LL, 1.0, QByteArray()});
    return writer.finish();
}

} // namespace

class MemoryTableTest : public QObject
{
    Q_OBJECT

private slots:
    void loadsEveryTypeAndNullFromPacket();
    void copiesReaderRowsWithNamesAndTypes();
    void failedLoadKeepsPreviousContent();
    void textCellsAsEncodersWriteThem_data();
    void textCellsAsEncodersWriteThem();
    void locatesByFieldValues();
    void filtersAndClearsFilter();
    void emptyAndCloseDiffer();
    void appendAndSetValueConvertOrRefuse_data();
    void appendAndSetValueConvertOrRefuse();
    void rewrittenTextStaysCorrect();
    void cursorWalksFilteredRows();
    void modelServesTableWithoutCopy();
    void modelDetachesDuringLoad();
};

void MemoryTableTest::loadsEveryTypeAndNullFromPacket()
{
    MemoryTable table;
    QVERIFY(!table.isOpen());
    QString error;
    QVERIFY2(table.loadPacket(productPacket(), &error), qPrintable(error));
    QVERIFY(table.isOpen());
    QCOMPARE(table.fields(), productFields());
    QCOMPARE(table.rowCount(), 4);
    // Field names match regardless of case.
    QCOMPARE(table.value(0, u"stok_stokno"_s), QVariant(101));
    QCOMPARE(table.value(0, 1), QVariant(u"FRN-001"_s));
    QCOMPARE(table.value(0, 2), QVariant(12.5));
    QCOMPARE(table.value(0, 3), QVariant(true));
    QCOMPARE(table.value(0, 4), QVariant(qlonglong(1) << 40));
    QCOMPARE(table.value(0, 5), QVariant(45000.25));
    QCOMPARE(table.value(0, 6), QVariant(QByteArray("\x89PNG", 4)));
    QCOMPARE(table.value(1, 1), QVariant(u"Yağ filtresi ĞÜŞİÖÇ"_s));
    for (int field : {2, 4, 5, 6}) {
        QVERIFY(table.isNull(1, field));
        QVERIFY(table.value(1, field).isNull());
    }
    QVERIFY(table.isNull(2, 1));
    QVERIFY(!table.isNull(2, 2));
    QCOMPARE(table.value(2, 4), QVariant(-5LL));
    QCOMPARE(table.value(2, 6), QVariant(QByteArray()));
    // A row or field name that does not exist reads back as null rather than failing.
    QVERIFY(table.value(9, 0).isNull());
    QVERIFY(table.value(0, u"YOK"_s).isNull());
}

void MemoryTableTest::copiesReaderRowsWithNamesAndTypes()
{
    auto reader = TableReader::open(productPacket());
    QVERIFY(reader);
    QVERIFY(reader->next()); // a row already read is not copied
    MemoryTable table;
    QString error;
    // copyFrom starts at the reader's current position, so only rows 102 to 104 arrive.
    QVERIFY2(table.copyFrom(*reader, &error), qPrintable(error));
    QCOMPARE(table.fields(), productFields());
    QCOMPARE(table.rowCount(), 3);
    QCOMPARE(table.value(0, 0), QVariant(102));
}

void MemoryTableTest::failedLoadKeepsPreviousContent()
{
    MemoryTable table;
    QVERIFY(table.loadPacket(productPacket()));
    QByteArray broken = productPacket();
    // Cutting three bytes off the end leaves the packet incomplete.
    broken.chop(3);
    QString error;
    QSignalSpy resets(&table, &MemoryTable::resetDone);
    QVERIFY(!table.loadPacket(broken, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!table.loadPacket(QByteArray("nonsense"), &error));
    // Neither failed load touches the table: no resetDone, and the four old rows stay.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(table.value(3, 0), QVariant(104));
}

void MemoryTableTest::textCellsAsEncodersWriteThem_data()
{
    // One text column, one row; the cell's CBOR bytes as an encoder may write them.
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray::fromHex("63616263") << true << u"abc"_s;
    // left(12) keeps the first twelve UTF-8 bytes, which are the six capitals at two bytes each,
    // so only they reach the cell.
    QTest::newRow("Turkish letters") << QByteArray("\x6c") + u"ŞİĞÜÖÇışğüöç"_s.toUtf8().left(12) << true << u"ŞİĞÜÖÇ"_s;
    QTest::newRow("in chunks") << QByteArray::fromHex("7f62c59f61616169ff") << true << u"şai"_s;
    QTest::newRow("empty") << QByteArray::fromHex("60") << true << QString();
    QTest::newRow("stray continuation byte") << QByteArray::fromHex("6161bf") << false << QString();
    QTest::newRow("overlong slash") << QByteArray::fromHex("62c0af") << false << QString();
    QTest::newRow("surrogate") << QByteArray::fromHex("63eda080") << false << QString();
    QTest::newRow("cut in a letter") << QByteArray::fromHex("61c5") << false << QString();
    QTest::newRow("bytes, not text") << QByteArray::fromHex("43616263") << false << QString();
}

void MemoryTableTest::textCellsAsEncodersWriteThem()
{
    QFETCH(QByteArray, cell);
    QFETCH(bool, loads);
    QFETCH(QString, text);
    // {"columns":[{"name":"ADI","type":"text","size":10}],"rows":[[cell]]}
    const QByteArray packet = QByteArray::fromHex("a267636f6c756d6e7381a3646e616d65634144496474797065647465787464"
                                                  "73697a650a64726f77738181") +
                              cell;
    MemoryTable table;
    QString error;
    QCOMPARE(table.loadPacket(packet, &error), loads);
    // A refused packet must say why; there is nothing further to check.
    if (!loads) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(table.rowCount(), 1);
    QCOMPARE(table.value(0, 0).toString(), text);
}

void MemoryTableTest::locatesByFieldValues()
{
    MemoryTable table;
    QVERIFY(table.loadPacket(productPacket()));
    // A successful locate returns the row and also makes it current, which fieldValue then reads.
    QCOMPARE(table.locate(u"STOK_STOKNO"_s, 103), 2);
    QCOMPARE(table.currentRow(), 2);
    QCOMPARE(table.fieldValue(u"FIYAT"_s), QVariant(99.99));
    QCOMPARE(table.locate(u"STOK_STOKNO"_s, u"104"_s), 3); // as the screens pass text from edits
    // With several fields, every one must match. FRN-001 with SEC true hits 101 first, while
    // FRN-001 with price 7.0 skips 101 (12.5) and lands on 104.
    QCOMPARE(table.locate({u"BARKOD"_s, u"SEC"_s}, {u"FRN-001"_s, true}), 0);
    QCOMPARE(table.locate({u"BARKOD"_s, u"FIYAT"_s}, {u"FRN-001"_s, 7.0}), 3);
    QCOMPARE(table.locate(u"BARKOD"_s, QVariant()), 2); // null matches null
    QCOMPARE(table.locate(u"STOK_STOKNO"_s, 999), -1);
    QCOMPARE(table.currentRow(), 2); // a failed locate does not move
    QCOMPARE(table.locate(u"YOK"_s, 1), -1);
    // An unknown field and a value that cannot convert to the column's type both just find
    // nothing.
    QCOMPARE(table.locate(u"FIYAT"_s, u"abc"_s), -1);
}

void MemoryTableTest::filtersAndClearsFilter()
{
    MemoryTable table;
    QVERIFY(table.loadPacket(productPacket()));
    table.setFilter(u"BARKOD"_s, u"FRN-001"_s);
    QVERIFY(table.isFiltered());
    // While filtered, row numbers count only visible rows. recordNumber maps visible row 1 back to
    // underlying row 3, and locate ignores hidden rows such as 102.
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.value(1, 0), QVariant(104));
    QCOMPARE(table.recordNumber(1), 3);
    QCOMPARE(table.locate(u"STOK_STOKNO"_s, 102), -1);

    // A predicate filter replaces the value filter rather than adding to it. Prices above 10 keep
    // 101 (12.5) and 103 (99.99), while 102's null price reads as 0.
    table.setFilter([](const MemoryTable &t, int row) { return t.value(row, u"FIYAT"_s).toDouble() > 10; });
    QCOMPARE(table.rowCount(), 2);
    QCOMPARE(table.value(0, 0), QVariant(101));
    QCOMPARE(table.value(1, 0), QVariant(103));

    // A reload keeps the filter, as the table's own property.
    QVERIFY(table.loadPacket(productPacket()));
    QCOMPARE(table.rowCount(), 2);

    table.clearFilter();
    QVERIFY(!table.isFiltered());
    QCOMPARE(table.rowCount(), 4);
}

void MemoryTableTest::emptyAndCloseDiffer()
{
    MemoryTable table;
    QVERIFY(table.loadPacket(productPacket()));
    table.setDisplayFormat(2, u"#,###,##0.00"_s);
    // empty removes rows only. Columns and their display formats survive, and the cursor stands at
    // the end of no rows.
    table.empty();
    QVERIFY(table.isOpen());
    QCOMPARE(table.rowCount(), 0);
    QCOMPARE(table.fieldCount(), 7);
    QCOMPARE(table.displayFormat(2), u"#,###,##0.00"_s);
    QVERIFY(table.atEnd());
    // close drops the columns as well, so a later append has nothing to fit and fails.
    table.close();
    QVERIFY(!table.isOpen());
    QCOMPARE(table.fieldCount(), 0);
    QVERIFY(!table.appendRow({1}));
}

void MemoryTableTest::appendAndSetValueConvertOrRefuse_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QVariant>("stored");
    // Each row puts value into one column of an otherwise valid row. fits says whether the table
    // accepts it, and stored says what the cell then holds.
    QTest::newRow("int from text") << 0 << QVariant(u" 42 "_s) << true << QVariant(42);
    QTest::newRow("int from whole double") << 0 << QVariant(7.0) << true << QVariant(7);
    QTest::newRow("int from fraction") << 0 << QVariant(7.5) << false << QVariant();
    QTest::newRow("int32 overflow") << 0 << QVariant(1LL << 33) << false << QVariant();
    QTest::newRow("int from words") << 0 << QVariant(u"kırk"_s) << false << QVariant();
    QTest::newRow("text from number") << 1 << QVariant(12) << true << QVariant(u"12"_s);
    QTest::newRow("double from int") << 2 << QVariant(3) << true << QVariant(3.0);
    // Text is not read with a comma as the decimal separator, so 3,5 is refused.
    QTest::newRow("double from text") << 2 << QVariant(u"3,5"_s) << false << QVariant();
    QTest::newRow("bool from 1") << 3 << QVariant(1) << true << QVariant(true);
    QTest::newRow("bool from 2") << 3 << QVariant(2) << false << QVariant();
    // 18:00 is 0.75 of a day, added to the whole day number of the date.
    QTest::newRow("datetime from QDateTime")
        << 5 << QVariant(QDateTime(QDate(2000, 1, 1), QTime(18, 0))) << true << QVariant(36526.75);
    QTest::newRow("blob from text") << 6 << QVariant(u"x"_s) << false << QVariant();
    QTest::newRow("null") << 2 << QVariant() << true << QVariant();
}

void MemoryTableTest::appendAndSetValueConvertOrRefuse()
{
    QFETCH(int, field);
    QFETCH(QVariant, value);
    QFETCH(bool, fits);
    QFETCH(QVariant, stored);

    MemoryTable table;
    table.create(productFields());
    QVariantList cells{1, u"a"_s, 1.0, false, 1LL, 1.0, QByteArray()};
    cells[field] = value;
    QString error;
    // A refused row is not appended at all, and the reason lands in error.
    QCOMPARE(table.appendRow(cells, &error), fits);
    QCOMPARE(table.rowCount(), fits ? 1 : 0);
    if (fits)
        QCOMPARE(table.value(0, field), stored);
    else
        QVERIFY(!error.isEmpty());

    // A second, valid row lets setValue be tried on the same field. Its index is taken after the
    // append because the first append may or may not have added a row.
    QVERIFY(table.appendRow({1, u"a"_s, 1.0, false, 1LL, 1.0, QByteArray()}));
    const int row = table.rowCount() - 1;
    const QVariant before = table.value(row, field);
    QCOMPARE(table.setValue(row, field, value), fits);
    // A refused setValue leaves the old cell untouched.
    QCOMPARE(table.value(row, field), fits ? stored : before);
}

void MemoryTableTest::rewrittenTextStaysCorrect()
{
    // The statement rewrites its side marker on every row; longer and shorter texts and many
    // rounds must leave every cell right.
    MemoryTable table;
    // The declared text size of 1 does not cap the length: cells of up to ten letters are written
    // and read back.
    table.create({{u"D"_s, FieldType::Text, 1}, {u"N"_s, FieldType::Int32, 0}});
    for (int i = 0; i < 2000; ++i)
        QVERIFY(table.appendRow({u"x"_s.repeated(i % 7), i}));
    for (int round = 0; round < 30; ++round) {
        for (int i = 0; i < table.rowCount(); ++i)
            QVERIFY(table.setValue(i, 0, u"ç"_s.repeated((i + round) % 11)));
    }
    // After round 29, the last one, row i holds (i + 29) % 11 letters; for example, row 3 holds 32
    // % 11 = 10.
    for (int i = 0; i < table.rowCount(); ++i) {
        QCOMPARE(table.value(i, 0).toString(), u"ç"_s.repeated((i + 29) % 11));
        QCOMPARE(table.value(i, 1), QVariant(i));
    }
    // Thirty rounds of rewrites would leave about 700 kB of dead text if it were never reclaimed.
    QVERIFY(table.storageBytes() < 250000);

    // Rows appended after rewrites, the last row's included, keep their own text and leave the
    // rewritten ones alone; a null text reads back as null.
    const int before = table.rowCount();
    QVERIFY(table.setValue(before - 1, 0, u"son satır"_s));
    QVERIFY(table.appendRow({u"yeni"_s, -1}));
    QVERIFY(table.appendRow({QVariant(), -2}));
    QVERIFY(table.setValue(0, 0, QString()));
    QCOMPARE(table.value(before - 1, 0).toString(), u"son satır"_s);
    QCOMPARE(table.value(before, 0).toString(), u"yeni"_s);
    QVERIFY(table.isNull(before + 1, 0));
    QCOMPARE(table.value(0, 0).toString(), QString());
    // The appended row is found by its own text, and row 1 still holds its last rewritten value.
    QCOMPARE(table.locate(u"D"_s, u"yeni"_s), before);
    QCOMPARE(table.value(1, 0).toString(), u"ç"_s.repeated((1 + 29) % 11));
}

void MemoryTableTest::cursorWalksFilteredRows()
{
    MemoryTable table;
    QVERIFY(table.loadPacket(productPacket()));
    table.setFilter(u"SEC"_s, true);
    QList<int> seen;
    // first, next and atEnd move over visible rows only. SEC true keeps 101 and 104, and 103's
    // null SEC does not count as true.
    for (table.first(); !table.atEnd(); table.next())
        seen.append(table.fieldValue(u"STOK_STOKNO"_s).toInt());
    QCOMPARE(seen, (QList<int>{101, 104}));
}

void MemoryTableTest::modelServesTableWithoutCopy()
{
    MemoryTable table;
    TableModel model;
    // The tester checks each model change against Qt's item model rules and fails the test on a
    // breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The model reads the attached table in place, so loading the table afterwards is enough for
    // the model to show four rows.
    model.attach(&table);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(table.loadPacket(productPacket()));
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 7);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"BARKOD"_s);

    table.setDisplayFormat(2, u"#,###,##0.00"_s);
    // In the Turkish locale the pattern gives dot grouping and comma decimals, so 12.5 shows as
    // 12,50 and later 1234.5 as 1.234,50. RawValueRole keeps the double.
    QCOMPARE(model.index(0, 2).data().toString(), u"12,50"_s);
    QCOMPARE(model.index(0, 2).data(TableModel::RawValueRole), QVariant(12.5));
    QVERIFY(model.index(1, 2).data().toString().isEmpty());
    // Bool columns answer CheckStateRole, with false giving Unchecked; other columns give no check
    // state.
    QCOMPARE(model.index(0, 3).data(Qt::CheckStateRole), QVariant(Qt::Checked));
    QCOMPARE(model.index(1, 3).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
    QVERIFY(model.index(0, 1).data(Qt::CheckStateRole).isNull());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(table.setValue(0, 2, 1234.5));
    // One setValue yields exactly one dataChanged.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(model.index(0, 2).data().toString(), u"1.234,50"_s);

    QVERIFY(table.appendRow({105, u"YENİ"_s, 1.0, false, 1LL, 1.0, QByteArray()}));
    QCOMPARE(model.rowCount(), 5);
    // Filter, empty and close show through at once. SEC true leaves 101 and 104 of the five rows,
    // since 105 was appended with false.
    table.setFilter(u"SEC"_s, true);
    QCOMPARE(model.rowCount(), 2);
    table.empty();
    QCOMPARE(model.rowCount(), 0);
    table.close();
    QCOMPARE(model.columnCount(), 0);
}

void MemoryTableTest::modelDetachesDuringLoad()
{
    auto table = std::make_unique<MemoryTable>();
    TableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.attach(table.get());
    QVERIFY(table->loadPacket(productPacket()));
    // A detached model shows nothing and ignores the table, so the empty and append below raise no
    // modelReset.
    model.detach();
    QCOMPARE(model.rowCount(), 0);

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    table->empty();
    QVERIFY(table->appendRow({1, u"a"_s, 1.0, false, 1LL, 1.0, QByteArray()}));
    QCOMPARE(resets.count(), 0);

    // Attaching again resets the model once and shows the table as it is now.
    model.attach(table.get());
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.rowCount(), 1);

    // Destroying the table empties the model and clears its table pointer.
    table.reset();
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.table());
}

QTEST_GUILESS_MAIN(MemoryTableTest)
#include "tst_memorytable.moc"
