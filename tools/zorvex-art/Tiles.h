// SPDX-License-Identifier: GPL-3.0-or-later
// Tiles: the pictures of one board cell.
//
// The game draws still tiles without a colour key and erases a cell by
// copying the background over it, so every tile carries the look of an
// empty inner cell in its corners and margins, pixel for pixel the same as
// the background (EmptyCell). The hover animation is composed by the frame
// scripts from three pictures per kind: a brighter tile (TileLit), a
// periodic band of light (FlowPattern, period 16 along the flow) and a
// grey mask saying where that light may fall (FlowMask, 128 = full), and
// the arrow's silhouette for the glow around it (ArrowSilhouette).
#pragma once

#include "Raster.h"

namespace art {

// Direction kinds 1..8: left, right, up, down, up-left, up-right,
// down-right, down-left.
inline constexpr int kKinds = 8;

// An empty cell of the playing plate (inner) or of the outer ring.
[[nodiscard]] Image EmptyCell(bool inner);
// The still tile of a kind on its enamel colour.
[[nodiscard]] Image TileStill(int kind, Rgb enamel);
// The still tile's plate and arrow alone, on a plain ground (the icon).
[[nodiscard]] Image TileOn(int kind, Rgb enamel, Rgb ground);
// The selected tile: brighter enamel with a warm rim.
[[nodiscard]] Image TileLit(int kind, Rgb enamel);
// The periodic light of a kind's animation (see the frame scripts).
[[nodiscard]] Image FlowPattern(int kind);
// Where the flowing light may fall on a kind's tile, grey 0..128.
[[nodiscard]] Image FlowMask(int kind);
// The arrow's silhouette with its outline, grey 0..level: the frame scripts
// put it into the alpha mask and let OUTERGLOW halo the arrow.
[[nodiscard]] Image ArrowSilhouette(int kind, float level);
// The red-hot flash shown on a removed cell.
[[nodiscard]] Image RedFigure();

}  // namespace art
