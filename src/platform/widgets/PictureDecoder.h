#pragma once

#include "platform/image/PictureKind.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures that come as bytes (from the server, from a file): the kind is read from the bytes
// themselves. JPEG goes through our libjpeg decoder, GIF, BMP and PNG through Qt's image plugins.
// Nothing here throws; a picture that cannot be decoded comes back null with the reason.
namespace PictureDecoder {

using Kind = PictureKind;

// Pictures larger than this on a side are refused before they are decoded.
inline constexpr int MaxSide = 8192;

struct Result
{
    QImage image; // the first frame of an animation; null on failure
    Kind kind = Kind::Unknown;
    int frameCount = 0; // GIF: the frames the plugin reports (0 when it cannot tell); 1 otherwise
    QString error;
    bool ok() const { return !image.isNull(); }
    bool animated() const { return kind == Kind::Gif && frameCount != 1; }
};

// Decodes the first frame; safe on any thread.
Result decode(const QByteArray &bytes);

// A decoder result of JPEG pixels as an image (RGB or grey).
QImage fromJpegPixels(int width, int height, int channels, const QByteArray &pixels);

} // namespace PictureDecoder
