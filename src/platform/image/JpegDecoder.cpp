#include "platform/image/JpegDecoder.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// Pictures larger than this are refused before any pixel memory is taken.
constexpr unsigned MaxSide = 16384;
constexpr qint64 MaxPixels = qint64(25) * 1000 * 1000;

struct ErrorManager
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void onError(j_common_ptr info)
{
    auto *manager = reinterpret_cast<ErrorManager *>(info->err);
    (*info->err->format_message)(info, manager->message);
    std::longjmp(manager->jump, 1);
}

// A warning means damaged data (a truncated file is padded with an end marker and only warned about):
// such a picture is not shown half grey.
void onMessage(j_common_ptr info, int level)
{
    if (level < 0)
        onError(info);
}

} // namespace

namespace {

enum class Step { Done, Failed, TooLarge, Cmyk, NoMemory };

// Holds no object with a destructor: libjpeg's errors jump back into this frame. The pixels live in
// the caller's frame, which the jump never crosses.
Step decodeInto(const QByteArray &data, JpegResult &out, ErrorManager &errors)
{
    jpeg_decompress_struct info{};
    info.err = jpeg_std_error(&errors.pub);
    errors.pub.error_exit = onError;
    errors.pub.emit_message = onMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return Step::Failed;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    Step refused = Step::Done;
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > MaxSide || info.image_height > MaxSide ||
        qint64(info.image_width) * info.image_height > MaxPixels)
        refused = Step::TooLarge;
    else if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK)
        refused = Step::Cmyk;
    if (refused != Step::Done) {
        jpeg_destroy_decompress(&info);
        return refused;
    }
    // Grey pictures stay grey; colour ones are converted to RGB by the library.
    const bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = int(info.output_width);
    out.height = int(info.output_height);
    out.channels = grey ? 1 : 3;
    const qsizetype stride = qsizetype(out.width) * out.channels;
    out.pixels.resize(stride * out.height);
    if (out.pixels.size() != stride * out.height) {
        jpeg_destroy_decompress(&info);
        return Step::NoMemory;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(out.pixels.data() + stride * qsizetype(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return Step::Done;
}

} // namespace

JpegResult decodeJpeg(const QByteArray &data)
{
    JpegResult result;
    if (data.size() < 4) {
        result.error = QStringLiteral("JPEG verisi çok kısa");
        return result;
    }
    JpegResult decoded;
    ErrorManager errors{};
    const Step step = decodeInto(data, decoded, errors);
    if (step == Step::Done)
        return decoded;
    switch (step) {
    case Step::Done:
        break;
    case Step::Failed:
        result.error = QString::fromLocal8Bit(errors.message);
        break;
    case Step::TooLarge:
        result.error = QStringLiteral("JPEG boyutu kabul edilemez");
        break;
    case Step::Cmyk:
        result.error = QStringLiteral("CMYK JPEG desteklenmiyor");
        break;
    case Step::NoMemory:
        result.error = QStringLiteral("JPEG için bellek ayrılamadı");
        break;
    }
    return result;
}
