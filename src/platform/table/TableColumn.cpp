/*
 * Stores one field's values by column and converts incoming values to the column's kind. Cells are
 * added at the end either from a QVariant (append, checked by convert) or from typed packet values
 * (appendInteger, appendReal, appendBool, appendText or pieces closed by endText, appendBlob,
 * appendNull). Each path counts the cell through endCell, directly or via grow, which also extends
 * the null flags once any exist. set rewrites a stored cell through convert and storeAt; text
 * rewritten this way goes to a side hash that textAt reads before the shared buffer, until
 * compactText merges it back.
 */
#include "platform/table/TableColumn.h"

#include "platform/table/DayNumber.h"

#include <QDateTime>

#include <cmath>
#include <cstring>

#include <limits>

namespace {

// Reads an integer from the variant kinds listed. Bools count as 0 and 1, doubles only when whole,
// and strings only when the trimmed text parses as a decimal integer (" 42 " gives 42). Anything
// else is refused.
bool toInteger(const QVariant &in, qint64 *out)
{
    switch (in.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        *out = in.toLongLong();
        return true;
    // Unsigned 64-bit values above the signed maximum would wrap, so they are refused.
    case QMetaType::ULongLong:
        if (in.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return false;
        *out = in.toLongLong();
        return true;
    case QMetaType::Bool:
        *out = in.toBool() ? 1 : 0;
        return true;
    case QMetaType::Double: {
        // Whole numbers only: an amount never silently loses its fraction.
        const double v = in.toDouble();
        // ±9.2e18 stays inside the qint64 range, so the cast below cannot overflow.
        if (v != std::trunc(v) || v < -9.2e18 || v > 9.2e18)
            return false;
        *out = qint64(v);
        return true;
    }
    case QMetaType::QString: {
        bool ok = false;
        *out = in.toString().trimmed().toLongLong(&ok);
        return ok;
    }
    default:
        return false;
    }
}

} // namespace

TableColumn::TableColumn(FieldType type) : kind(type) {}

// Fills out for the column's kind and says whether the value fits. A null variant always fits,
// whatever the kind: out->null is set and nothing else is filled. Integers go to out->integer,
// reals and day numbers to out->real, and text as UTF-8 and blobs to out->bytes.
bool TableColumn::convert(const QVariant &in, Cell *out) const
{
    out->null = in.isNull();
    if (out->null)
        return true;
    switch (kind) {
    case FieldType::Int32:
        // The value is read as 64 bits first, then held to the 32-bit range, so 3000000000 is
        // refused.
        return toInteger(in, &out->integer) && out->integer >= std::numeric_limits<qint32>::min() &&
               out->integer <= std::numeric_limits<qint32>::max();
    case FieldType::Int64:
        return toInteger(in, &out->integer);
    case FieldType::Bool:
        if (in.typeId() == QMetaType::Bool) {
            out->integer = in.toBool() ? 1 : 0;
            return true;
        }
        // Integers and integral strings count as a bool only when 0 or 1: "1" is accepted, 2 is
        // refused.
        return toInteger(in, &out->integer) && (out->integer == 0 || out->integer == 1);
    case FieldType::Double:
    case FieldType::DateTime: {
        if (kind == FieldType::DateTime && in.typeId() == QMetaType::QDateTime) {
            out->real = DayNumber::fromDateTime(in.toDateTime());
            return in.toDateTime().isValid();
        }
        if (kind == FieldType::DateTime && in.typeId() == QMetaType::QDate) {
            out->real = DayNumber::fromDateTime(in.toDate().startOfDay());
            return in.toDate().isValid();
        }
        // Strings are refused here, so text such as "2.5" is never taken for a number or a date.
        if (in.typeId() == QMetaType::QString)
            return false;
        bool ok = false;
        out->real = in.toDouble(&ok);
        return ok;
    }
    case FieldType::Text:
        // Byte arrays are refused so that binary data is not taken as text; anything else must
        // convert to QString.
        if (in.typeId() == QMetaType::QByteArray)
            return false;
        if (!in.canConvert<QString>())
            return false;
        out->bytes = in.toString().toUtf8();
        return true;
    case FieldType::Blob:
        if (in.typeId() != QMetaType::QByteArray)
            return false;
        out->bytes = in.toByteArray();
        return true;
    }
    return false;
}

void TableColumn::setNull(int row, bool null)
{
    // The null flags exist only once a null has been stored. Until then every row counts as not
    // null, and a non-null write costs nothing. The first null creates flags for all count rows,
    // so the row must already be counted.
    if (nulls.empty()) {
        if (!null)
            return;
        nulls.resize(count, false);
    }
    nulls[row] = null;
}

void TableColumn::storeAt(int row, const Cell &cell)
{
    // The value arrays are written for null cells too, with the zeros or empty bytes of a Cell;
    // only the flag marks them null.
    setNull(row, cell.null);
    switch (kind) {
    case FieldType::Int32:
        ints[row] = qint32(cell.integer);
        break;
    case FieldType::Int64:
        longs[row] = cell.integer;
        break;
    case FieldType::Bool:
        bools[row] = quint8(cell.integer);
        break;
    case FieldType::Double:
    case FieldType::DateTime:
        reals[row] = cell.real;
        break;
    // In a column of 20000 rows, compaction runs at the 2501st rewritten row, since the count must
    // pass both 1024 and 20000 / 8 = 2500.
    case FieldType::Text:
        // Appended text goes straight into the buffer; a cell stored here is one rewritten.
        rewritten.insert(row, cell.bytes);
        // Folded back before the side table costs more than the buffer it spares.
        if (rewritten.size() > 1024 && rewritten.size() > count / 8)
            compactText();
        break;
    case FieldType::Blob:
        blobs[row] = cell.bytes;
        break;
    }
}

bool TableColumn::append(const QVariant &cell)
{
    // Loading a packet is nearly all text: written straight into the buffer, without a UTF-8
    // copy of its own per cell.
    if (kind == FieldType::Text && cell.typeId() == QMetaType::QString) {
        // The fast path reads the QString inside the variant in place. A string wholly below 0x80
        // is copied one byte per UTF-16 unit, since its UTF-8 is those same bytes; any other
        // string goes through toUtf8.
        const QString &in = *static_cast<const QString *>(cell.constData());
        const size_t before = text.size();
        const qsizetype length = in.size();
        const QChar *units = in.constData();
        qsizetype ascii = 0;
        while (ascii < length && units[ascii].unicode() < 0x80)
            ++ascii;
        if (ascii == length) {
            text.resize(before + size_t(length));
            char *out = text.data() + before;
            for (qsizetype i = 0; i < length; ++i)
                out[i] = char(units[i].unicode());
        } else {
            const QByteArray utf8 = in.toUtf8();
            text.insert(text.end(), utf8.cbegin(), utf8.cend());
        }
        // End offsets are quint32, so a buffer beyond that size could not be addressed; the text
        // just added is cut away and the cell refused.
        if (text.size() > std::numeric_limits<quint32>::max()) {
            text.resize(before);
            return false;
        }
        endText();
        return true;
    }
    Cell converted;
    if (!convert(cell, &converted))
        return false;
    // For a text column a null still closes an empty slice, so the end offsets keep one entry per
    // row.
    if (kind == FieldType::Text) {
        if (!appendTextPiece(converted.bytes))
            return false;
        endText();
        setNull(count - 1, converted.null);
        return true;
    }
    // grow counts the new cell before storeAt, because setNull needs the row to exist.
    grow();
    storeAt(count - 1, converted);
    return true;
}

// Adds the kind's zero or empty value and counts it. A text cell begins and ends at the current
// buffer end, so it is empty.
void TableColumn::grow()
{
    switch (kind) {
    case FieldType::Int32:
        ints.push_back(0);
        break;
    case FieldType::Int64:
        longs.push_back(0);
        break;
    case FieldType::Bool:
        bools.push_back(0);
        break;
    case FieldType::Double:
    case FieldType::DateTime:
        reals.push_back(0);
        break;
    case FieldType::Text:
        textEnd.push_back(quint32(text.size()));
        break;
    case FieldType::Blob:
        blobs.append(QByteArray());
        break;
    }
    endCell();
}

void TableColumn::appendNull()
{
    grow();
    setNull(count - 1, true);
}

// Checks the value against the kind: the 32-bit range for Int32, 0 or 1 for Bool. Real columns
// take it as a double, and text and blob columns refuse it.
bool TableColumn::appendInteger(qint64 value)
{
    switch (kind) {
    case FieldType::Int32:
        if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
            return false;
        ints.push_back(qint32(value));
        break;
    case FieldType::Int64:
        longs.push_back(value);
        break;
    case FieldType::Bool:
        if (value != 0 && value != 1)
            return false;
        bools.push_back(quint8(value));
        break;
    case FieldType::Double:
    case FieldType::DateTime:
        reals.push_back(double(value));
        break;
    case FieldType::Text:
    case FieldType::Blob:
        return false;
    }
    endCell();
    return true;
}

bool TableColumn::appendReal(double value)
{
    // A real for an integer or bool column goes through appendInteger, so 3.0 stores 3 in an Int32
    // column and 2.5 is refused. Text and blob columns still refuse it there.
    if (kind != FieldType::Double && kind != FieldType::DateTime) {
        // Whole numbers only: an amount never silently loses its fraction.
        if (value != std::trunc(value) || value < -9.2e18 || value > 9.2e18)
            return false;
        return appendInteger(qint64(value));
    }
    reals.push_back(value);
    endCell();
    return true;
}

bool TableColumn::appendBool(bool value)
{
    if (kind != FieldType::Bool)
        return false;
    bools.push_back(value ? 1 : 0);
    endCell();
    return true;
}

bool TableColumn::appendTextPiece(QByteArrayView utf8)
{
    // Only appends bytes: the cell is not counted until endText, so every piece between two
    // endText calls belongs to one cell.
    if (kind != FieldType::Text || text.size() + size_t(utf8.size()) > std::numeric_limits<quint32>::max())
        return false;
    text.insert(text.end(), utf8.begin(), utf8.end());
    return true;
}

void TableColumn::endText()
{
    // The cell's end offset is the buffer size now; its start is the previous cell's end.
    textEnd.push_back(quint32(text.size()));
    endCell();
}

bool TableColumn::appendText(QByteArrayView utf8)
{
    if (!appendTextPiece(utf8))
        return false;
    endText();
    return true;
}

bool TableColumn::appendBlob(const QByteArray &bytes)
{
    if (kind != FieldType::Blob)
        return false;
    // grow adds an empty byte array and counts the cell; then the last entry takes the bytes.
    grow();
    blobs.last() = bytes;
    return true;
}

bool TableColumn::set(int row, const QVariant &cell)
{
    if (row < 0 || row >= count)
        return false;
    Cell converted;
    if (!convert(cell, &converted))
        return false;
    storeAt(row, converted);
    return true;
}

bool TableColumn::isNull(int row) const
{
    // With no null flags, no row is null. The row is not range-checked here, so callers must keep
    // it below count.
    return !nulls.empty() && nulls[row];
}

QVariant TableColumn::value(int row) const
{
    if (row < 0 || row >= count || isNull(row))
        return QVariant();
    switch (kind) {
    case FieldType::Int32:
        return QVariant(int(ints[row]));
    case FieldType::Int64:
        return QVariant(qlonglong(longs[row]));
    case FieldType::Bool:
        return QVariant(bools[row] != 0);
    case FieldType::Double:
    case FieldType::DateTime:
        return QVariant(reals[row]);
    case FieldType::Text:
        // Text is decoded from UTF-8 on each call, taken from the side hash when the row was
        // rewritten.
        return QVariant(QString::fromUtf8(textAt(row)));
    case FieldType::Blob:
        return QVariant(blobs.at(row));
    }
    return QVariant();
}

bool TableColumn::equals(int row, const QVariant &cell) const
{
    if (row < 0 || row >= count)
        return false;
    Cell converted;
    if (!convert(cell, &converted))
        return false;
    // A null matches only a null. Otherwise values are compared after conversion, so "12" equals
    // an Int32 cell holding 12, and reals compare with ==, so NaN never matches.
    if (converted.null || isNull(row))
        return converted.null && isNull(row);
    switch (kind) {
    case FieldType::Int32:
        return ints[row] == converted.integer;
    case FieldType::Int64:
        return longs[row] == converted.integer;
    case FieldType::Bool:
        return bools[row] == converted.integer;
    case FieldType::Double:
    case FieldType::DateTime:
        return reals[row] == converted.real;
    case FieldType::Text:
        return textAt(row) == converted.bytes;
    case FieldType::Blob:
        return blobs.at(row) == converted.bytes;
    }
    return false;
}

QByteArrayView TableColumn::textAt(int row) const
{
    // The view points into the hash or the buffer, so it holds only until the column next changes.
    if (!rewritten.isEmpty()) {
        const auto changed = rewritten.constFind(row);
        if (changed != rewritten.cend())
            return *changed;
    }
    // Offsets example: ends 3, 3, 8 give row 0 bytes 0–3, row 1 empty and row 2 bytes 3–8.
    const quint32 start = row > 0 ? textEnd[size_t(row) - 1] : 0;
    return QByteArrayView(text.data() + start, textEnd[size_t(row)] - start);
}

void TableColumn::compactText()
{
    // Rebuilds the buffer in row order through textAt, so each rewritten row contributes its new
    // bytes and its old slice is dropped. The hash is cleared only afterwards, because textAt
    // reads it during the loop.
    std::vector<char> packed;
    std::vector<quint32> ends;
    ends.reserve(size_t(count));
    for (int row = 0; row < count; ++row) {
        const QByteArrayView cell = textAt(row);
        packed.insert(packed.end(), cell.begin(), cell.end());
        ends.push_back(quint32(packed.size()));
    }
    text = std::move(packed);
    textEnd = std::move(ends);
    rewritten.clear();
}

// Replaces every array, the side hash and the null flags with those of a new column of the same
// kind, so count returns to zero.
void TableColumn::clear()
{
    *this = TableColumn(kind);
}

void TableColumn::reserve(int cells)
{
    // Only the array of the column's kind is reserved. For text that is the end offsets; the byte
    // buffer grows as cells arrive.
    switch (kind) {
    case FieldType::Int32:
        ints.reserve(size_t(cells));
        break;
    case FieldType::Int64:
        longs.reserve(size_t(cells));
        break;
    case FieldType::Bool:
        bools.reserve(size_t(cells));
        break;
    case FieldType::Double:
    case FieldType::DateTime:
        reals.reserve(size_t(cells));
        break;
    case FieldType::Text:
        textEnd.reserve(size_t(cells));
        break;
    case FieldType::Blob:
        blobs.reserve(cells);
        break;
    }
}

void TableColumn::squeeze()
{
    // Every array is shrunk whatever the kind; those of other kinds stay empty.
    ints.shrink_to_fit();
    longs.shrink_to_fit();
    reals.shrink_to_fit();
    bools.shrink_to_fit();
    textEnd.shrink_to_fit();
    nulls.shrink_to_fit();
    text.shrink_to_fit();
    blobs.squeeze();
}

qint64 TableColumn::bytes() const
{
    // An estimate from capacities: the null flags count one bit each, and each rewritten text adds
    // a QByteArray and two ints besides its own capacity.
    qint64 total = qint64(ints.capacity() * sizeof(qint32) + longs.capacity() * sizeof(qint64) +
                          reals.capacity() * sizeof(double) + bools.capacity() + textEnd.capacity() * sizeof(quint32) +
                          nulls.capacity() / 8);
    total += qint64(text.capacity());
    for (const QByteArray &changed : rewritten)
        total += qint64(sizeof(QByteArray)) + 2 * qint64(sizeof(int)) + changed.capacity();
    total += blobs.capacity() * qint64(sizeof(QByteArray));
    for (const QByteArray &blob : blobs)
        total += blob.capacity();
    return total;
}
