// SPDX-License-Identifier: GPL-3.0-or-later
// Theme: the colours and fixed screen geometry of the "Night workshop" art.
//
// Geometry here mirrors what the main screen draws on its own (board cells,
// preview slots, counter texts); the pictures must agree with it pixel for
// pixel, so it lives in one place.
#pragma once

#include "Raster.h"

namespace art {

// ---- Screen geometry -------------------------------------------------------

inline constexpr int kScreenW = 800, kScreenH = 600;
inline constexpr int kCell = 48;                   // board cell size
inline constexpr int kBoardX = 209, kBoardY = 50;  // top-left of cell (0, 0)
inline constexpr int kBoardCells = 8;              // cells per side, ring included
// Preview slots: tiles at (kPreviewX3 + 58 i, kPreviewY) for three tiles.
inline constexpr int kPreviewX3 = 615, kPreviewX2 = 642, kPreviewY = 118;
// Counter texts drawn by the game (left labels, right-aligned values).
inline constexpr int kCounterLeft = 612, kCounterRight = 780;
inline constexpr int kCounterTop = 188, kCounterBottom = 258;

// ---- Palette ---------------------------------------------------------------

inline constexpr Rgb kSkyTop{22, 18, 58};     // background, top
inline constexpr Rgb kSkyBottom{50, 22, 78};  // background, bottom
inline constexpr Rgb kMoat{24, 17, 48};       // recessed outer ring
inline constexpr Rgb kRingSlot{18, 13, 38};   // empty ring cell
inline constexpr Rgb kPlate{70, 60, 118};     // raised playing plate
inline constexpr Rgb kSlot{50, 42, 94};       // empty inner cell
inline constexpr Rgb kPanel{20, 14, 40};      // dark panels behind text
inline constexpr Rgb kBrass{178, 134, 62};    // brass, mid tone
inline constexpr Rgb kGold{255, 224, 128};    // warm gold text
inline constexpr Rgb kInk{26, 16, 44};        // outlines and text shadows

}  // namespace art
