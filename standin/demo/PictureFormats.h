#pragma once

#include "demo/JpegEncoder.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// The demo's banner pictures in the formats the client shows them in: animated GIF (header and
// strip) and an uncompressed bitmap (bottom band), plus the few drawing steps they need.
namespace PictureFormats {

// An animated GIF that loops forever, each frame shown for delay hundredths of a second. The
// colours are reduced to a fixed palette of a 6×6×6 colour cube and 40 greys; frames must have
// the size of the first.
QByteArray gif(const QList<RgbImage> &frames, int delay);
// A 24-bit BMP.
QByteArray bmp(const RgbImage &image);

struct Rgb
{
    std::uint8_t r, g, b;
};

void fill(RgbImage &image, int x, int y, int width, int height, Rgb colour);
// A vertical blend from top to bottom.
void gradient(RgbImage &image, Rgb top, Rgb bottom);
// Upper-case letters (Turkish ones included), digits and a little punctuation in a 5×7 pixel
// font, each pixel scale × scale; returns the width drawn.
int text(RgbImage &image, int x, int y, const QString &line, int scale, Rgb colour);
int textWidth(const QString &line, int scale);

} // namespace PictureFormats
