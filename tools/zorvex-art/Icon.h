// SPDX-License-Identifier: GPL-3.0-or-later
// Icon: the game's application icon, one of its direction tiles on a clear
// ground, at the usual desktop sizes.
#pragma once

#include <string>

#include "Raster.h"

namespace art {

// A picture with coverage: colour (not premultiplied) and alpha 0..1.
struct Rgba {
  Image color;
  Mask alpha;
};

// The tile of `kind` as an icon of size x size pixels. The tile is painted
// twice, on black and on white; what differs between the two is the ground
// showing through, which gives each pixel's coverage (shadows included).
[[nodiscard]] Rgba TileIcon(int kind, Rgb enamel, int size);

// Writes an 8-bit RGBA PNG; throws std::runtime_error on failure.
void WritePng(const std::string& path, const Rgba& img);

}  // namespace art
