#include "platform/table/TablePacket.h"

#include "platform/table/TableColumn.h"

#include "platform/table/DayNumber.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QDateTime>

#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The rows are encoded apart from the head so that the row array can carry its definite length,
// which is known only when the writer finishes.
void appendArrayHead(QByteArray &out, quint64 count)
{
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

// Reads a whole text or byte string, chunk by chunk; false when the data ends early.
template <typename Result, typename ReadChunk>
bool readWhole(QCborStreamReader &reader, Result *out, ReadChunk readChunk)
{
    out->clear();
    auto chunk = readChunk(reader);
    while (chunk.status == QCborStreamReader::Ok) {
        out->append(chunk.data);
        chunk = readChunk(reader);
    }
    return chunk.status == QCborStreamReader::EndOfString;
}

bool readText(QCborStreamReader &reader, QString *out)
{
    if (!reader.isString())
        return false;
    return readWhole(reader, out, [](QCborStreamReader &r) { return r.readString(); });
}

bool readBytes(QCborStreamReader &reader, QByteArray *out)
{
    if (!reader.isByteArray())
        return false;
    return readWhole(reader, out, [](QCborStreamReader &r) { return r.readByteArray(); });
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing beyond
// U+10FFFF, as a text string must hold.
bool isValidUtf8(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *end = p + size;
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int extra = 0;
        char32_t code = 0;
        char32_t least = 0;
        if ((c & 0xe0) == 0xc0) {
            extra = 1;
            code = c & 0x1f;
            least = 0x80;
        } else if ((c & 0xf0) == 0xe0) {
            extra = 2;
            code = c & 0x0f;
            least = 0x800;
        } else if ((c & 0xf8) == 0xf0) {
            extra = 3;
            code = c & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (end - p <= extra)
            return false;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            code = code << 6 | (p[i] & 0x3f);
        }
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;
        p += extra + 1;
    }
    return true;
}

// An integer of either sign that fits between min and max.
std::optional<qint64> readInteger(QCborStreamReader &reader, qint64 min, qint64 max)
{
    if (reader.isUnsignedInteger()) {
        const quint64 value = reader.toUnsignedInteger();
        reader.next();
        if (value > quint64(max))
            return std::nullopt;
        return qint64(value);
    }
    if (reader.isNegativeInteger()) {
        // CBOR stores -1 - n; n beyond qint64 cannot fit any column.
        const quint64 n = quint64(reader.toNegativeInteger()) - 1;
        reader.next();
        if (n > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        const qint64 value = -1 - qint64(n);
        if (value < min)
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

bool cellFits(const FieldDef &field, const QVariant &cell)
{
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
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const FieldDef &field = d->fields.at(i);
        if (!cellFits(field, cells.at(i))) {
            d->error = u"table writer: a %1 value does not fit column %2 (%3)"_s.arg(
                QString::fromLatin1(cells.at(i).typeName()), field.name, fieldTypeName(field.type));
            return false;
        }
    }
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
    if (d->finished)
        return out;
    d->finished = true;
    {
        QCborStreamWriter head(&out);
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
    d->rows.clear();
    return out;
}

struct TableReader::Private
{
    QByteArray bytes;
    QCborStreamReader reader;
    // Set when "rows" came before "columns": the rows are then read by a second reader over
    // the row array alone.
    std::unique_ptr<QCborStreamReader> rowsReader;
    QList<FieldDef> fields;
    QVariantList row;
    QString error;
    qsizetype rowNumber = 0;
    bool atEnd = false;

    QCborStreamReader &rows() { return rowsReader ? *rowsReader : reader; }
    bool fail(const QString &message);
    bool parseColumns();
    bool parseColumn();
    bool readCell(const FieldDef &field, QVariant *cell);
    bool readCellInto(const FieldDef &field, TableColumn &column);
    // The row's frame around readOne for every cell: count, order, end; false with error() set.
    template <class ReadOne> bool readRow(ReadOne readOne);
    bool finishMap();
    std::vector<char> scratch; // one text cell's bytes on their way into a column
};

bool TableReader::Private::fail(const QString &message)
{
    if (error.isEmpty())
        error = u"table: "_s + message;
    atEnd = true;
    row.clear();
    return false;
}

bool TableReader::Private::parseColumns()
{
    if (!reader.isArray() || !reader.enterContainer())
        return fail(u"\"columns\" is not an array"_s);
    while (reader.hasNext()) {
        if (!parseColumn())
            return false;
    }
    if (!reader.leaveContainer())
        return fail(u"the column list is malformed"_s);
    return true;
}

bool TableReader::Private::parseColumn()
{
    const qsizetype index = fields.size();
    if (!reader.isMap() || !reader.enterContainer())
        return fail(u"column %1 is not a map"_s.arg(index));
    FieldDef field;
    bool hasName = false, hasType = false, hasSize = false;
    while (reader.hasNext()) {
        QString key;
        if (!readText(reader, &key))
            return fail(u"column %1 has a key that is not text"_s.arg(index));
        if (key == "name"_L1) {
            if (hasName || !readText(reader, &field.name) || field.name.isEmpty())
                return fail(u"column %1 has no valid name"_s.arg(index));
            hasName = true;
        } else if (key == "type"_L1) {
            QString typeName;
            if (hasType || !readText(reader, &typeName) || !fieldTypeFromName(typeName, &field.type))
                return fail(u"column %1 has no valid type"_s.arg(index));
            hasType = true;
        } else if (key == "size"_L1) {
            const auto size = readInteger(reader, 0, std::numeric_limits<int>::max());
            if (hasSize || !size)
                return fail(u"column %1 has no valid size"_s.arg(index));
            field.size = int(*size);
            hasSize = true;
        } else if (!reader.next()) {
            return fail(u"column %1 is malformed"_s.arg(index));
        }
    }
    if (!hasName || !hasType || !hasSize)
        return fail(u"column %1 lacks its name, type or size"_s.arg(index));
    for (const FieldDef &other : std::as_const(fields)) {
        if (other.name.compare(field.name, Qt::CaseInsensitive) == 0)
            return fail(u"column name %1 appears twice"_s.arg(field.name));
    }
    if (!reader.leaveContainer())
        return fail(u"column %1 is malformed"_s.arg(index));
    fields.append(field);
    return true;
}

bool TableReader::Private::readCell(const FieldDef &field, QVariant *cell)
{
    QCborStreamReader &r = rows();
    if (r.isNull()) {
        *cell = QVariant();
        return r.next();
    }
    switch (field.type) {
    case FieldType::Int32: {
        const auto value = readInteger(r, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        if (!value)
            return false;
        *cell = QVariant(int(*value));
        return true;
    }
    case FieldType::Int64: {
        const auto value = readInteger(r, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        if (!value)
            return false;
        *cell = QVariant(qlonglong(*value));
        return true;
    }
    case FieldType::Double:
    case FieldType::DateTime: {
        double value = 0;
        if (r.isDouble())
            value = r.toDouble();
        else if (r.isFloat())
            value = double(r.toFloat());
        else if (r.isFloat16())
            value = double(float(r.toFloat16()));
        else if (r.isInteger()) {
            // Encoders that shorten whole numbers write them as integers.
            const auto integer = readInteger(r, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
            if (!integer)
                return false;
            *cell = QVariant(double(*integer));
            return true;
        } else
            return false;
        *cell = QVariant(value);
        return r.next();
    }
    case FieldType::Bool:
        if (!r.isBool())
            return false;
        *cell = QVariant(r.toBool());
        return r.next();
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
    QCborStreamReader &r = rows();
    if (r.isNull()) {
        column.appendNull();
        return r.next();
    }
    switch (field.type) {
    case FieldType::Int32:
    case FieldType::Int64: {
        const auto value = readInteger(r, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
        return value && column.appendInteger(*value);
    }
    case FieldType::Double:
    case FieldType::DateTime: {
        if (r.isInteger()) {
            // Encoders that shorten whole numbers write them as integers.
            const auto integer = readInteger(r, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
            return integer && column.appendReal(double(*integer));
        }
        double value = 0;
        if (r.isDouble())
            value = r.toDouble();
        else if (r.isFloat())
            value = double(r.toFloat());
        else if (r.isFloat16())
            value = double(float(r.toFloat16()));
        else
            return false;
        return column.appendReal(value) && r.next();
    }
    case FieldType::Bool:
        if (!r.isBool() || !column.appendBool(r.toBool()))
            return false;
        return r.next();
    case FieldType::Text: {
        if (!r.isString())
            return false;
        for (;;) {
            const qsizetype size = r.currentStringChunkSize();
            if (size < 0)
                return false;
            scratch.resize(size_t(size));
            const QCborStreamReader::StringResult<qsizetype> chunk = r.readStringChunk(scratch.data(), size);
            if (chunk.status == QCborStreamReader::EndOfString)
                break;
            if (chunk.status != QCborStreamReader::Ok || chunk.data != size || !isValidUtf8(scratch.data(), size) ||
                !column.appendTextPiece(QByteArrayView(scratch.data(), size)))
                return false;
        }
        column.endText();
        return true;
    }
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
    if (rowsReader)
        return true;
    while (reader.hasNext()) {
        QString key;
        if (!readText(reader, &key))
            return fail(u"a key of the table map is not text"_s);
        if (key == "columns"_L1 || key == "rows"_L1)
            return fail(u"\"%1\" appears twice"_s.arg(key));
        if (!reader.next())
            return fail(u"the table map is malformed"_s);
    }
    if (!reader.leaveContainer() || reader.lastError() != QCborError::NoError)
        return fail(u"the table map is malformed"_s);
    if (reader.currentOffset() != bytes.size())
        return fail(u"bytes follow the table"_s);
    return true;
}

TableReader::TableReader() : d(std::make_unique<Private>()) {}

TableReader::~TableReader() = default;

std::unique_ptr<TableReader> TableReader::open(const QByteArray &encoded, QString *error)
{
    std::unique_ptr<TableReader> table(new TableReader);
    Private &p = *table->d;
    p.bytes = encoded;
    p.reader.addData(p.bytes);
    const auto failed = [&](const QString &message) {
        p.fail(message);
        if (error)
            *error = p.error;
        return nullptr;
    };

    if (!p.reader.isMap() || !p.reader.enterContainer())
        return failed(u"not a table (expected a map)"_s);
    bool hasColumns = false;
    qint64 rowsOffset = -1;
    while (p.reader.hasNext()) {
        QString key;
        if (!readText(p.reader, &key))
            return failed(u"a key of the table map is not text"_s);
        if (key == "columns"_L1) {
            if (hasColumns)
                return failed(u"\"columns\" appears twice"_s);
            if (!p.parseColumns())
                return failed(p.error);
            hasColumns = true;
        } else if (key == "rows"_L1) {
            if (rowsOffset >= 0)
                return failed(u"\"rows\" appears twice"_s);
            if (!p.reader.isArray())
                return failed(u"\"rows\" is not an array"_s);
            if (hasColumns) {
                if (!p.reader.enterContainer())
                    return failed(u"\"rows\" is malformed"_s);
                return table;
            }
            rowsOffset = p.reader.currentOffset();
            if (!p.reader.next())
                return failed(u"\"rows\" is malformed"_s);
        } else if (!p.reader.next()) {
            return failed(u"the table map is malformed"_s);
        }
    }
    if (!p.reader.leaveContainer() || p.reader.lastError() != QCborError::NoError)
        return failed(u"the table map is malformed"_s);
    if (p.reader.currentOffset() != p.bytes.size())
        return failed(u"bytes follow the table"_s);
    if (!hasColumns)
        return failed(u"no \"columns\""_s);
    if (rowsOffset < 0)
        return failed(u"no \"rows\""_s);
    p.rowsReader = std::make_unique<QCborStreamReader>(
        QByteArray::fromRawData(p.bytes.constData() + rowsOffset, p.bytes.size() - rowsOffset));
    if (!p.rowsReader->isArray() || !p.rowsReader->enterContainer())
        return failed(u"\"rows\" is malformed"_s);
    return table;
}

const QList<FieldDef> &TableReader::fields() const
{
    return d->fields;
}

template <class ReadOne> bool TableReader::Private::readRow(ReadOne readOne)
{
    if (atEnd)
        return false;
    QCborStreamReader &r = rows();
    if (!r.hasNext()) {
        if (r.lastError() != QCborError::NoError || !r.leaveContainer())
            return fail(u"the row array is malformed"_s);
        atEnd = true;
        row.clear();
        finishMap();
        return false;
    }
    const qsizetype columns = fields.size();
    const qsizetype number = rowNumber;
    if (!r.isArray())
        return fail(u"row %1 is not an array"_s.arg(number));
    if (r.isLengthKnown() && r.length() != quint64(columns))
        return fail(u"row %1 has %2 cells, expected %3"_s.arg(number).arg(r.length()).arg(columns));
    if (!r.enterContainer())
        return fail(u"row %1 is malformed"_s.arg(number));
    for (qsizetype i = 0; i < columns; ++i) {
        if (!r.hasNext())
            return fail(u"row %1 has fewer cells than the %2 columns"_s.arg(number).arg(columns));
        const FieldDef &field = fields.at(i);
        if (!readOne(field, i))
            return fail(u"row %1: the cell of column %2 does not fit its type %3"_s.arg(number).arg(
                field.name, fieldTypeName(field.type)));
    }
    if (r.hasNext())
        return fail(u"row %1 has more cells than the %2 columns"_s.arg(number).arg(columns));
    if (!r.leaveContainer() || r.lastError() != QCborError::NoError)
        return fail(u"row %1 is malformed"_s.arg(number));
    ++rowNumber;
    return true;
}

bool TableReader::next()
{
    Private &p = *d;
    p.row.resize(p.fields.size());
    return p.readRow([&p](const FieldDef &field, qsizetype i) { return p.readCell(field, &p.row[i]); });
}

bool TableReader::nextInto(TableColumn *columns)
{
    Private &p = *d;
    p.row.clear();
    return p.readRow([&p, columns](const FieldDef &field, qsizetype i) { return p.readCellInto(field, columns[i]); });
}

const QVariant &TableReader::value(int column) const
{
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
