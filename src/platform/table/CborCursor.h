#pragma once

#include <QByteArrayView>
#include <QtEndian>
#include <QtGlobal>

#include <cstring>
#include <limits>
#include <optional>

// A forward cursor over CBOR bytes for the table reader's hot loop: each call reads one item (or
// one container head) in place, checks every length against the bytes that are left and never
// allocates. A call that fails leaves the cursor where it was; callers give up on the first one.
class CborCursor
{
public:
    enum class Kind { Unsigned, Negative, Bytes, Text, Array, Map, Tag, Simple, Real, Break, Malformed };

    CborCursor() = default;
    CborCursor(const char *begin, const char *end) : p(begin), end(end) {}

    const char *position() const { return p; }
    bool atEnd() const { return p == end; }

    // What the next item is, without moving; Malformed at the end or on a head CBOR forbids.
    // Simple covers false, true, null and undefined (and the unassigned simple values).
    Kind peek() const;
    bool isNull() const { return p != end && quint8(*p) == 0xf6; }

    // Consumes the break that ends an indefinite container.
    bool readBreak();
    inline bool readNull();
    inline std::optional<bool> readBool();
    // An integer of either sign between min and max.
    inline std::optional<qint64> readInteger(qint64 min, qint64 max);
    // A half, single or double float.
    inline std::optional<double> readFloat();
    // A container's head: its count of items (pairs for a map), or -1 for an indefinite length.
    // A definite count that the remaining bytes could not hold is refused at once.
    std::optional<qint64> enterArray();
    std::optional<qint64> enterMap();
    // A whole text (or byte) string, definite or in definite chunks; piece(const char *, qsizetype)
    // is called for each chunk and may refuse it by returning false.
    template <class Piece> bool readText(Piece piece) { return readString(3, piece); }
    // A text of one definite piece shorter than 64 KiB, the bytes in place; nothing (and the
    // cursor unmoved) for any other item, which readText then reads.
    inline std::optional<QByteArrayView> readShortText();
    template <class Piece> bool readBytes(Piece piece) { return readString(2, piece); }
    // Steps over one whole item, containers and tags included.
    bool skip() { return skipItem(0); }

private:
    struct Head
    {
        int major = 0;
        quint64 argument = 0;
        bool indefinite = false;
        const char *next = nullptr; // the byte after the head
    };
    inline std::optional<Head> head() const;
    std::optional<qint64> enter(int major);
    template <class Piece> bool readString(int major, Piece piece);
    bool skipItem(int depth);
    static double halfToDouble(quint16 half);

    const char *p = nullptr;
    const char *end = nullptr;
};

// Inline: every cell of a table starts with one.
std::optional<CborCursor::Head> CborCursor::head() const
{
    if (p == end)
        return std::nullopt;
    const quint8 initial = quint8(*p);
    Head h;
    h.major = initial >> 5;
    const int info = initial & 0x1f;
    const char *at = p + 1;
    if (info < 24) {
        h.argument = quint64(info);
    } else if (info <= 27) {
        const int bytes = 1 << (info - 24);
        if (end - at < bytes)
            return std::nullopt;
        for (int i = 0; i < bytes; ++i)
            h.argument = h.argument << 8 | quint8(at[i]);
        at += bytes;
        // One-byte simple values below 32 have a shorter form and are not well-formed.
        if (h.major == 7 && info == 24 && h.argument < 32)
            return std::nullopt;
    } else if (info == 31 && h.major >= 2 && h.major != 6) {
        h.indefinite = true; // for major 7 the break, only meaningful where a container may end
    } else {
        return std::nullopt;
    }
    h.next = at;
    return h;
}

