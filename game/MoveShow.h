// SPDX-License-Identifier: GPL-3.0-or-later
// How the main screen shows a move, step by step, as the rules report it.
//
// With the tile animation on (the options), the two tiles slide past each
// other for about 192 ms, removed cells burst red with a warm glow on their
// neighbours, and arriving tiles grow from a dot to their full size in their
// cells once the burst is over, with no burst of their own, so an arrival
// never looks like a removal. With it off
// nothing moves, bursts or flashes: each step is drawn at once and the tiles
// just stand in their new places.
//
// The screen (game/UMain) lends what is drawn and how to redraw; MoveShow
// keeps nothing of its own between moves.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "core/PrMessages.h"
#include "game/Board.h"
#include "game/MainScene.h"
#include "platform/Surface.h"

namespace game {

// MoveProgress runs 1 .. 96 while the two tiles slide; offsets are MoveProgress / 2.
inline constexpr int kFullMoveProgress = 96;
// How long an arrival grows, after the removal burst before it has ended.
inline constexpr int32_t kArrivalGrowMs = 200;

// What the screen lends a move's steps.
struct MoveStage {
  std::function<void(core::Scene)> redraw;  // the screen's Redraw
  const platform::Surface& background;      // the screen's picture, under every cell
  const platform::Surface& redFigure;       // the burst
  const TilePictureSet& tiles;
  int32_t& moveProgress;    // the slide's progress, which the screen's frames draw
  int32_t& selectedColumn;  // the screen's selection, dropped once the tiles have swapped
  int32_t& selectedRow;
  std::function<void(const Game&)> ended;  // the game ended with this move
};

class MoveShow final : public BoardObserver {
 public:
  explicit MoveShow(MoveStage stage) : stage_(std::move(stage)) {}

  void PlaySound(int number) override;
  void MoveStarting(const Game& game, int x, int y, int tx, int ty) override;
  void TilesSwapped(const Game& game, int x, int y, int tx, int ty) override;
  void CellsRemoved(const Game& game, int matched) override;
  void TilesPlaced(const Game& game) override;
  void GameEnded(const Game& game) override;

 private:
  MoveStage stage_;
  int32_t start_ = 0;  // when the slide began
};

// The side of a growing tile t ms into its arrival: from a few pixels to the
// whole cell in kArrivalGrowMs, always even so the tile stays centred.
[[nodiscard]] int ArrivalSide(int32_t t);
// Every marked cell of the scene as an arriving tile of that side: the
// background over the cell, its whole tile scaled to side x side in the middle.
void DrawArrivals(const Game& game, const TilePictureSet& tiles, const platform::Surface& background, int side);

}  // namespace game
