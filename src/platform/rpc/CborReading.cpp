/*
 * Helpers that read one CBOR item with QCborStreamReader and move past it, returning false for a
 * wrong type or malformed data. Text and byte strings may arrive in several chunks, so each chunk
 * is appended until the string ends.
 */
#include "platform/rpc/CborReading.h"

#include <QCborStreamReader>

#include <limits>

namespace CborReading {

bool readText(QCborStreamReader &reader, QString *text)
{
    if (!reader.isString())
        return false;
    text->clear();
    auto chunk = reader.readString();
    // readString gives Ok for each chunk and EndOfString after the last; any other status means
    // the data ran out or is broken, and the result is false.
    while (chunk.status == QCborStreamReader::Ok) {
        text->append(chunk.data);
        chunk = reader.readString();
    }
    return chunk.status == QCborStreamReader::EndOfString;
}

bool readBytes(QCborStreamReader &reader, QByteArray *bytes)
{
    if (!reader.isByteArray())
        return false;
    bytes->clear();
    auto chunk = reader.readByteArray();
    while (chunk.status == QCborStreamReader::Ok) {
        bytes->append(chunk.data);
        chunk = reader.readByteArray();
    }
    return chunk.status == QCborStreamReader::EndOfString;
}

bool readInteger(QCborStreamReader &reader, qint64 *value)
{
    constexpr quint64 maxPositive = quint64(std::numeric_limits<qint64>::max());
    if (reader.isUnsignedInteger()) {
        const quint64 n = reader.toUnsignedInteger();
        if (n > maxPositive)
            return false;
        *value = qint64(n);
    } else if (reader.isNegativeInteger()) {
        // QCborNegativeInteger n stands for -n.
        const quint64 n = quint64(reader.toNegativeInteger());
        // n == 0 is refused; the largest accepted n, 2^63, is the one negative value without a
        // positive counterpart, so it maps straight to the qint64 minimum instead of being
        // negated.
        if (n == 0 || n > maxPositive + 1)
            return false;
        *value = n == maxPositive + 1 ? std::numeric_limits<qint64>::min() : -qint64(n);
    } else {
        return false;
    }
    return reader.next();
}

bool readFloat(QCborStreamReader &reader, double *value)
{
    if (reader.isDouble())
        *value = reader.toDouble();
    else if (reader.isFloat())
        *value = reader.toFloat();
    else if (reader.isFloat16())
        *value = double(float(reader.toFloat16()));
    else
        return false;
    return reader.next();
}

} // namespace CborReading
