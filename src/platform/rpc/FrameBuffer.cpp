/*
 * Cuts a received byte stream into length-prefixed frames, and builds such frames. append adds
 * bytes, take hands out one body at a time by moving a read offset, and the static helpers write
 * the 4-byte big-endian length header in front of an item.
 */
#include "platform/rpc/FrameBuffer.h"

#include <QtEndian>

void FrameBuffer::append(QByteArrayView bytes)
{
    // Drop what was already taken before growing, so a long-lived connection does not accumulate.
    if (m_offset > 0 && m_offset >= m_data.size() / 2) {
        m_data.remove(0, m_offset);
        m_offset = 0;
    }
    m_data.append(bytes);
}

qint64 FrameBuffer::declaredSize() const
{
    if (pendingSize() < HeaderSize)
        return -1;
    return qFromBigEndian<quint32>(m_data.constData() + m_offset);
}

FrameBuffer::Status FrameBuffer::take(QByteArray *item)
{
    const qint64 size = declaredSize();
    if (size < 0)
        return Status::Incomplete;
    // Checked before waiting for the body, so an oversized declaration is refused without
    // buffering any of it.
    if (size > m_maxFrameSize)
        return Status::TooLarge;
    if (pendingSize() < HeaderSize + size)
        return Status::Incomplete;
    *item = m_data.mid(m_offset + HeaderSize, size);
    m_offset += HeaderSize + size;
    // A fully drained buffer resets at once, so no later compaction copy is needed.
    if (m_offset == m_data.size()) {
        m_data.clear();
        m_offset = 0;
    }
    return Status::Complete;
}

QByteArray FrameBuffer::frame(QByteArrayView item)
{
    QByteArray out(HeaderSize, '\0');
    out.append(item);
    sealFrame(out);
    return out;
}

void FrameBuffer::sealFrame(QByteArray &frameWithPlaceholder)
{
    // For a 10-byte item in a 14-byte buffer, this writes the length 10 into the first four bytes.
    qToBigEndian(quint32(frameWithPlaceholder.size() - HeaderSize), frameWithPlaceholder.data());
}
