/*
 * Turns picture bytes into a QImage of the first frame, taking the path from the kind read from
 * the bytes: JPEG goes through decodeJpeg and is copied into an image, while GIF, PNG and BMP go
 * through QImageReader with the format fixed. An oversized side or a failed decode returns a null
 * image with the reason.
 */
#include "platform/widgets/PictureDecoder.h"

#include "platform/image/JpegDecoder.h"

#include <QBuffer>
#include <QImageReader>

using namespace Qt::StringLiterals;

namespace PictureDecoder {

QImage fromJpegPixels(int width, int height, int channels, const QByteArray &pixels)
{
    const QImage::Format format = channels == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
    // The view wraps the decoder's pixels without copying, rows width × channels bytes apart;
    // copy() gives an image that outlives pixels.
    const QImage view(reinterpret_cast<const uchar *>(pixels.constData()), width, height, width * channels, format);
    return view.copy();
}

Result decode(const QByteArray &bytes)
{
    Result result;
    result.kind = pictureKindOf(bytes);
    if (result.kind == Kind::Unknown) {
        result.error = u"unknown picture format"_s;
        return result;
    }
    if (result.kind == Kind::Jpeg) {
        const JpegResult jpeg = decodeJpeg(bytes);
        if (!jpeg.ok()) {
            result.error = jpeg.error;
            return result;
        }
        if (jpeg.width > MaxSide || jpeg.height > MaxSide) {
            result.error = u"picture too large: %1×%2"_s.arg(jpeg.width).arg(jpeg.height);
            return result;
        }
        result.image = fromJpegPixels(jpeg.width, jpeg.height, jpeg.channels, jpeg.pixels);
        result.frameCount = 1;
        return result;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = result.kind == Kind::Gif ? "gif" : result.kind == Kind::Png ? "png" : "bmp";
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    // size() reads only the header, so an oversized picture is refused before its pixels are
    // decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        result.error = u"picture without a size: %1"_s.arg(reader.errorString());
        return result;
    }
    if (size.width() > MaxSide || size.height() > MaxSide) {
        result.error = u"picture too large: %1×%2"_s.arg(size.width()).arg(size.height());
        return result;
    }
    // imageCount may be 0 when the plugin cannot tell, which animated() still treats as animated.
    result.frameCount = result.kind == Kind::Gif ? reader.imageCount() : 1;
    result.image = reader.read();
    if (result.image.isNull())
        result.error = reader.errorString();
    return result;
}

} // namespace PictureDecoder
