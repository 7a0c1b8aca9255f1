// SPDX-License-Identifier: GPL-3.0-or-later
// Where the board sits on the main game screen, and how a cell is named.
//
// Board cell (x, y), x and y in 0 .. 7, has its top-left corner at
// (209 + 48x, 50 + 48y); the inner field spans (257, 98) to (544, 385).
// The screen (game/UMain) and its helpers (game/MainAssist) both draw on it.
#pragma once

namespace game {

inline constexpr int kBoardLeft = 209;
inline constexpr int kBoardTop = 50;
inline constexpr int kCellSize = 48;

// An inner cell (column, row in 1 .. 6), or (0, 0) for none.
struct CellPos {
  int column = 0;
  int row = 0;
  bool operator==(const CellPos&) const = default;
};

}  // namespace game
