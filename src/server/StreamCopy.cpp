/*
 * Reads a stream from its start into memory and keeps the bytes only when their count equals the
 * size declared with it.
 */
#include "server/StreamCopy.h"

#include <QIODevice>

std::optional<QByteArray> copyDeclaredStream(QIODevice *stream, qint64 declaredSize)
{
    constexpr qint64 kBlock = 1024;
    if (!stream || declaredSize <= 0 || !stream->seek(0))
        return std::nullopt;
    QByteArray copy;
    char block[kBlock];
    for (;;) {
        const qint64 got = stream->read(block, kBlock);
        if (got > 0)
            copy.append(block, got);
        // A stream longer than declared can never be accepted; stop reading it.
        if (got < kBlock || copy.size() > declaredSize)
            break;
    }
    // With a declared size of 2500, reads of 1024, 1024 and 452 stop on the short one, and all
    // 2500 bytes are kept.
    if (copy.size() != declaredSize)
        return std::nullopt;
    return copy;
}
