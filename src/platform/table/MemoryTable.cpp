/*
 * Keeps a table's fields and rows in one Storage of typed columns, swapped in whole by
 * replaceStorage, which load, create, close and empty all go through so that a grid sees one
 * reset. Reads and writes take row numbers of the filtered view and map them through storageRow to
 * record numbers before touching a column. A filter is a predicate whose passing record numbers
 * are cached in visible; that list is rebuilt on each reset and on each append while filtered.
 * TableContents builds a Storage away from any table, so a background step can fill it and hand it
 * over through load.
 */
#include "platform/table/MemoryTable.h"

#include "platform/table/DayNumber.h"
#include "platform/table/NumberFormat.h"
#include "platform/table/TableColumn.h"
#include "platform/table/TablePacket.h"

#include <QDateTime>

#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

// Each column and each format lines up with fields by index; rows is the number of records every
// column holds.
struct MemoryTable::Storage
{
    QList<FieldDef> fields;
    std::vector<TableColumn> columns;
    QStringList formats;
    int rows = 0;

    // formats starts with one empty string per field, that is the default display.
    explicit Storage(const QList<FieldDef> &defs) : fields(defs), formats(defs.size())
    {
        columns.reserve(defs.size());
        for (const FieldDef &field : defs)
            columns.emplace_back(field.type);
    }
};

MemoryTable::MemoryTable(QObject *parent) : QObject(parent) {}

MemoryTable::~MemoryTable() = default;

// The signals wrap the swap so an attached model never sees old and new storage mixed; the filter
// predicate survives the swap and is run again over the new records.
void MemoryTable::replaceStorage(std::unique_ptr<Storage> storage)
{
    emit aboutToReset();
    d = std::move(storage);
    current = rowCount() > 0 ? 0 : -1;
    applyFilter();
    emit resetDone();
}

bool MemoryTable::loadPacket(const QByteArray &encoded, QString *error)
{
    TableContents contents = TableContents::fromPacket(encoded, error);
    if (contents.isNull())
        return false;
    load(std::move(contents));
    return true;
}

bool MemoryTable::copyFrom(TableReader &reader, QString *error)
{
    TableContents contents = TableContents::fromReader(reader, error);
    if (contents.isNull())
        return false;
    load(std::move(contents));
    return true;
}

void MemoryTable::load(TableContents contents)
{
    // Null contents do nothing, so a failed background load cannot close the table.
    if (contents.d)
        replaceStorage(std::move(contents.d));
}

void MemoryTable::create(const QList<FieldDef> &fields)
{
    replaceStorage(std::make_unique<Storage>(fields));
}

bool MemoryTable::isOpen() const
{
    return d != nullptr;
}

void MemoryTable::close()
{
    replaceStorage(nullptr);
}

void MemoryTable::empty()
{
    if (!d)
        return;
    // Fresh empty storage with the same fields, carrying the formats over, so only the rows go.
    auto storage = std::make_unique<Storage>(d->fields);
    storage->formats = d->formats;
    replaceStorage(std::move(storage));
}

const QList<FieldDef> &MemoryTable::fields() const
{
    // A closed table answers with a static empty list, so the returned reference stays valid.
    static const QList<FieldDef> none;
    return d ? d->fields : none;
}

int MemoryTable::fieldCount() const
{
    return d ? int(d->fields.size()) : 0;
}

