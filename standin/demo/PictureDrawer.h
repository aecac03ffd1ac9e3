#pragma once

#include <QByteArray>

#include <cstdint>

// Simple product pictures for the demo catalogue: a soft gradient and a part silhouette (disc,
// pad, cylinder, ring or box) whose colours and proportions follow from the seed.
namespace PictureDrawer {

enum class Shape { Disc, Pad, Cylinder, Ring, Box };

// A JPEG of width × height pixels.
QByteArray productPicture(Shape shape, std::uint64_t seed, int width = 320, int height = 240);

} // namespace PictureDrawer
