/*
 * Encodes tables as one CBOR map with a "columns" array of name/type/size maps and a "rows" array
 * of row arrays, and reads them back. TableWriter checks each row against the fields with cellFits
 * and writes it into a buffer of its own; finish puts the map head, the column list and a definite
 * row-array head in front of those rows. TableReader::open walks the outer map, parses the columns
 * and leaves a cursor at the first row. next reads a row into QVariants, nextInto appends it
 * straight to TableColumns, and after the last row the rest of the map is checked; the first error
 * is kept and ends reading.
 */
#include "platform/table/TablePacket.h"

#include "platform/table/CborCursor.h"
#include "platform/table/DayNumber.h"
#include "platform/table/TableColumn.h"

#include <QCborStreamWriter>
#include <QDateTime>

#include <cstring>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The rows are encoded apart from the head so that the row array can carry its definite length,
// which is known only when the writer finishes.
void appendArrayHead(QByteArray &out, quint64 count)
{
    // Major type 4 sits in the top three bits. A count below 24 fits in the initial byte itself;
    // larger counts follow it big-endian in 1, 2, 4 or 8 bytes, so 300 gives 0x99 0x01 0x2C.
    constexpr quint8 arrayMajor = 4 << 5;
    if (count < 24) {
        out.append(char(arrayMajor | count));
        return;
    }
    int bytes = 8;
    quint8 info = 27;
    if (count <= 0xff) {
        bytes = 1;
        info = 24;
    } else if (count <= 0xffff) {
        bytes = 2;
        info = 25;
    } else if (count <= 0xffffffffULL) {
        bytes = 4;
        info = 26;
    }
    out.append(char(arrayMajor | info));
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char((count >> (8 * i)) & 0xff));
}

std::optional<qint64> cellInteger(const QVariant &cell)
{
    // Only integral variant kinds count as integers here; bools, doubles and strings do not.
    // Unsigned values above the qint64 maximum give nothing.
    switch (cell.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
        return cell.toLongLong();
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        const qulonglong value = cell.toULongLong();
        if (value > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value);
    }
    default:
        return std::nullopt;
    }
}

