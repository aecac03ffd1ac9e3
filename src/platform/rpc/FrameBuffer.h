#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The framing shared by client and server: every frame is a 4-byte big-endian length followed by
// that many bytes holding one CBOR item. FrameBuffer collects received bytes and cuts them into
// frames, refusing a frame whose declared length exceeds the cap before any of its body is read.
class FrameBuffer
{
public:
    static constexpr qint64 DefaultMaxFrameSize = 64 * 1024 * 1024;
    static constexpr int HeaderSize = 4;

    enum class Status {
        Incomplete, // more bytes needed
        Complete,   // *item holds the next frame's body
        TooLarge,   // the next frame is larger than the cap; the stream cannot be resynchronised
    };

    explicit FrameBuffer(qint64 maxFrameSize = DefaultMaxFrameSize) : m_maxFrameSize(maxFrameSize) {}

    void append(QByteArrayView bytes);
    Status take(QByteArray *item);

    // Bytes received but not yet taken, as a whole.
    qint64 pendingSize() const { return m_data.size() - m_offset; }
    // Declared length of the frame being received, or -1 while its header is incomplete.
    qint64 declaredSize() const;

    // Prefixes an item with its length.
    static QByteArray frame(QByteArrayView item);
    // Writes the length of everything after the first HeaderSize bytes into those bytes.
    static void sealFrame(QByteArray &frameWithPlaceholder);

private:
    QByteArray m_data;
    qint64 m_offset = 0;
    qint64 m_maxFrameSize;
};
