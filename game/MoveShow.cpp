// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MoveShow.h"

#include <algorithm>

#include "core/Timing.h"
#include "display/DxUse.h"
#include "game/MainGeometry.h"
#include "screens/UOptions.h"
#include "sound/USound.h"

namespace game {
namespace {

constexpr int32_t kAfterSwapMs = 100;  // from the slide's start to the first resolution
constexpr int32_t kFlashMs = 150;      // each step of a resolution
constexpr int kArrivalFirstSide = 8;   // a grown tile starts as a dot this wide

// The rules ask for sounds by number; they are the sound table's.
static_assert(kSoundNewTiles == sound::kSoundNewTiles);
static_assert(kFirstMatchSound == sound::kSoundFirstMatch && kLastMatchSound == sound::kSoundLastMatch);

bool Animated() { return screens::Options().AnimationOption; }

// Busy wait until more than ms milliseconds have passed, keeping the window alive.
void WaitPumping(int32_t ms) {
  const int32_t start = core::GetTimeMs();
  while (core::MsSince(start) <= ms) core::PumpMessages();
}

}  // namespace

void MoveShow::PlaySound(int number) { sound::PlaySound(number); }

void MoveShow::MoveStarting(const Game&, int x, int y, int tx, int ty) {
  start_ = core::GetTimeMs();
  if (!Animated()) return;
  EraseCell(stage_.background, tx, ty);
  EraseCell(stage_.background, x, y);
  do {
    core::PumpMessages();
    stage_.moveProgress = std::clamp(core::MsSince(start_) / 2, 0, kFullMoveProgress);
    stage_.redraw(core::Scene::Reuse);
  } while (stage_.moveProgress != kFullMoveProgress);
}

void MoveShow::TilesSwapped(const Game&, int, int, int, int) {
  stage_.moveProgress = 0;
  stage_.selectedColumn = stage_.selectedRow = 0;
  stage_.redraw(core::Scene::Recompose);
  if (!Animated()) return;
  do {
    core::PumpMessages();
    stage_.redraw(core::Scene::Reuse);
  } while (core::MsSince(start_) <= kAfterSwapMs);
}

void MoveShow::CellsRemoved(const Game& game, int) {
  if (!Animated()) return stage_.redraw(core::Scene::Recompose);
  const bool innerRemoved = FlashMarkedCells(stage_.redFigure, game);
  stage_.redraw(core::Scene::Reuse);
  if (innerRemoved) {
    WaitPumping(kFlashMs);
    stage_.redraw(core::Scene::Recompose);
  }
  stage_.redraw(core::Scene::Recompose);
  WaitPumping(kFlashMs);
}

void MoveShow::TilesPlaced(const Game& game) {
  if (!Animated()) return stage_.redraw(core::Scene::Recompose);
  // The burst is over (CellsRemoved waited it out): the new tiles grow in
  // from their cells' centres, with no burst of their own.
  const int32_t start = core::GetTimeMs();
  for (int32_t t = 0; t < kArrivalGrowMs; t = core::MsSince(start)) {
    DrawArrivals(game, stage_.tiles, stage_.background, ArrivalSide(t));
    stage_.redraw(core::Scene::Reuse);
    core::PumpMessages();
  }
  stage_.redraw(core::Scene::Recompose);
}

void MoveShow::GameEnded(const Game& game) {
  stage_.redraw(core::Scene::Recompose);
  if (stage_.ended) stage_.ended(game);
}

int ArrivalSide(int32_t t) {
  const int32_t clamped = std::clamp<int32_t>(t, 0, kArrivalGrowMs);
  const int side = kArrivalFirstSide + (kCellSize - kArrivalFirstSide) * clamped / kArrivalGrowMs;
  return side & ~1;
}

void DrawArrivals(const Game& game, const TilePictureSet& tiles, const platform::Surface& background, int side) {
  platform::Surface& scene = display::SceneSurface();
  if (!scene) return;
  side = std::clamp(side & ~1, 0, kCellSize);
  const int inset = (kCellSize - side) / 2;
  for (int x = kFirstInner; x <= kLastInner; ++x)
    for (int y = kFirstInner; y <= kLastInner; ++y) {
      if (!game.MarkedCells[x][y]) continue;
      const int left = kBoardLeft + kCellSize * x, top = kBoardTop + kCellSize * y;
      const platform::Rect cell{left, top, left + kCellSize, top + kCellSize};
      if (background) scene.BltFast(left, top, background, &cell, platform::UseKey::No);
      const int kind = CellAt(game.Record, x, y);
      if (kind < 1 || kind > kKinds || side == 0) continue;
      const platform::Surface& tile = tiles[static_cast<size_t>(kind - 1)];
      if (!tile || tile.Width() < kCellSize || tile.Height() < kCellSize) continue;
      // The whole tile, scaled down to side x side (nearest pixel), in the cell's middle.
      const platform::SurfaceLock lock(scene);
      for (int i = 0; i < side; ++i) {
        const uint16_t* from = tile.Row(i * kCellSize / side);
        uint16_t* to = scene.Row(top + inset + i) + left + inset;
        for (int j = 0; j < side; ++j) to[j] = from[j * kCellSize / side];
      }
    }
}

}  // namespace game