template <class Piece> bool CborCursor::readString(int major, Piece piece)
{
    const std::optional<Head> h = head();
    if (!h || h->major != major)
        return false;
    if (!h->indefinite) {
        if (h->argument > quint64(end - h->next) || !piece(h->next, qsizetype(h->argument)))
            return false;
        p = h->next + h->argument;
        return true;
    }
    const char *at = h->next;
    for (;;) {
        if (at == end)
            return false;
        if (quint8(*at) == 0xff) {
            p = at + 1;
            return true;
        }
        CborCursor chunk(at, end);
        const std::optional<Head> c = chunk.head();
        if (!c || c->major != major || c->indefinite || c->argument > quint64(end - c->next) ||
            !piece(c->next, qsizetype(c->argument)))
            return false;
        at = c->next + c->argument;
    }
}

// By its bits: the table reader meets a half float in most cells of whole amounts and rates.
inline double CborCursor::halfToDouble(quint16 half)
{
    const quint64 sign = quint64(half & 0x8000) << 48;
    const quint64 exponent = (half >> 10) & 0x1f;
    const quint64 mantissa = half & 0x3ff;
    quint64 bits;
    if (exponent == 0) {
        const double value = double(mantissa) * 0x1p-24; // subnormal (or zero): exact in a double
        return sign ? -value : value;
    }
    if (exponent == 31)
        bits = mantissa == 0 ? 0x7ff0000000000000ULL : 0x7ff8000000000000ULL; // infinity, or a quiet NaN
    else
        bits = (exponent - 15 + 1023) << 52 | mantissa << 42;
    bits |= sign;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline std::optional<QByteArrayView> CborCursor::readShortText()
{
    if (p == end || (quint8(*p) >> 5) != 3)
        return std::nullopt;
    const int info = quint8(*p) & 0x1f;
    qsizetype length;
    const char *at;
    if (info < 24) {
        length = info;
        at = p + 1;
    } else if (info == 24 && end - p >= 2) {
        length = quint8(p[1]);
        at = p + 2;
    } else if (info == 25 && end - p >= 3) {
        length = qsizetype(quint8(p[1])) << 8 | quint8(p[2]);
        at = p + 3;
    } else {
        return std::nullopt;
    }
    if (end - at < length)
        return std::nullopt;
    p = at + length;
    return QByteArrayView(at, length);
}

inline bool CborCursor::readNull()
{
    if (!isNull())
        return false;
    ++p;
    return true;
}

inline std::optional<bool> CborCursor::readBool()
{
    if (p == end || (quint8(*p) != 0xf4 && quint8(*p) != 0xf5))
        return std::nullopt;
    return quint8(*p++) == 0xf5;
}

inline std::optional<qint64> CborCursor::readInteger(qint64 min, qint64 max)
{
    const std::optional<Head> h = head();
    if (!h || h->major > 1)
        return std::nullopt;
    qint64 value;
    if (h->major == 0) {
        if (h->argument > quint64(max))
            return std::nullopt;
        value = qint64(h->argument);
    } else {
        // CBOR stores -1 - n; n beyond qint64 cannot fit any column.
        if (h->argument > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        value = -1 - qint64(h->argument);
    }
    if (value < min || value > max)
        return std::nullopt;
    p = h->next;
    return value;
}

inline std::optional<double> CborCursor::readFloat()
{
    // By the initial byte alone: amounts and dates fill most cells of a table.
    if (p == end)
        return std::nullopt;
    switch (quint8(*p)) {
    case 0xf9: {
        if (end - p < 3)
            return std::nullopt;
        const double value = halfToDouble(qFromBigEndian<quint16>(p + 1));
        p += 3;
        return value;
    }
    case 0xfa: {
        if (end - p < 5)
            return std::nullopt;
        const quint32 bits = qFromBigEndian<quint32>(p + 1);
        float single;
        std::memcpy(&single, &bits, sizeof single);
        p += 5;
        return double(single);
    }
    case 0xfb: {
        if (end - p < 9)
            return std::nullopt;
        const quint64 bits = qFromBigEndian<quint64>(p + 1);
        double value;
        std::memcpy(&value, &bits, sizeof value);
        p += 9;
        return value;
    }
    default:
        return std::nullopt;
    }
}
