/*
 * Writes a packed RGB image to an in-memory JPEG with libjpeg, one row at a time, and sets single
 * pixels with bounds checks.
 */
#include "demo/JpegEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

void RgbImage::set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    // Points outside the image are ignored, so shapes may be drawn partly off the edge.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    std::uint8_t *p = &pixels[(std::size_t(y) * width + x) * 3];
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

namespace {

// libjpeg reports fatal errors through a callback that must not return.
struct ErrorManager
{
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

void onError(j_common_ptr info)
{
    // Jumping out keeps the callback from returning. base is the first member and err points to
    // it, so the cast reaches jump.
    std::longjmp(reinterpret_cast<ErrorManager *>(info->err)->jump, 1);
}

} // namespace

QByteArray JpegEncoder::encode(const RgbImage &image, int quality)
{
    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = onError;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;

    // setjmp returns 0 on the first pass; onError comes back here with 1, and the compressor and
    // any output buffer are released before an empty array is returned.
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows buffer itself and reports its length in size; the buffer is
    // released with free.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.width);
    info.image_height = JDIMENSION(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Row next_scanline starts width·3 bytes per row into pixels.
        JSAMPROW row = const_cast<JSAMPROW>(&image.pixels[std::size_t(info.next_scanline) * image.width * 3]);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray result(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return result;
}
