/*
 * Draws a seeded product picture: a vertical background gradient, then one shaded part silhouette
 * over the centre, and encodes the result as JPEG. One DemoRandom seeded with seed supplies both
 * colours, the part colour and the silhouette size.
 */
#include "demo/PictureDrawer.h"

#include "demo/DemoRandom.h"
#include "demo/JpegEncoder.h"

#include <algorithm>
#include <cmath>

namespace {

struct Colour
{
    int r, g, b;
};

std::uint8_t clamp8(double v)
{
    return std::uint8_t(std::clamp(int(std::lround(v)), 0, 255));
}

void gradient(RgbImage &image, Colour top, Colour bottom)
{
    for (int y = 0; y < image.height; ++y) {
        // max(1, …) keeps a one-row image from dividing by zero; t runs from 0 at the top row to 1
        // at the bottom.
        const double t = double(y) / std::max(1, image.height - 1);
        const std::uint8_t rgb[3] = {clamp8(top.r + (bottom.r - top.r) * t), clamp8(top.g + (bottom.g - top.g) * t),
                                     clamp8(top.b + (bottom.b - top.b) * t)};
        std::uint8_t *row = &image.pixels[std::size_t(y) * image.width * 3];
        for (int x = 0; x < image.width; ++x)
            std::copy(rgb, rgb + 3, row + std::size_t(x) * 3);
    }
}

// Shaded fill: lighter towards the upper left, so the silhouette reads as a solid part.
void shade(RgbImage &image, int x, int y, Colour c, double light)
{
    image.set(x, y, clamp8(c.r * light), clamp8(c.g * light), clamp8(c.b * light));
}

void drawPart(RgbImage &image, PictureDrawer::Shape shape, Colour c, DemoRandom &random)
{
    const int w = image.width, h = image.height;
    const double cx = w / 2.0, cy = h / 2.0;
    // size is 32–42 % of the shorter side, about 77 to 101 pixels at 320×240.
    const double size = std::min(w, h) * random.real(0.32, 0.42);
    // Every shape fits in 1.4 × size around the centre.
    const int reach = int(size * 1.4) + 1;
    // Only the square of ±reach around the centre is scanned, clipped to the image.
    for (int y = std::max(0, int(cy) - reach); y < std::min(h, int(cy) + reach); ++y) {
        for (int x = std::max(0, int(cx) - reach); x < std::min(w, int(cx) + reach); ++x) {
            const double dx = x - cx, dy = y - cy;
            // light is 1.15 at the top-left corner and falls towards 0.7 at the bottom-right, so
            // the part colour is brightened or darkened.
            const double light = 1.15 - 0.45 * ((x + y) / double(w + h));
            bool inside = false;
            switch (shape) {
            case PictureDrawer::Shape::Disc: {
                const double r = std::hypot(dx, dy);
                // A solid disc whose middle, inside 22 % of the radius, keeps only the rings where
                // the whole-number radius is a multiple of 5.
                inside = r < size && (r > size * 0.22 || int(r) % 5 == 0);
                break;
            }
            case PictureDrawer::Shape::Ring: {
                const double r = std::hypot(dx, dy);
                inside = r < size && r > size * 0.6;
                break;
            }
            case PictureDrawer::Shape::Pad:
                // A rounded bar: the hypot term is the distance beyond an inner rectangle of
                // half-size size by 0.25·size, and points farther than 0.3·size from it are left
                // out.
                inside = std::abs(dx) < size * 1.3 && std::abs(dy) < size * 0.55 &&
                         std::hypot(std::max(0.0, std::abs(dx) - size), std::max(0.0, std::abs(dy) - size * 0.25)) <
                             size * 0.3;
                break;
            case PictureDrawer::Shape::Cylinder:
                inside = std::abs(dx) < size * 0.35 && std::abs(dy) < size * 1.1;
                // Adds a thin stem along the axis past each end of the body, out to the edge of
                // the scanned square.
                if (std::abs(dy) > size * 0.9 && std::abs(dx) < size * 0.12)
                    inside = true;
                break;
            case PictureDrawer::Shape::Box:
                inside = std::abs(dx) < size && std::abs(dy) < size * 0.7;
                break;
            }
            if (inside)
                shade(image, x, y, c, light);
        }
    }
}

} // namespace

QByteArray PictureDrawer::productPicture(Shape shape, std::uint64_t seed, int width, int height)
{
    DemoRandom random(seed);
    RgbImage image(width, height);
    // Top colour 225–255 and bottom colour 170–220, so the background darkens downwards.
    gradient(image, {random.between(225, 250), random.between(225, 250), random.between(230, 255)},
             {random.between(170, 210), random.between(175, 210), random.between(185, 220)});
    drawPart(image, shape, {random.between(60, 200), random.between(60, 160), random.between(40, 140)}, random);
    return JpegEncoder::encode(image);
}
