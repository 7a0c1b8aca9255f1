// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainAssist.h"

#include <array>
#include <cmath>

#include "core/Language.h"
#include "core/PrMessages.h"
#include "display/DirectText.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "game/Engine.h"
#include "screens/UOptions.h"

namespace game {
namespace {

constexpr int kSide = kLastInner - kFirstInner + 1;  // 6 cells a line
constexpr int kFieldCells = kSide * kSide;
constexpr int32_t kFlashPhaseMs = 125;  // the hint ring shows and hides 4 times a second
constexpr int kHintRingWidth = 3;       // pixels along the cell's edge
// A longer pause between idle ticks than an idle screen's longest rest: another screen was up.
constexpr int32_t kIdleGapMs = 2 * core::kLongestRestMs + 500;

bool HasTile(const GameRecord& record, CellPos c) {
  const int kind = CellAt(record, c.column, c.row);
  return IsInnerCell(c.column, c.row) && kind >= 1 && kind <= kKinds;
}

// Cell i (0 .. 35) in reading order: by rows (left to right, then down) or by columns.
CellPos InOrder(int i, bool byRows) {
  const int line = i / kSide + 1, along = i % kSide + 1;
  return byRows ? CellPos{along, line} : CellPos{line, along};
}
int OrderIndex(CellPos c, bool byRows) {
  return byRows ? (c.row - 1) * kSide + c.column - 1 : (c.column - 1) * kSide + c.row - 1;
}

// The first tile after index `from` (exclusive), stepping by `step` with wrap; none when there is none.
CellPos ScanFrom(const GameRecord& record, int from, int step, bool byRows, int count) {
  for (int k = 1; k <= count; ++k) {
    const int i = ((from + step * k) % kFieldCells + kFieldCells) % kFieldCells;
    if (HasTile(record, InOrder(i, byRows))) return InOrder(i, byRows);
  }
  return {};
}

// Milliseconds from `since` to `now` on the wrapping clock.
int32_t Elapsed(int32_t since, int32_t now) {
  return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(since));
}

// The hint's flash phase at time now (0, 1, ... while it shows), or -1.
int32_t HintPhase(const AssistState& a, int32_t now) {
  if (a.hint == CellPos{}) return -1;
  const int32_t elapsed = Elapsed(a.hintStart, now);
  if (elapsed < 0 || elapsed >= kHintFlashMs) return -1;
  return elapsed / kFlashPhaseMs;
}

// The hint's ring flashes with the tile animation on; without it (reduced
// motion) it stays lit for its second.
bool Flashing() { return screens::Options().AnimationOption; }

// Any input while the demo plays only stops it.
AssistAction StopDemoOnInput(AssistState& a, const AssistView& view, int32_t now) {
  a.lastInput = now;
  return view.demoShown ? AssistAction{AssistAction::kStopDemo, {}} : AssistAction{AssistAction::kPass, {}};
}

// Relative luminance (0 .. 1) of a 16-bit pixel, its channels widened to 8 bits.
double Luminance(uint16_t pixel, platform::PixelLayout layout) {
  static const std::array<double, 256> linear = [] {
    std::array<double, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      t[static_cast<size_t>(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    }
    return t;
  }();
  const bool is565 = layout == platform::PixelLayout::k565;
  const int r5 = (pixel >> (is565 ? 11 : 10)) & 31, b5 = pixel & 31;
  const int g = is565 ? (((pixel >> 5) & 63) << 2 | ((pixel >> 5) & 63) >> 4)
                      : (((pixel >> 5) & 31) << 3 | ((pixel >> 5) & 31) >> 2);
  const int r = r5 << 3 | r5 >> 2, b = b5 << 3 | b5 >> 2;
  return 0.2126 * linear[static_cast<size_t>(r)] + 0.7152 * linear[static_cast<size_t>(g)] +
         0.0722 * linear[static_cast<size_t>(b)];
}

// "Demo" over the board; when no smooth font is loaded, a frame around the place.
void DrawDemoLabel(platform::Surface& back) {
  constexpr int kX = kBoardLeft + 4 * kCellSize;  // the board's centre line
  constexpr int kY = 18;
  if (display::DrawSmoothTextOnSurface(back, kX, kY, 2, 0xFFE080, 0xFF0000, _("Demo"), display::kAlignCenter) > 0)
    return;
  const display::ScopedDrawColor pen(display::Rgb{0xFF, 0xE0, 0x80});  // the label's warm yellow
  display::OutlineRect(back, kX - 30, kY, 60, 24);
  display::OutlineRect(back, kX - 28, kY + 2, 56, 20);
}

}  // namespace

CellPos StepSelection(const GameRecord& record, CellPos from, Arrow arrow) {
  const bool byRows = arrow == Arrow::kLeft || arrow == Arrow::kRight;
  const int step = arrow == Arrow::kRight || arrow == Arrow::kDown ? 1 : -1;
  if (!IsInnerCell(from.column, from.row))
    return ScanFrom(record, step > 0 ? -1 : kFieldCells, step, byRows, kFieldCells);
  // Along the line first, wrapping at the field's edge.
  for (int k = 1; k < kSide; ++k) {
    CellPos c = from;
    int& along = byRows ? c.column : c.row;
    along = ((along - 1 + step * k) % kSide + kSide) % kSide + 1;
    if (HasTile(record, c)) return c;
  }
  // Nothing else in this line: on through the field in reading order.
  const CellPos next = ScanFrom(record, OrderIndex(from, byRows), step, byRows, kFieldCells - 1);
  if (next != CellPos{}) return next;
  return HasTile(record, from) ? from : CellPos{};
}

CellPos SelectionAfterMove(const GameRecord& record, CellPos moved) {
  if (!IsInnerCell(moved.column, moved.row)) return {};
  if (HasTile(record, moved)) return moved;
  return ScanFrom(record, OrderIndex(moved, true), 1, true, kFieldCells - 1);
}

AssistAction AssistKeyPress(AssistState& a, const AssistView& view, int key, int32_t now) {
  if (view.demoShown) return StopDemoOnInput(a, view, now);
  a.lastInput = now;
  const Game& game = view.shown;
  Arrow arrow;
  const screens::KeyBinding* bound = screens::FindBinding(key, 0);
  switch (bound ? bound->command : screens::KeyCommand::kNone) {
    case screens::KeyCommand::kSelectLeft: arrow = Arrow::kLeft; break;
    case screens::KeyCommand::kSelectRight: arrow = Arrow::kRight; break;
    case screens::KeyCommand::kSelectUp: arrow = Arrow::kUp; break;
    case screens::KeyCommand::kSelectDown: arrow = Arrow::kDown; break;
    case screens::KeyCommand::kMoveSelected:
      if (!game.GameActive || view.selected == CellPos{}) return {AssistAction::kNone, {}};
      a.hint = {};
      return {AssistAction::kMoveTile, view.selected};
    case screens::KeyCommand::kHint: {
      if (!game.GameActive) return {AssistAction::kNone, {}};
      const EngineMove best = BestMove(SeenByPlayer(game.Record));
      if (best.x == 0) return {AssistAction::kNone, {}};
      a.hint = {best.x, best.y};
      a.hintStart = now;
      return {AssistAction::kHint, a.hint};
    }
    default: return {AssistAction::kPass, {}};
  }
  if (!game.GameActive) return {AssistAction::kNone, {}};
  const CellPos next = StepSelection(game.Record, view.selected, arrow);
  a.keyboardSelection = next != CellPos{};
  return {AssistAction::kSelect, next};
}

AssistAction AssistMouseDown(AssistState& a, const AssistView& view, int32_t now) {
  a.hint = {};
  return StopDemoOnInput(a, view, now);
}

AssistAction AssistMouseMove(AssistState& a, const AssistView& view, int x, int y, int32_t now) {
  const bool moved = x != a.mouseX || y != a.mouseY;
  a.mouseX = x;
  a.mouseY = y;
  if (!moved) return {AssistAction::kPass, {}};
  return StopDemoOnInput(a, view, now);
}

CellPos SelectionForMouse(AssistState& a, CellPos current, CellPos cell, bool mouseMoved) {
  if (!a.keyboardSelection) return cell;
  if (!mouseMoved || cell == CellPos{}) return current;
  a.keyboardSelection = false;
  return cell;
}

CellPos SelectionAfterKeyboardMove(AssistState& a, const Game& game, CellPos moved) {
  const CellPos after = game.GameActive ? SelectionAfterMove(game.Record, moved) : CellPos{};
  a.keyboardSelection = after != CellPos{};
  return after;
}

AssistAction AssistIdle(AssistState& a, const AssistView& view, int32_t now) {
  // Time spent on another screen (a dialog) or in a move is no idle time here.
  const bool afterGap = Elapsed(a.lastIdle, now) > kIdleGapMs;
  a.lastIdle = now;
  if (!view.demoShown) {
    if (afterGap) a.lastInput = now;
    if (!view.shown.GameActive || view.moveRunning || Elapsed(a.lastInput, now) < kDemoAfterMs)
      return {AssistAction::kNone, {}};
    a.hint = {};
    a.keyboardSelection = false;
    // Arrivals restart from the record's RandomState; the demo's generator
    // only keeps the program's own generator untouched.
    a.demoRandom = core::RandomGenerator(view.shown.Record.RandomState);
    a.lastDemoMove = now;
    return {AssistAction::kStartDemo, {}};
  }
  if (Elapsed(a.lastDemoMove, now) < kDemoMoveEveryMs) return {AssistAction::kNone, {}};
  a.lastDemoMove = now;
  if (!view.shown.GameActive) return {AssistAction::kRestartDemo, {}};
  const EngineMove best = BestMove(SeenByPlayer(view.shown.Record));
  if (best.x == 0) return {AssistAction::kRestartDemo, {}};
  return {AssistAction::kDemoMove, {best.x, best.y}};
}

void DrawAssist(const AssistState& a, const GameRecord& shown, bool demoShown, platform::Surface& back, int32_t now) {
  const int32_t phase = HintPhase(a, now);
  if (phase >= 0 && (phase % 2 == 0 || !Flashing()) && HasTile(shown, a.hint))
    DrawHintRing(back, kBoardLeft + kCellSize * a.hint.column, kBoardTop + kCellSize * a.hint.row, display::Layout());
  if (demoShown) DrawDemoLabel(back);
}

void DrawHintRing(platform::Surface& back, int left, int top, platform::PixelLayout layout) {
  // Where black and white contrast equally with the pixel beneath:
  // (L + 0.05) / 0.05 = 1.05 / (L + 0.05), so L = sqrt(0.0525) - 0.05.
  static const double kSwitch = std::sqrt(0.0525) - 0.05;
  const uint16_t white = layout == platform::PixelLayout::k565 ? 0xFFFF : 0x7FFF, black = 0;
  if (!back || left < 0 || top < 0 || left + kCellSize > back.Width() || top + kCellSize > back.Height()) return;
  const platform::SurfaceLock lock(back);
  for (int i = 0; i < kCellSize; ++i) {
    uint16_t* row = back.Row(top + i) + left;
    const bool edgeRow = i < kHintRingWidth || i >= kCellSize - kHintRingWidth;
    for (int j = 0; j < kCellSize; ++j) {
      if (!edgeRow && j >= kHintRingWidth && j < kCellSize - kHintRingWidth) {
        j = kCellSize - kHintRingWidth - 1;  // on to the right edge
        continue;
      }
      row[j] = Luminance(row[j], layout) > kSwitch ? black : white;
    }
  }
}

void DrawSelectionOutline(platform::Surface& back, int left, int top) {
  if (!back || left < 0 || top < 0 || left + kCellSize > back.Width() || top + kCellSize > back.Height()) return;
  for (int i = 0; i < kSelectionOuterBands + kSelectionInnerBands; ++i) {
    const display::ScopedDrawColor pen(i < kSelectionOuterBands ? kSelectionOuter : kSelectionInner);
    display::OutlineRect(back, left + i, top + i, kCellSize - 2 * i, kCellSize - 2 * i);
  }
}

int32_t AssistLook(const AssistState& a, bool demoShown, int32_t now) {
  const int32_t phase = HintPhase(a, now);
  return (demoShown ? 1000 : 0) + (phase >= 0 ? (Flashing() ? phase % 2 : 0) : -1);
}

}  // namespace game
