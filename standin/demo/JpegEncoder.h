#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

// Packed 8-bit RGB pixels, row by row.
struct RgbImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    RgbImage(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h * 3, 255) {}
    void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b);
};

// Encodes with libjpeg; an empty result when the encoder reports an error.
namespace JpegEncoder {
QByteArray encode(const RgbImage &image, int quality = 85);
}
