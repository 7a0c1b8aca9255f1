// SPDX-License-Identifier: GPL-3.0-or-later
// Cursor: the mouse pointer pictures.
//
// The game shows the top-left 48 x 48 pixels of a cursor picture with black
// as the transparent colour; the hotspots (where the click lands) are
// written to mouse.inf next to them.
#pragma once

#include "Raster.h"
#include "Shapes.h"

namespace art {

// Brass arrow pointer; its tip is the hotspot.
[[nodiscard]] Image ArrowCursor();
// Pointing glove; the tip of the index finger is the hotspot.
[[nodiscard]] Image HandCursor();

inline constexpr Vec kArrowHotspot{1, 1};  // pixel of the arrow's tip
inline constexpr Vec kHandHotspot{10, 1};  // pixel of the finger tip

}  // namespace art
