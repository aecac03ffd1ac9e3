#pragma once

#include "demo/PictureDrawer.h"
#include "storage/Product.h"

#include <cstdint>

// The demo catalogue: Turkish automotive spare parts over real-world-like brands, vehicle models
// and groups. Product n is the same on every run (its own generator is seeded from n).
namespace DemoProducts {

Product make(int id, std::uint64_t seed);
PictureDrawer::Shape shapeFor(const Product &product);

} // namespace DemoProducts