int MemoryTable::fieldIndex(const QString &name) const
{
    if (!d)
        return -1;
    for (int i = 0; i < d->fields.size(); ++i) {
        if (d->fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int MemoryTable::rowCount() const
{
    if (!d)
        return 0;
    return filter ? int(visible.size()) : d->rows;
}

// Maps a view row to a record number, -1 outside the view; filtered, view row 2 is the third entry
// of visible.
int MemoryTable::storageRow(int row) const
{
    if (row < 0 || row >= rowCount())
        return -1;
    return filter ? visible.at(row) : row;
}

int MemoryTable::recordNumber(int row) const
{
    return storageRow(row);
}

QVariant MemoryTable::value(int row, int field) const
{
    const int r = storageRow(row);
    if (r < 0 || field < 0 || field >= fieldCount())
        return QVariant();
    return d->columns[field].value(r);
}

QVariant MemoryTable::value(int row, const QString &fieldName) const
{
    return value(row, fieldIndex(fieldName));
}

bool MemoryTable::isNull(int row, int field) const
{
    const int r = storageRow(row);
    if (r < 0 || field < 0 || field >= fieldCount())
        return true;
    return d->columns[field].isNull(r);
}

bool MemoryTable::appendRow(const QVariantList &cells, QString *error)
{
    const auto fail = [&](const QString &message) {
        if (error)
            *error = message;
        return false;
    };
    if (!d)
        return fail(u"table: the table is not open"_s);
    if (cells.size() != d->fields.size())
        return fail(u"table: %1 cells for %2 fields"_s.arg(cells.size()).arg(d->fields.size()));
    // Check every cell before storing any, so that a refused row leaves no partial record.
    for (int c = 0; c < cells.size(); ++c) {
        // Each cell is tried on a throw-away column of the field's type, the same conversion the
        // real append then makes.
        TableColumn probe(d->fields.at(c).type);
        if (!probe.append(cells.at(c)))
            return fail(u"table: the value does not fit field %1"_s.arg(d->fields.at(c).name));
    }
    // While filtered the new record may or may not pass and its view row is not known beforehand,
    // so the grid gets a full reset instead of an append.
    if (filter) {
        emit aboutToReset();
        for (int c = 0; c < cells.size(); ++c)
            d->columns[c].append(cells.at(c));
        ++d->rows;
        applyFilter();
        emit resetDone();
    } else {
        emit aboutToAppend(d->rows);
        for (int c = 0; c < cells.size(); ++c)
            d->columns[c].append(cells.at(c));
        ++d->rows;
        emit appended();
    }
    // The first row to appear in an empty view becomes current.
    if (current < 0 && rowCount() > 0)
        current = 0;
    return true;
}

bool MemoryTable::setValue(int row, int field, const QVariant &value)
{
    const int r = storageRow(row);
    if (r < 0 || field < 0 || field >= fieldCount())
        return false;
    // A value the column refuses changes nothing and emits nothing; the signal carries the view
    // row, not the record number.
    if (!d->columns[field].set(r, value))
        return false;
    emit valueChanged(row, field);
    return true;
}

void MemoryTable::setDisplayFormat(int field, const QString &format)
{
    if (field < 0 || field >= fieldCount())
        return;
    d->formats[field] = format;
    emit displayFormatChanged(field);
}

QString MemoryTable::displayFormat(int field) const
{
    if (field < 0 || field >= fieldCount())
        return QString();
    return d->formats.at(field);
}

QString MemoryTable::displayText(int row, int field, const QLocale &locale) const
{
    const QVariant v = value(row, field);
    // value returns null for an out-of-range row or field as well as for a null cell, so both show
    // as empty text before field indexes the lists below.
    if (v.isNull())
        return QString();
    const FieldType type = d->fields.at(field).type;
    const QString &pattern = d->formats.at(field);
    switch (type) {
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Double:
        // A number field with a valid pattern goes through NumberFormat; otherwise doubles show 15
        // significant digits and integers the locale's plain form.
        if (!pattern.isEmpty()) {
            const NumberFormat format(pattern);
            if (format.isValid())
                return format.format(v.toDouble(), locale);
        }
        return type == FieldType::Double ? locale.toString(v.toDouble(), 'g', 15) : locale.toString(v.toLongLong());
    case FieldType::Bool:
        return v.toBool() ? u"True"_s : u"False"_s;
    case FieldType::DateTime: {
        const QDateTime when = DayNumber::toDateTime(v.toDouble());
        // With no pattern, a date-time at exactly midnight shows as its date alone.
        if (pattern.isEmpty())
            return when.time() == QTime(0, 0) ? locale.toString(when.date(), QLocale::ShortFormat)
                                              : locale.toString(when, QLocale::ShortFormat);
        return locale.toString(when, pattern);
    }
    case FieldType::Text:
        return v.toString();
    case FieldType::Blob:
        return QString();
    }
    return QString();
}

int MemoryTable::locate(const QStringList &fieldNames, const QVariantList &values)
{
    // Every name must resolve and pair with one value, or nothing is searched; the scan walks view
    // rows in order and stops at the first whose listed columns all equal the values.
    if (fieldNames.isEmpty() || fieldNames.size() != values.size())
        return -1;
    QList<int> indexes;
    for (const QString &name : fieldNames) {
        const int index = fieldIndex(name);
        if (index < 0)
            return -1;
        indexes.append(index);
    }
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        const int r = storageRow(row);
        bool match = true;
        for (int i = 0; i < indexes.size() && match; ++i)
            match = d->columns[indexes.at(i)].equals(r, values.at(i));
        if (match) {
            current = row;
            return row;
        }
    }
    return -1;
}

int MemoryTable::locate(const QString &fieldName, const QVariant &value)
{
    return locate(QStringList{fieldName}, QVariantList{value});
}

void MemoryTable::applyFilter()
{
    // Cleared first, so a table without a filter keeps no stale list.
    visible.clear();
    if (!filter || !d)
        return;
    // The predicate sees the unfiltered table while the list is built.
    const RowPredicate predicate = std::exchange(filter, nullptr);
    // The predicate is given record numbers, not view rows.
    for (int r = 0; r < d->rows; ++r) {
        if (predicate(*this, r))
            visible.append(r);
    }
    filter = predicate;
}

void MemoryTable::setFilter(RowPredicate predicate)
{
    emit aboutToReset();
    filter = std::move(predicate);
    applyFilter();
    current = rowCount() > 0 ? 0 : -1;
    emit resetDone();
}

void MemoryTable::setFilter(const QString &fieldName, const QVariant &value)
{
    const int field = fieldIndex(fieldName);
    // An unknown field name gives a filter that passes no row, so the view becomes empty rather
    // than unfiltered.
    setFilter([field, value](const MemoryTable &table, int row) {
        return field >= 0 && table.d->columns[field].equals(row, value);
    });
}

void MemoryTable::clearFilter()
{
    if (!filter)
        return;
    // Goes through setFilter so the grid gets a reset; with no filter set, nothing is signalled.
    setFilter(RowPredicate());
}

bool MemoryTable::isFiltered() const
{
    return bool(filter);
}

int MemoryTable::currentRow() const
{
    return current;
}

void MemoryTable::setCurrentRow(int row)
{
    if (row >= 0 && row < rowCount())
        current = row;
}

void MemoryTable::first()
{
    current = rowCount() > 0 ? 0 : -1;
}

void MemoryTable::next()
{
    // Steps one past the last row so atEnd turns true, and stays there; with no current row it
    // does nothing.
    if (current >= 0 && current < rowCount())
        ++current;
}

bool MemoryTable::atEnd() const
{
    return current < 0 || current >= rowCount();
}

QVariant MemoryTable::fieldValue(const QString &fieldName) const
{
    return value(current, fieldName);
}

qint64 MemoryTable::storageBytes() const
{
    if (!d)
        return 0;
    qint64 total = 0;
    for (const TableColumn &column : d->columns)
        total += column.bytes();
    return total;
}

TableContents::TableContents() = default;
TableContents::~TableContents() = default;
TableContents::TableContents(TableContents &&) noexcept = default;
TableContents &TableContents::operator=(TableContents &&) noexcept = default;

TableContents TableContents::fromPacket(const QByteArray &encoded, QString *error)
{
    const std::unique_ptr<TableReader> reader = TableReader::open(encoded, error);
    if (!reader)
        return {};
    return fromReader(*reader, error);
}

TableContents TableContents::fromReader(TableReader &reader, QString *error)
{
    auto storage = std::make_unique<MemoryTable::Storage>(reader.fields());
    // The reader's hint is capped at the int range before each column reserves that many rows.
    const int expected = int(qMin<qsizetype>(reader.rowCountHint(), std::numeric_limits<int>::max()));
    for (TableColumn &column : storage->columns)
        column.reserve(expected);
    // nextInto adds one record's cells to the columns; a record beyond the int range fails the
    // whole load.
    while (reader.nextInto(storage->columns.data())) {
        if (storage->rows == std::numeric_limits<int>::max()) {
            if (error)
                *error = u"table: too many rows"_s;
            return {};
        }
        ++storage->rows;
    }
    // A reader that stopped on an error rather than at its last row gives null contents, so a
    // half-read table is never loaded.
    if (!reader.error().isEmpty()) {
        if (error)
            *error = reader.error();
        return {};
    }
    // A loaded table is rarely appended to: the room the arrays grew into goes back.
    for (TableColumn &column : storage->columns)
        column.squeeze();
    TableContents contents;
    contents.d = std::move(storage);
    return contents;
}

int TableContents::rowCount() const
{
    return d ? d->rows : 0;
}
