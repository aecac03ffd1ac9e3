// Request heads as anyone on the network may send them to the web host.
#include "web/HttpHead.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    HttpLimits limits;
    limits.maxHeadSize = 4096;
    limits.maxTargetLength = 1024;
    limits.maxHeaderCount = 20;
    limits.maxBodySize = 1024;
    const auto result = HttpHead::parse(bytes, limits);
    if (const auto *parsed = std::get_if<HttpHead::Parsed>(&result)) {
        // An accepted head lies within the buffer and the limits, with one framing of its body.
        if (parsed->headSize > bytes.size() || parsed->headSize > limits.maxHeadSize ||
            parsed->contentLength > limits.maxBodySize || parsed->contentLength < 0 ||
            parsed->request.headers.size() > limits.maxHeaderCount ||
            parsed->request.headerCount("content-length") > 1 || parsed->request.headerCount("transfer-encoding") > 0)
            __builtin_trap();
        // Nothing after the head changes how it reads.
        const auto again = HttpHead::parse(bytes.left(parsed->headSize), limits);
        const auto *same = std::get_if<HttpHead::Parsed>(&again);
        if (!same || same->headSize != parsed->headSize || same->request.target != parsed->request.target)
            __builtin_trap();
    } else if (std::holds_alternative<HttpHead::Incomplete>(result) && bytes.size() > limits.maxHeadSize) {
        // More than a head may be never waits for more.
        __builtin_trap();
    }
    return 0;
}