std::optional<double> cellReal(const QVariant &cell, FieldType type)
{
    // Dates and date-times become day numbers only for a DateTime column and only when valid;
    // integral kinds are widened to double.
    switch (cell.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return cell.toDouble();
    case QMetaType::QDateTime:
        if (type == FieldType::DateTime && cell.toDateTime().isValid())
            return DayNumber::fromDateTime(cell.toDateTime());
        return std::nullopt;
    case QMetaType::QDate:
        if (type == FieldType::DateTime && cell.toDate().isValid())
            return DayNumber::fromDateTime(cell.toDate().startOfDay());
        return std::nullopt;
    default:
        if (const auto integer = cellInteger(cell))
            return double(*integer);
        return std::nullopt;
    }
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing beyond
// U+10FFFF, as a text string must hold. Tables of Turkish text are mostly ASCII and two-byte
// letters, so those are the short paths.
bool isValidUtf8(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *end = p + size;
    const auto continuation = [](unsigned char c) { return (c & 0xc0) == 0x80; };
    // ASCII eight bytes at a time up to the first other letter; past it, byte by byte (trying
    // words again there cost more on Turkish text than it saved).
    while (end - p >= 8) {
        quint64 word;
        // memcpy reads the eight bytes without an aligned load. A word with any high bit set holds
        // a non-ASCII byte and ends the fast scan.
        std::memcpy(&word, p, sizeof word);
        if (word & 0x8080808080808080ULL)
            break;
        p += 8;
    }
    while (p < end) {
        const unsigned char c = *p;
        // Lead bytes 0xc2–0xdf open two bytes (0xc0 and 0xc1 could only be overlong), 0xe0–0xef
        // three and 0xf0–0xf4 four. Stray continuation bytes and 0xf5 upward fall to the last
        // branch.
        if (c < 0x80) {
            ++p;
        } else if (c >= 0xc2 && c <= 0xdf) {
            // Each length check comes before the continuation bytes are read, so a sequence cut
            // off by the end of the data is refused without reading past it.
            if (end - p < 2 || !continuation(p[1]))
                return false;
            p += 2;
        } else if (c >= 0xe0 && c <= 0xef) {
            if (end - p < 3 || !continuation(p[1]) || !continuation(p[2]))
                return false;
            if ((c == 0xe0 && p[1] < 0xa0) || (c == 0xed && p[1] >= 0xa0)) // overlong, surrogate
                return false;
            p += 3;
        } else if (c >= 0xf0 && c <= 0xf4) {
            if (end - p < 4 || !continuation(p[1]) || !continuation(p[2]) || !continuation(p[3]))
                return false;
            if ((c == 0xf0 && p[1] < 0x90) || (c == 0xf4 && p[1] >= 0x90)) // overlong, beyond U+10FFFF
                return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

bool cellFits(const FieldDef &field, const QVariant &cell)
{
    // A null fits every column. Otherwise the variant's kind must match exactly, except that Int32
    // also holds the value to 32 bits, and Double or DateTime take anything cellReal converts.
    if (cell.isNull())
        return true;
    switch (field.type) {
    case FieldType::Int32: {
        const auto value = cellInteger(cell);
        return value && *value >= std::numeric_limits<qint32>::min() && *value <= std::numeric_limits<qint32>::max();
    }
    case FieldType::Int64:
        return cellInteger(cell).has_value();
    case FieldType::Double:
    case FieldType::DateTime:
        return cellReal(cell, field.type).has_value();
    case FieldType::Bool:
        return cell.typeId() == QMetaType::Bool;
    case FieldType::Text:
        return cell.typeId() == QMetaType::QString;
    case FieldType::Blob:
        return cell.typeId() == QMetaType::QByteArray;
    }
    return false;
}

// The cell has passed cellFits().
void writeCell(QCborStreamWriter &writer, const FieldDef &field, const QVariant &cell)
{
    if (cell.isNull()) {
        writer.appendNull();
        return;
    }
    switch (field.type) {
    case FieldType::Int32:
    case FieldType::Int64:
        // The optionals are dereferenced unchecked because cellFits has already found a value for
        // this field.
        writer.append(*cellInteger(cell));
        return;
    case FieldType::Double:
    case FieldType::DateTime:
        writer.append(*cellReal(cell, field.type));
        return;
    case FieldType::Bool:
        writer.append(cell.toBool());
        return;
    case FieldType::Text:
        writer.append(cell.toString());
        return;
    case FieldType::Blob:
        writer.append(cell.toByteArray());
        return;
    }
}

} // namespace

struct TableWriter::Private
{
    QList<FieldDef> fields;
    QByteArray rows;
    // rowWriter appends each row array to rows; the outer map and the row-array head are written
    // only by finish, once the count is known.
    QCborStreamWriter rowWriter{&rows};
    qsizetype rowCount = 0;
    QString error;
    bool finished = false;
};

TableWriter::TableWriter(QList<FieldDef> fields) : d(std::make_unique<Private>())
{
    d->fields = std::move(fields);
}

TableWriter::~TableWriter() = default;

const QList<FieldDef> &TableWriter::fields() const
{
    return d->fields;
}

bool TableWriter::addRow(const QVariantList &cells)
{
    if (d->finished) {
        d->error = u"table writer: already finished"_s;
        return false;
    }
    if (cells.size() != d->fields.size()) {
        d->error =
            u"table writer: row has %1 cells, the table has %2 columns"_s.arg(cells.size()).arg(d->fields.size());
        return false;
    }
    // Every cell is checked before anything is written, so a refused row leaves no bytes behind.
    // error keeps its message even after later rows succeed.
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const FieldDef &field = d->fields.at(i);
        if (!cellFits(field, cells.at(i))) {
            d->error = u"table writer: a %1 value does not fit column %2 (%3)"_s.arg(
                QString::fromLatin1(cells.at(i).typeName()), field.name, fieldTypeName(field.type));
            return false;
        }
    }
    // Each row is a definite-length array with one entry per field.
    d->rowWriter.startArray(quint64(cells.size()));
    for (qsizetype i = 0; i < cells.size(); ++i)
        writeCell(d->rowWriter, d->fields.at(i), cells.at(i));
    d->rowWriter.endArray();
    ++d->rowCount;
    return true;
}

QString TableWriter::error() const
{
    return d->error;
}

qsizetype TableWriter::rowCount() const
{
    return d->rowCount;
}

QByteArray TableWriter::finish()
{
    QByteArray out;
    // A second finish returns an empty array, since the rows were handed over the first time.
    if (d->finished)
        return out;
    d->finished = true;
    {
        // The head writer is confined to this block, so it is gone before out is appended to
        // directly.
        QCborStreamWriter head(&out);
        // The map has two entries: the column list and the row array.
        head.startMap(2);
        head.append("columns"_L1);
        head.startArray(quint64(d->fields.size()));
        for (const FieldDef &field : std::as_const(d->fields)) {
            head.startMap(3);
            head.append("name"_L1);
            head.append(field.name);
            head.append("type"_L1);
            head.append(fieldTypeName(field.type));
            head.append("size"_L1);
            head.append(qint64(field.size));
            head.endMap();
        }
        head.endArray();
        head.append("rows"_L1);
        // The map is left open on purpose: its last value, the row array, is appended by hand.
    }
    appendArrayHead(out, quint64(d->rowCount));
    out.append(d->rows);
    // The row bytes are released, but rowCount still reports the rows written.
    d->rows.clear();
    return out;
}

namespace {

// Whether a container entered with a CborCursor has another entry: a definite one counts down,
// an indefinite one ends at its break, which is consumed.
bool nextEntry(CborCursor &cursor, qint64 &left)
{
    // -1 marks an indefinite container, which ends at a break; a definite one ends when left
    // reaches 0. Each true answer has counted one entry.
    if (left < 0)
        return !cursor.readBreak();
    if (left == 0)
        return false;
    --left;
    return true;
}

// A map key or column name: valid UTF-8 text, its bytes kept as they came.
bool readKey(CborCursor &cursor, QByteArray *out)
{
    out->clear();
    // Each piece that readText hands over is checked as UTF-8 on its own and then appended; a
    // failing piece ends the read with false.
    return cursor.readText([out](const char *data, qsizetype size) {
        if (!isValidUtf8(data, size))
            return false;
        out->append(data, size);
        return true;
    });
}

bool readText(CborCursor &cursor, QString *out)
{
    QByteArray utf8;
    if (!readKey(cursor, &utf8))
        return false;
    *out = QString::fromUtf8(utf8);
    return true;
}

bool readBytes(CborCursor &cursor, QByteArray *out)
{
    out->clear();
    return cursor.readBytes([out](const char *data, qsizetype size) {
        out->append(data, size);
        return true;
    });
}

// Doubles also come as integers: encoders that shorten whole numbers write them so.
std::optional<double> readReal(CborCursor &cursor)
{
    // A float is tried first; otherwise a whole number in the full qint64 range is widened to
    // double.
    if (const auto real = cursor.readFloat())
        return real;
    if (const auto integer = cursor.readInteger(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()))
        return double(*integer);
    return std::nullopt;
}

} // namespace

struct TableReader::Private
{
    QByteArray bytes;
    CborCursor map;         // inside the outer map
    qint64 mapLeft = 0;     // its entries still to read, -1 when indefinite
    CborCursor rowsAt;      // inside the row array
    qint64 rowsLeft = 0;    // its rows still to read, -1 when indefinite
    bool rowsFirst = false; // "rows" came before "columns": the map was read to its end already
    QList<FieldDef> fields;
    QVariantList row;
    QString error;
    qsizetype rowNumber = 0;
    bool atEnd = false;

    bool fail(const QString &message);
    bool parseColumns();
    bool parseColumn();
    bool readCell(const FieldDef &field, QVariant *cell);
    bool readCellInto(const FieldDef &field, TableColumn &column);
    // The row's frame around readOne for every cell: count, order, end; false with error() set.
    template <class ReadOne> bool readRow(ReadOne readOne);
    bool finishMap();
};

bool TableReader::Private::fail(const QString &message)
{
    // Only the first message is kept, so a caller failing again does not replace the cause; atEnd
    // stops all further reads.
    if (error.isEmpty())
        error = u"table: "_s + message;
    atEnd = true;
    row.clear();
    return false;
}

bool TableReader::Private::parseColumns()
{
    // The column list is read through the outer map's cursor, which ends up past the array.
    const std::optional<qint64> count = map.enterArray();
    if (!count)
        return fail(u"\"columns\" is not an array"_s);
    qint64 left = *count;
    while (nextEntry(map, left)) {
        if (!parseColumn())
            return false;
    }
    return true;
}

bool TableReader::Private::parseColumn()
{
    const qsizetype index = fields.size();
    const std::optional<qint64> count = map.enterMap();
    if (!count)
        return fail(u"column %1 is not a map"_s.arg(index));
    qint64 left = *count;
    FieldDef field;
    bool hasName = false, hasType = false, hasSize = false;
    QByteArray key;
    // Each of name, type and size may appear once, and other keys are skipped. The name must be
    // non-empty, the type a known name and the size between 0 and the int maximum.
    while (nextEntry(map, left)) {
        if (!readKey(map, &key))
            return fail(u"column %1 has a key that is not text"_s.arg(index));
        if (key == "name") {
            if (hasName || !readText(map, &field.name) || field.name.isEmpty())
                return fail(u"column %1 has no valid name"_s.arg(index));
            hasName = true;
        } else if (key == "type") {
            QString typeName;
            if (hasType || !readText(map, &typeName) || !fieldTypeFromName(typeName, &field.type))
                return fail(u"column %1 has no valid type"_s.arg(index));
            hasType = true;
        } else if (key == "size") {
            const auto size = map.readInteger(0, std::numeric_limits<int>::max());
            if (hasSize || !size)
                return fail(u"column %1 has no valid size"_s.arg(index));
            field.size = int(*size);
            hasSize = true;
        } else if (!map.skip()) {
            return fail(u"column %1 is malformed"_s.arg(index));
        }
    }
    if (!hasName || !hasType || !hasSize)
        return fail(u"column %1 lacks its name, type or size"_s.arg(index));
    // Names must differ regardless of case, so "Code" and "CODE" cannot both appear.
    for (const FieldDef &other : std::as_const(fields)) {
        if (other.name.compare(field.name, Qt::CaseInsensitive) == 0)
            return fail(u"column name %1 appears twice"_s.arg(field.name));
    }
    fields.append(field);
    return true;
}

bool TableReader::Private::readCell(const FieldDef &field, QVariant *cell)
{
    CborCursor &r = rowsAt;
    // A null is accepted in any column. Int32 cells are held to 32 bits by readInteger's bounds,
    // and doubles and date-times also take integers through readReal.
    if (r.readNull()) {
        *cell = QVariant();
        return true;
    }
    switch (field.type) {
    case FieldType::Int32: {
        const auto value = r.readInteger(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        if (!value)
            return false;
        *cell = QVariant(int(*value));
        return true;
    }
    case FieldType::Int64: {
        const auto value = r.readInteger(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        if (!value)
            return false;
        *cell = QVariant(qlonglong(*value));
        return true;
    }
    case FieldType::Double:
    case FieldType::DateTime: {
        const auto value = readReal(r);
        if (!value)
            return false;
        *cell = QVariant(*value);
        return true;
    }
    case FieldType::Bool: {
        const auto value = r.readBool();
        if (!value)
            return false;
        *cell = QVariant(*value);
        return true;
    }
    case FieldType::Text: {
        QString text;
        if (!readText(r, &text))
            return false;
        *cell = QVariant(std::move(text));
        return true;
    }
    case FieldType::Blob: {
        QByteArray bytes;
        if (!readBytes(r, &bytes))
            return false;
        *cell = QVariant(std::move(bytes));
        return true;
    }
    }
    return false;
}

bool TableReader::Private::readCellInto(const FieldDef &field, TableColumn &column)
{
    CborCursor &r = rowsAt;
    if (r.readNull()) {
        column.appendNull();
        return true;
    }
    switch (field.type) {
    case FieldType::Int32:
    case FieldType::Int64: {
        // Integers are read over the full 64-bit range; appendInteger then refuses values outside
        // an Int32 column's range.
        const auto value = r.readInteger(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        return value && column.appendInteger(*value);
    }
    case FieldType::Double:
    case FieldType::DateTime: {
        const auto value = readReal(r);
        return value && column.appendReal(*value);
    }
    case FieldType::Bool: {
        const auto value = r.readBool();
        return value && column.appendBool(*value);
    }
    case FieldType::Text:
        // A text that readShortText returns whole is checked and appended as one cell. Otherwise
        // readText delivers it in pieces, each checked and appended, and endText closes the cell
        // after the last.
        if (const std::optional<QByteArrayView> text = r.readShortText())
            return isValidUtf8(text->data(), text->size()) && column.appendText(*text);
        if (!r.readText([&column](const char *data, qsizetype size) {
                return isValidUtf8(data, size) && column.appendTextPiece(QByteArrayView(data, size));
            }))
            return false;
        column.endText();
        return true;
    case FieldType::Blob: {
        QByteArray bytes;
        return readBytes(r, &bytes) && column.appendBlob(bytes);
    }
    }
    return false;
}

// After the row array: the rest of the outer map may hold keys we do not know, but no second
// column list or row array.
bool TableReader::Private::finishMap()
{
    // When the rows came first, open has already read the whole map and checked for trailing
    // bytes.
    if (rowsFirst)
        return true;
    // The outer map resumes from rowsAt, which by now stands past the last row, and mapLeft still
    // counts its unread entries.
    map = rowsAt;
    QByteArray key;
    while (nextEntry(map, mapLeft)) {
        if (!readKey(map, &key))
            return fail(u"a key of the table map is not text"_s);
        if (key == "columns" || key == "rows")
            return fail(u"\"%1\" appears twice"_s.arg(QString::fromUtf8(key)));
        if (!map.skip())
            return fail(u"the table map is malformed"_s);
    }
    if (!map.atEnd())
        return fail(u"bytes follow the table"_s);
    return true;
}

TableReader::TableReader() : d(std::make_unique<Private>()) {}

TableReader::~TableReader() = default;

std::unique_ptr<TableReader> TableReader::open(const QByteArray &encoded, QString *error)
{
    std::unique_ptr<TableReader> table(new TableReader);
    Private &p = *table->d;
    // The cursors point into this copy held by the reader, so they stay valid as long as the
    // reader lives.
    p.bytes = encoded;
    p.map = CborCursor(p.bytes.constData(), p.bytes.constData() + p.bytes.size());
    // Records the message in the reader, copies it to the caller's error if one is given, and
    // yields nullptr.
    const auto failed = [&](const QString &message) {
        p.fail(message);
        if (error)
            *error = p.error;
        return nullptr;
    };

    const std::optional<qint64> entries = p.map.enterMap();
    if (!entries)
        return failed(u"not a table (expected a map)"_s);
    p.mapLeft = *entries;
    bool hasColumns = false;
    bool hasRows = false;
    QByteArray key;
    while (nextEntry(p.map, p.mapLeft)) {
        if (!readKey(p.map, &key))
            return failed(u"a key of the table map is not text"_s);
        if (key == "columns") {
            if (hasColumns)
                return failed(u"\"columns\" appears twice"_s);
            if (!p.parseColumns())
                return failed(p.error);
            hasColumns = true;
        } else if (key == "rows") {
            if (hasRows)
                return failed(u"\"rows\" appears twice"_s);
            // peek checks the kind without consuming it, so a copy of the cursor can enter the
            // array while map stays in front of it.
            if (p.map.peek() != CborCursor::Kind::Array)
                return failed(u"\"rows\" is not an array"_s);
            hasRows = true;
            p.rowsAt = p.map;
            const std::optional<qint64> rows = p.rowsAt.enterArray();
            if (!rows)
                return failed(u"\"rows\" is malformed"_s);
            p.rowsLeft = *rows;
            // With the columns known, the reader returns at once, with the rows unread and the
            // map's remaining entries left for finishMap after the last row.
            if (hasColumns)
                return table;
            // Rows before columns: map skips over the whole row array to reach "columns", while
            // rowsAt keeps its place at the first row.
            if (!p.map.skip())
                return failed(u"\"rows\" is malformed"_s);
        } else if (!p.map.skip()) {
            return failed(u"the table map is malformed"_s);
        }
    }
    // Reached only when the rows came before the columns or are missing: the map has been read to
    // its end, so any bytes after it are refused here.
    if (!p.map.atEnd())
        return failed(u"bytes follow the table"_s);
    if (!hasColumns)
        return failed(u"no \"columns\""_s);
    if (!hasRows)
        return failed(u"no \"rows\""_s);
    p.rowsFirst = true;
    return table;
}

const QList<FieldDef> &TableReader::fields() const
{
    return d->fields;
}

qsizetype TableReader::rowCountHint() const
{
    // An indefinite (-1) or exhausted row array gives no hint.
    if (d->rowsLeft <= 0)
        return 0;
    // A row takes its array head and a byte per cell at the least.
    const qsizetype room = (d->bytes.constData() + d->bytes.size() - d->rowsAt.position()) / (1 + d->fields.size());
    // The declared count is capped by what the remaining bytes could hold: 1000 bytes left with 4
    // fields allow at most 200 rows, whatever count the array head claims.
    return qMin(qsizetype(d->rowsLeft), room);
}

template <class ReadOne> bool TableReader::Private::readRow(ReadOne readOne)
{
    if (atEnd)
        return false;
    CborCursor &r = rowsAt;
    // After the last row the rest of the map is checked. A failure there sets error, though this
    // call returns false either way.
    if (!nextEntry(r, rowsLeft)) {
        atEnd = true;
        row.clear();
        finishMap();
        return false;
    }
    const qsizetype columns = fields.size();
    const qsizetype number = rowNumber;
    // A cursor at its end means the data ran out, which is reported as a malformed row array
    // rather than as a wrong row.
    if (r.peek() != CborCursor::Kind::Array)
        return fail(r.atEnd() ? u"the row array is malformed"_s : u"row %1 is not an array"_s.arg(number));
    const std::optional<qint64> count = r.enterArray();
    if (!count)
        return fail(u"row %1 is malformed"_s.arg(number));
    // A definite row length must equal the column count. An indefinite row is counted cell by cell
    // below and must end just after the last column.
    if (*count >= 0 && *count != columns)
        return fail(u"row %1 has %2 cells, expected %3"_s.arg(number).arg(*count).arg(columns));
    qint64 left = *count;
    for (qsizetype i = 0; i < columns; ++i) {
        if (!nextEntry(r, left))
            return fail(u"row %1 has fewer cells than the %2 columns"_s.arg(number).arg(columns));
        const FieldDef &field = fields.at(i);
        // A failing cell with the cursor at its end means the data is cut short; otherwise the
        // cell's CBOR kind or range does not match the field.
        if (!readOne(field, i))
            return fail(r.atEnd() ? u"row %1 is malformed"_s.arg(number)
                                  : u"row %1: the cell of column %2 does not fit its type %3"_s.arg(number).arg(
                                        field.name, fieldTypeName(field.type)));
    }
    if (nextEntry(r, left))
        return fail(u"row %1 has more cells than the %2 columns"_s.arg(number).arg(columns));
    // rowNumber counts only rows read whole and numbers the messages from 0.
    ++rowNumber;
    return true;
}

bool TableReader::next()
{
    Private &p = *d;
    // The row is resized to the column count so readCell can fill each slot in place.
    p.row.resize(p.fields.size());
    return p.readRow([&p](const FieldDef &field, qsizetype i) { return p.readCell(field, &p.row[i]); });
}

bool TableReader::nextInto(TableColumn *columns)
{
    Private &p = *d;
    // Cells go straight into the columns, which must be fields().size() TableColumns in field
    // order. row stays empty, so value() gives the empty variant.
    p.row.clear();
    return p.readRow([&p, columns](const FieldDef &field, qsizetype i) { return p.readCellInto(field, columns[i]); });
}

const QVariant &TableReader::value(int column) const
{
    // A reference to this shared empty variant is returned for a column out of range.
    static const QVariant none;
    if (column < 0 || column >= d->row.size())
        return none;
    return d->row.at(column);
}

const QVariantList &TableReader::row() const
{
    return d->row;
}

QString TableReader::error() const
{
    return d->error;
}
