/*
 * Builds CBOR by hand: head() puts the major type in the top three bits of the first byte and
 * writes the argument in the shortest form that holds it. The other methods add their payload
 * after a head.
 */
#include "platform/rpc/CborWriter.h"

#include <QtEndian>

#include <bit>

void CborWriter::head(quint8 major, quint64 argument)
{
    const char type = char(major << 5);
    // Example: major 0 with argument 500 is over 0xff, so it is written as 0x19 followed by 0x01
    // 0xF4.
    if (argument < 24) {
        m_data.append(char(type | char(argument)));
    } else if (argument <= 0xff) {
        m_data.append(char(type | 24));
        m_data.append(char(argument));
    } else if (argument <= 0xffff) {
        m_data.append(char(type | 25));
        char be[2];
        qToBigEndian(quint16(argument), be);
        m_data.append(be, 2);
    } else if (argument <= 0xffffffffu) {
        m_data.append(char(type | 26));
        char be[4];
        qToBigEndian(quint32(argument), be);
        m_data.append(be, 4);
    } else {
        m_data.append(char(type | 27));
        char be[8];
        qToBigEndian(argument, be);
        m_data.append(be, 8);
    }
}

void CborWriter::integer(qint64 value)
{
    // Negative values encode -1 - value under major type 1, so -1 becomes 0x20 and -500 becomes
    // 0x39 0x01 0xF3. Adding 1 before negating keeps the qint64 minimum from overflowing.
    if (value >= 0)
        head(0, quint64(value));
    else
        head(1, quint64(-(value + 1)));
}

void CborWriter::text(QStringView value)
{
    text(QByteArrayView(value.toUtf8()));
}

void CborWriter::text(QByteArrayView utf8)
{
    head(3, quint64(utf8.size()));
    m_data.append(utf8);
}

void CborWriter::bytes(QByteArrayView value)
{
    head(2, quint64(value.size()));
    m_data.append(value);
}

void CborWriter::float64(double value)
{
    m_data.append(char(0xfb));
    char be[8];
    qToBigEndian(std::bit_cast<quint64>(value), be);
    m_data.append(be, 8);
}
