/*
 * Walks a CBOR byte range from p to end without building values. Every step reads the next item's
 * head first: its major type, argument, indefinite flag and following position. peek classifies
 * the item. enter and its array and map wrappers step inside a container and return its length, or
 * -1 when the length is indefinite. skipItem moves past one whole item with everything nested in
 * it. It puts p back where the item began when a nested item fails.
 */
#include "platform/table/CborCursor.h"

namespace {

// Deeper nesting than this is refused rather than followed: a packet must not be able to run the
// stack out.
constexpr int maxDepth = 256;

} // namespace

CborCursor::Kind CborCursor::peek() const
{
    const std::optional<Head> h = head();
    if (!h)
        return Kind::Malformed;
    switch (h->major) {
    case 0:
        return Kind::Unsigned;
    case 1:
        return Kind::Negative;
    case 2:
        return Kind::Bytes;
    case 3:
        return Kind::Text;
    case 4:
        return Kind::Array;
    case 5:
        return Kind::Map;
    case 6:
        return Kind::Tag;
    default:
        break;
    }
    // In major type 7 the indefinite flag marks the 0xff break code.
    if (h->indefinite)
        return Kind::Break;
    // In CBOR's major type 7, additional info 25 to 27 are half, single and double floats; the
    // other values are simple values.
    const int info = quint8(*p) & 0x1f;
    return info >= 25 && info <= 27 ? Kind::Real : Kind::Simple;
}

bool CborCursor::readBreak()
{
    if (p == end || quint8(*p) != 0xff)
        return false;
    ++p;
    return true;
}

std::optional<qint64> CborCursor::enter(int major)
{
    const std::optional<Head> h = head();
    if (!h || h->major != major)
        return std::nullopt;
    if (h->indefinite) {
        p = h->next;
        return -1;
    }
    // Every item takes at least a byte, a map's pair two.
    const quint64 room = quint64(end - h->next) / (major == 5 ? 2 : 1);
    if (h->argument > room)
        return std::nullopt;
    p = h->next;
    return qint64(h->argument);
}

std::optional<qint64> CborCursor::enterArray()
{
    return enter(4);
}

std::optional<qint64> CborCursor::enterMap()
{
    return enter(5);
}

bool CborCursor::skipItem(int depth)
{
    // Depth grows by one per container or tag level, so level 257 fails.
    if (depth > maxDepth)
        return false;
    const char *start = p;
    const auto failed = [&] {
        p = start;
        return false;
    };
    const std::optional<Head> h = head();
    if (!h)
        return false;
    switch (h->major) {
    case 0:
    case 1:
        p = h->next;
        return true;
    case 2:
    case 3:
        return readString(h->major, [](const char *, qsizetype) { return true; });
    case 4:
    case 5: {
        const std::optional<qint64> count = enter(h->major);
        if (!count)
            return false;
        const int perEntry = h->major == 5 ? 2 : 1;
        // An indefinite container holds entries until its break code.
        if (*count < 0) {
            while (!readBreak()) {
                for (int i = 0; i < perEntry; ++i) {
                    if (!skipItem(depth + 1))
                        return failed();
                }
            }
            return true;
        }
        for (qint64 n = 0; n < *count * perEntry; ++n) {
            if (!skipItem(depth + 1))
                return failed();
        }
        return true;
    }
    // A tag is its head plus exactly one content item, which is skipped one level deeper.
    case 6:
        p = h->next;
        if (!skipItem(depth + 1))
            return failed();
        return true;
    default:
        if (h->indefinite)
            return false; // a break where an item belongs
        p = h->next;
        return true;
    }
}
