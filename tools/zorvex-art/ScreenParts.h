// SPDX-License-Identifier: GPL-3.0-or-later
// ScreenParts: the large static areas of the main background (sky, board,
// ornaments), kept apart from the panels and buttons of Screen.
#pragma once

#include "Raster.h"

namespace art {

// Indigo-to-violet sky with a warm lamp glow, fine grain and a faint
// engraved grid.
void PaintSky(Image& img);
// Faint engraved gears in the free corner right of the board.
void PaintGears(Image& img);
// A brass screw head centred at (cx, cy), `radius` pixels, slot at `angle`.
void PaintRivet(Image& img, float cx, float cy, float radius, float angle);
// The brass-framed board: ring cells in a dark moat, the raised 6 x 6 plate
// with its cells, all empty.
void PaintBoard(Image& img);

}  // namespace art
