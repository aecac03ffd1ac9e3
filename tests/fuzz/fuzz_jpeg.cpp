// Pictures from the server through the JPEG decoder.
#include "platform/image/JpegDecoder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const JpegResult result = decodeJpeg(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // A decoded picture must hold exactly width × height × channels bytes; widening the first
    // factor to qsizetype keeps the product from overflowing a narrower type.
    if (result.ok() && result.pixels.size() != qsizetype(result.width) * result.height * result.channels)
        __builtin_trap();
    return 0;
}
