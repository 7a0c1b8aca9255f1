// SPDX-License-Identifier: GPL-3.0-or-later
// The board scene of the main game screen: what is composed into
// SceneSurface and stays there until the next full redraw.
//
// The tiles of the whole 8 x 8 board, the preview of the next tiles and the
// counters beside it, the line over the plaque under the board, and the steps
// of a move: a cell erased to the background, the red flash on changed cells
// and the warm glow on their neighbours (LightCell, from LightTable). Each
// function takes the record and the pictures it draws; the screen
// (game/UMain) owns them and decides when.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/Board.h"
#include "game/MainGeometry.h"
#include "platform/Surface.h"

namespace game {

// The still picture of each tile kind, index kind - 1.
using TilePictureSet = std::array<platform::Surface, kKinds>;

// The frames of the tile under the mouse, 8 for each kind: index (kind - 1) * 8 + frame.
using TileFrameSet = std::array<platform::Surface, kKinds * 8>;

// The scene's pictures from the folder modes\main: each kind's tile, its 8
// turning frames (colour key black) and the red flash (colour key black).
void LoadBoardPictures(TilePictureSet& tiles, TileFrameSet& frames, platform::Surface& redFigure);

// LightTable covers offsets -100 .. 100 on both axes.
inline constexpr int kLightRange = 100;

// Builds the light table (once at set-up, again at a reset).
void BuildLightTable();
// Light strength for offset (u, v), both -100 .. 100: (42 - sqrt(u^2 + v^2)) * 3 in 0 .. 255.
[[nodiscard]] int32_t LightTable(int u, int v);
// Lights cell (x, y) on SceneSurface from the point (ox, oy) relative to the cell's corner.
void LightCell(int x, int y, int ox, int oy);

// Every tile of the board, ring included, onto SceneSurface.
void DrawBoardTiles(const GameRecord& record, const TilePictureSet& tiles);
// The next tiles above the counters, each in a light grey frame.
void DrawPreview(const GameRecord& record, const TilePictureSet& tiles);
// "Zorvex collected:" and "Scores:" with their values.
void DrawCounters(const GameRecord& record);
// A line over the plaque under the board, on target, its old line painted
// over from the background picture's clean column.
void DrawPlaqueLine(const platform::Surface& background, platform::Surface& target, std::string_view text);

// The background over one cell of the scene: 47 x 47 pixels from its corner
// (a move erases its two cells before they slide).
void EraseCell(const platform::Surface& background, int x, int y);
// The red flash on every marked inner cell and the glow around it; true
// when any was marked.
bool FlashMarkedCells(const platform::Surface& redFigure, const Game& game);

}  // namespace game
