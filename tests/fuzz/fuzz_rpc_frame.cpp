// Bytes as they arrive from a socket: cut into frames, each frame read as a protocol message with
// its values.
#include "platform/rpc/FrameBuffer.h"
#include "platform/rpc/RpcMessage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FrameBuffer buffer(1 << 20);
    // Half now, half later: the decoder must also cope with frames split across reads.
    const std::size_t half = size / 2;
    buffer.append(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(half)));
    buffer.append(QByteArrayView(reinterpret_cast<const char *>(data) + half, qsizetype(size - half)));
    QByteArray item;
    while (buffer.take(&item) == FrameBuffer::Status::Complete) {
        RpcProblem problem;
        if (const std::optional<RpcMessage> message = RpcMessage::fromCbor(item, &problem))
            message->toCbor();
    }
    // A bare item too, as a message that came without its length prefix.
    RpcProblem problem;
    RpcMessage::fromCbor(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &problem);
    return 0;
}
