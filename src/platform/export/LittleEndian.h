/*
 * Appends fixed-width little-endian integers and doubles to a QByteArray, and overwrites 16- or
 * 32-bit values already in it. The overwriting lets a length or position be written as a
 * placeholder and filled in once it is known.
 */
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cstring>

// Appending and patching little-endian numbers in byte buffers, for the binary file formats we write.
namespace LittleEndian {

inline void put8(QByteArray &out, quint8 value)
{
    out.append(char(value));
}

inline void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

inline void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

inline void put64(QByteArray &out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

// The double's bit pattern is copied into a 64-bit integer and written as its eight little-endian
// bytes.
inline void putDouble(QByteArray &out, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    put64(out, bits);
}

// The caller must keep at + 2 within out's size, since the buffer is never grown here; patch32
// needs at + 4 the same way.
inline void patch16(QByteArray &out, qsizetype at, quint16 value)
{
    qToLittleEndian(value, out.data() + at);
}

inline void patch32(QByteArray &out, qsizetype at, quint32 value)
{
    qToLittleEndian(value, out.data() + at);
}

} // namespace LittleEndian
