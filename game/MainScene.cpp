// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainScene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Language.h"
#include "display/DirectText.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "display/UEffects.h"
#include "game/FileNotices.h"
#include "layers/LayerVars.h"
#include "screens/ScreenPictures.h"

namespace game {

using platform::Surface;

namespace {

// The table is square with offsets -100 .. 100 on each axis, so 201 entries a side and 40401 in
// all.
constexpr int kLightSide = 2 * kLightRange + 1;
// Row v + kLightRange, column u + kLightRange. It stays all zero until BuildLightTable runs, so
// LightCell changes no pixel before then.
std::array<int32_t, kLightSide * kLightSide> g_light{};

// Tile kinds are 1 .. kKinds. An empty cell (0) or any other value is never drawn.
bool IsKind(int k) { return k >= 1 && k <= kKinds; }
// For example, column 1 starts at 209 + 48 = 257, the inner field's left edge.
int CellLeft(int x) { return kBoardLeft + kCellSize * x; }
int CellTop(int y) { return kBoardTop + kCellSize * y; }

// Lights the non-empty straight neighbours in the inner field of cell (x, y).
void LightNeighbours(const GameRecord& record, int x, int y) {
  // The light point is the marked cell's centre, given from each neighbour's own corner. The left
  // neighbour's corner lies 48 px further left, so the centre is (48 + 24, 24) = (72, 24) from it;
  // for the right neighbour it is (-24, 24). Only neighbours inside the inner field that hold a
  // tile are lit.
  const int half = kCellSize / 2;
  if (x > kFirstInner && CellAt(record, x - 1, y) != 0) LightCell(x - 1, y, kCellSize + half, half);
  if (x < kLastInner && CellAt(record, x + 1, y) != 0) LightCell(x + 1, y, -half, half);
  if (y > kFirstInner && CellAt(record, x, y - 1) != 0) LightCell(x, y - 1, half, kCellSize + half);
  if (y < kLastInner && CellAt(record, x, y + 1) != 0) LightCell(x, y + 1, half, -half);
}

// The counters beside the board, gold on a red shadow in smooth font 2: each
// label at the left of the panel, its value below it at the panel's right.
constexpr int kCounterLabelLeft = 612, kCounterValueRight = 780;
// Each value sits 20 px below its label: the collected count at y 208, the score at y 258.
constexpr int kCollectedTop = 188, kScoreTop = 238, kValueBelowLabel = 20;

// The next tiles above the counters: up to three pictures a step apart, each
// in a light grey frame; a pair sits further right to stay centred.
constexpr int kPreviewLeft = 610, kPreviewLeftOfPair = 637, kPreviewStep = 58;
// The tile goes 5 px in at y 118 and the 49 px frame 3 px in at y 116, so the frame runs 2 px
// outside the tile on the left and top.
constexpr int kPreviewFrameInset = 3, kPreviewFrameTop = 116, kPreviewFrameSide = 49;
constexpr int kPreviewTileInset = 5, kPreviewTileTop = 118;
constexpr display::Rgb kPreviewFramePen{180, 180, 180};

// The plaque under the board: its first line is painted over with the
// plaque's own clean column left of the text, then the new line goes on in
// the plaque's colours.
constexpr int kPlaqueCleanColumn = 198, kPlaqueRight = 605, kPlaqueTop = 462, kPlaqueBottom = 487;
constexpr int kPlaqueCentre = 401, kPlaqueTextTop = 466;

}  // namespace

// Layer variable 1 is set to the kind before each load, so one layered picture gives every kind's
// tile.
void LoadBoardPictures(TilePictureSet& tiles, TileFrameSet& frames, Surface& redFigure) {
  for (int k = 1; k <= kKinds; ++k) {
    layers::SetLayerVar(1, std::to_string(k));
    tiles[static_cast<size_t>(k - 1)] = screens::LoadScreenPicture("modes\\main\\block");
  }
  // Kind pairs sharing the frame variables: (1, 3), (2, 4), (5, 6), (7, 8).
  struct FramePair {
    int first, second, var1Start, var1Step, var2Start;
  };
  // Both variables advance by var1Step per frame. For example, pair (2, 4) at frame 3 gets var1 14
  // - 6 = 8 and var2 29 - 6 = 23.
  constexpr FramePair kPairs[] = {{1, 3, 0, 2, 15}, {2, 4, 14, -2, 29}, {5, 6, 0, 2, 31}, {7, 8, 14, -2, 45}};
  for (int f = 0; f < 8; ++f) {
    for (const FramePair& p : kPairs) {
      layers::SetLayerVar(1, std::to_string(p.var1Start + p.var1Step * f));
      layers::SetLayerVar(2, std::to_string(p.var2Start + p.var1Step * f));
      for (int kind : {p.first, p.second}) {
        // Both kinds of a pair load under the same variables. Kind 4, frame 3 goes to index 3 * 8
        // + 3 = 27.
        Surface& frame = frames[static_cast<size_t>((kind - 1) * 8 + f)];
        frame = screens::LoadScreenPicture("modes\\main\\block" + std::to_string(kind) + ".lay");
        // The key is set only on a picture that loaded.
        if (frame) frame.SetColorKey(0, 0);
      }
    }
  }
  redFigure = screens::LoadScreenPicture("modes\\main\\RedFigure");
  if (redFigure) redFigure.SetColorKey(0, 0);
}

// The strength is (42 - distance) * 3, truncated, then clamped. Distance 0 gives 126, distance 10
// gives 96, and distance 42 or more gives 0, so the peak is 126 and most of the table is zero.
void BuildLightTable() {
  for (int v = -kLightRange; v <= kLightRange; ++v)
    for (int u = -kLightRange; u <= kLightRange; ++u) {
      const double strength = (42.0 - std::sqrt(static_cast<double>(u * u + v * v))) * 3.0;
      g_light[static_cast<size_t>((v + kLightRange) * kLightSide + u + kLightRange)] =
          std::clamp(static_cast<int32_t>(strength), 0, 255);
    }
}

int32_t LightTable(int u, int v) {
  // An offset outside the table gives no light, so callers may pass any offset.
  if (u < -kLightRange || u > kLightRange || v < -kLightRange || v > kLightRange) return 0;
  return g_light[static_cast<size_t>((v + kLightRange) * kLightSide + u + kLightRange)];
}

void LightCell(int x, int y, int ox, int oy) {
  Surface& scene = display::SceneSurface();
  // Nothing is drawn without a scene surface or for a cell outside the 8 x 8 board.
  if (!scene || x < 0 || x >= kBoardCells || y < 0 || y >= kBoardCells) return;
  const platform::SurfaceLock lock(scene);
  for (int i = 0; i < kCellSize; ++i) {
    uint16_t* row = scene.Row(CellTop(y) + i) + CellLeft(x);
    for (int j = 0; j < kCellSize; ++j) {
      // d is the strength at the distance from pixel (j, i) to the light point. The tint is warm:
      // red 5d/4, green d, blue d/4. For the left neighbour's pixel (47, 24), the distance is 25,
      // so d = 51; from pixel 30 leftwards it is 0.
      const int d = LightTable(ox - j, oy - i);
      if (d > 0) row[j] = display::AdjustPixel(row[j], 5 * d / 4, d, d / 4);
    }
  }
}

void DrawBoardTiles(const GameRecord& record, const TilePictureSet& tiles) {
  Surface& scene = display::SceneSurface();
  for (int x = 0; x < kBoardCells; ++x)
    for (int y = 0; y < kBoardCells; ++y) {
      // Empty cells are skipped, not erased, so they keep whatever the scene already holds.
      const int kind = CellAt(record, x, y);
      if (IsKind(kind) && tiles[static_cast<size_t>(kind - 1)])
        scene.BltFast(CellLeft(x), CellTop(y), tiles[static_cast<size_t>(kind - 1)], nullptr, platform::UseKey::No);
    }
}

void DrawPreview(const GameRecord& record, const TilePictureSet& tiles) {
  Surface& scene = display::SceneSurface();
  // A negative count draws nothing, and only the first three next tiles ever show.
  const int count = std::clamp(record.TilesToPlace, 0, 3);
  const int left = count == 2 ? kPreviewLeftOfPair : kPreviewLeft;
  for (int i = 0; i < count; ++i) {
    const int kind = record.NextTiles[static_cast<size_t>(i)];
    const int x = left + kPreviewStep * i;
    if (IsKind(kind) && tiles[static_cast<size_t>(kind - 1)])
      scene.BltFast(x + kPreviewTileInset, kPreviewTileTop, tiles[static_cast<size_t>(kind - 1)], nullptr,
                    platform::UseKey::No);
    display::SetDrawColor(kPreviewFramePen);
    // The frame is drawn even when the kind has no picture.
    display::OutlineRect(scene, x + kPreviewFrameInset, kPreviewFrameTop, kPreviewFrameSide, kPreviewFrameSide);
  }
}

void DrawCounters(const GameRecord& record) {
  constexpr int kFont = 2;
  constexpr uint32_t kGold = 0xFFE080, kShadow = 0xFF0000;
  Surface& s = display::SceneSurface();
  auto counter = [&](int top, std::string_view label, int32_t value) {
    display::DrawSmoothTextOnSurface(s, kCounterLabelLeft, top, kFont, kGold, kShadow, label, display::kAlignLeft);
    display::DrawSmoothTextOnSurface(s, kCounterValueRight, top + kValueBelowLabel, kFont, kGold, kShadow,
                                     std::to_string(value), display::kAlignRight);
  };
  counter(kCollectedTop, _("Zorvex collected:"), record.TilesCollected);
  counter(kScoreTop, _("Scores:"), record.Score);
  DrawWriteMark(s);  // while the player's files cannot be written
}

void DrawPlaqueLine(const Surface& background, Surface& target, std::string_view text) {
  if (!background || !target) return;
  // Every x from 199 to 604 gets a copy of the one column at x 198, which wipes the old line
  // before the text goes on.
  for (int x = kPlaqueCleanColumn + 1; x < kPlaqueRight; ++x) {
    const platform::Rect column{kPlaqueCleanColumn, kPlaqueTop, kPlaqueCleanColumn + 1, kPlaqueBottom};
    target.BltFast(x, kPlaqueTop, background, &column, platform::UseKey::No);
  }
  display::DrawSmoothTextOnSurface(target, kPlaqueCentre, kPlaqueTextTop, 1, 0xC4BAEC, 0x080418, text,
                                   display::kAlignCenter);
}

void EraseCell(const Surface& background, int x, int y) {
  // The rectangle runs from the corner to corner + 47 on each axis.
  const platform::Rect r{CellLeft(x), CellTop(y), CellLeft(x) + 47, CellTop(y) + 47};
  if (background) display::SceneSurface().BltFast(r.left, r.top, background, &r, platform::UseKey::No);
}

bool FlashMarkedCells(const Surface& redFigure, const Game& game) {
  // any becomes true for a marked cell even when the red picture is missing.
  bool any = false;
  for (int x = kFirstInner; x <= kLastInner; ++x)
    for (int y = kFirstInner; y <= kLastInner; ++y)
      if (game.MarkedCells[x][y]) {
        any = true;
        if (redFigure)
          display::SceneSurface().BltFast(CellLeft(x), CellTop(y), redFigure, nullptr, platform::UseKey::No);
      }
  // All flashes are drawn before any glow, so a glow falling on a marked neighbour is not covered
  // by that neighbour's flash afterwards.
  for (int x = kFirstInner; x <= kLastInner; ++x)
    for (int y = kFirstInner; y <= kLastInner; ++y)
      if (game.MarkedCells[x][y]) LightNeighbours(game.Record, x, y);
  return any;
}

}  // namespace game
