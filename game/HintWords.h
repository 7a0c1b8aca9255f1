// SPDX-License-Identifier: GPL-3.0-or-later
// Why the hint hints at a tile, in a few words for the line under the board:
// "makes 3 blue, keeps 11 free cells".
//
// The words come from the rules, not from the engine's thinking: the move is
// played on a copy (the swap and its resolution, without the new tiles, which
// nobody can see yet), and what it did is told: the cells of each colour it
// matches, the tiles it pushes onto the ring, or, when it scores nothing now,
// whether it sets up a match for the next move; then how many inner cells are
// free after it. Every text is translated, with its count's plural form.
#pragma once

#include <array>
#include <string>

#include "game/Board.h"

namespace game {

// What the move of the tile in (x, y) does before new tiles arrive.
struct MoveEffect {
  std::array<int, kKinds + 1> matched{};  // matched cells by kind (index 1 .. 8)
  int pushedOff = 0;                      // tiles pushed onto the ring (removed for points)
  int score = 0;                          // points it scores now
  int freeAfter = 0;                      // empty inner cells after it
  bool setsUp = false;                    // scores nothing now, but some next move then matches
  bool operator==(const MoveEffect&) const = default;
};

// The effect of moving the tile in inner cell (x, y); all zero when the cell
// holds no tile.
[[nodiscard]] MoveEffect EffectOfMove(const GameRecord& record, int x, int y);
// The words for an effect, translated: the colour of the most cells (with
// the count of any others), then the tiles pushed off, "sets up a match" or "no points now",
// and the free cells.
[[nodiscard]] std::string HintWords(const MoveEffect& effect);
// The hint line for the tile in (x, y) of the record: "Hint: " and the words;
// "" when the cell holds no tile.
[[nodiscard]] std::string HintLine(const GameRecord& record, int x, int y);

}  // namespace game
