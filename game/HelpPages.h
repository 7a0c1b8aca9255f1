// SPDX-License-Identifier: GPL-3.0-or-later
// The pages of how to play: each teaches one rule with a small position and
// one move played by the rules of game/Board, so a page can never show what
// the game would not do.
//
// A page's position is written as eight rows of eight characters ('.' an
// empty cell, '1' .. '8' a tile kind; the outer ring stays empty), with its
// next tiles and the generator state its arrivals are drawn from. The frames
// of a page are the states the rules pass through in that one move: the
// start (the tile to move marked), the swap, each resolution (the removed
// cells marked) and the arrivals (the new tiles marked); the dialog
// (game/UHelp) shows them one after the other and starts again.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/Board.h"
#include "game/MainGeometry.h"

namespace game {

// Lines of text a page has room for beside its board.
inline constexpr size_t kHelpLines = 8;

struct HelpPage {
  const char* title;
  std::array<const char*, kHelpLines> lines;  // what the page says beside the board; null ends it early
  std::array<const char*, kBoardCells> rows;
  std::array<int32_t, 3> next;  // the next tiles, two of them due
  uint32_t randomState;         // the arrivals' generator
  CellPos move;                 // the tile the page moves
};

// One picture of a page's animation.
struct HelpFrame {
  enum Step { kStart, kSwapped, kRemoved, kPlaced, kEnded };
  Step step = kStart;
  GameRecord record{};
  CellFlags marked{};
};

// The pages, in the order the dialog shows them.
[[nodiscard]] std::span<const HelpPage> HelpPages();
// The page's position as a record (no move made yet).
[[nodiscard]] GameRecord HelpStart(const HelpPage& page);
// The states the rules pass through when the page's move is made, the start first.
[[nodiscard]] std::vector<HelpFrame> HelpFrames(const HelpPage& page);

}  // namespace game
