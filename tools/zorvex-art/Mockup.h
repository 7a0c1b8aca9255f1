// SPDX-License-Identifier: GPL-3.0-or-later
// Mockup: a whole main screen put together the way the game draws it
// (background, tiles in cells, preview with its outlines, a selected tile
// in mid-animation, a hovered button, the counters), for judging the art
// as a whole. Not part of the game's assets.
#pragma once

#include <array>

#include "ArtPlan.h"
#include "Glyphs.h"
#include "Raster.h"

namespace art {

// The pictures the mock-up draws from.
struct MockupParts {
  const Image& background;
  std::array<Image, 8> tiles, lit, flow, mask;
  Image hoverButton;
  int hoverX = 0, hoverY = 0;
};

// The composed screen; `font` stands in for the game's counter font.
[[nodiscard]] Image ComposeMockup(const MockupParts& parts, const Font& font);

}  // namespace art
