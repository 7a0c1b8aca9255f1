#include "game/MainAssist.h"

#include "core/Timing.h"
#include "display/DirectText.h"
#include "display/DxUse.h"
#include "game/Engine.h"

namespace game {
namespace {

AssistState g_assist;

constexpr int kSide = kLastInner - kFirstInner + 1;  // 6 cells a line
constexpr int kFieldCells = kSide * kSide;
constexpr int32_t kFlashPhaseMs = 125;  // the hint outline shows and hides 4 times a second
constexpr int32_t kIdleGapMs = 500;     // a longer pause between idle ticks: another screen was up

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

using core::MsSince;

// The hint's flash phase at time now (0, 1, ... while it shows), or -1.
int32_t HintPhase(int32_t now) {
  const AssistState& a = g_assist;
  if (a.hint == CellPos{}) return -1;
  const int32_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(a.hintStart));
  if (elapsed < 0 || elapsed >= kHintFlashMs) return -1;
  return elapsed / kFlashPhaseMs;
}

void StartDemo(tMainMode& mode, int32_t now) {
  AssistState& a = g_assist;
  MainState& s = Main();
  a.playerGame = s.game;
  a.demoRunning = true;
  a.hint = {};
  a.keyboardSelection = false;
  // Arrivals restart from the record's RandomState; the demo's generator only
  // keeps the program's own generator untouched.
  a.demoRandom = core::RandomGenerator(s.game.Record.RandomState);
  a.lastDemoMove = now;
  s.SelectedColumn = s.SelectedRow = 0;
  mode.Redraw(false);
}

// The demo's copy ended (or has nothing to move): start again from the player's game.
void RestartDemoCopy(tMainMode& mode, int32_t now) {
  Main().game = g_assist.playerGame;
  g_assist.lastDemoMove = now;
  mode.Redraw(true);
}

void PlayDemoMove(tMainMode& mode, int32_t now) {
  MainState& s = Main();
  if (!s.game.GameActive) return RestartDemoCopy(mode, now);
  const EngineMove best = BestMove(SeenByPlayer(s.game.Record));
  if (best.x == 0) return RestartDemoCopy(mode, now);
  g_assist.lastDemoMove = now;
  s.SelectedColumn = best.x;
  s.SelectedRow = best.y;
  mode.MoveSelectedTile(g_assist.demoRandom);
}

// "Demo" over the board; when no smooth font is loaded, a frame around the place.
void DrawDemoLabel(platform::Surface& back) {
  constexpr int kX = kBoardLeft + 4 * kCellSize;  // the board's centre line
  constexpr int kY = 18;
  if (display::DrawSmoothTextOnSurface(back, kX, kY, 2, 0xFFE080, 0xFF0000, "Demo", display::kAlignCenter) > 0) return;
  const display::ScopedDrawColor pen(0x80E0FF);  // the label's warm yellow (red in the low byte)
  display::OutlineRect(back, kX - 30, kY, 60, 24);
  display::OutlineRect(back, kX - 28, kY + 2, 56, 20);
}

}  // namespace

AssistState& Assist() { return g_assist; }

void ResetAssist() { g_assist = AssistState{}; }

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

bool AssistKeyPress(tMainMode& mode, int key) {
  AssistState& a = g_assist;
  const int32_t now = core::GetTimeMs();
  a.lastInput = now;
  if (a.demoRunning) {
    StopDemo(mode);
    return true;
  }
  MainState& s = Main();
  const CellPos selected{s.SelectedColumn, s.SelectedRow};
  Arrow arrow;
  switch (key) {
    case kKeyLeft: arrow = Arrow::kLeft; break;
    case kKeyRight: arrow = Arrow::kRight; break;
    case kKeyUp: arrow = Arrow::kUp; break;
    case kKeyDown: arrow = Arrow::kDown; break;
    case kKeyEnter:
    case kKeySpace:
      if (s.game.GameActive && selected != CellPos{}) {
        a.hint = {};
        mode.MoveSelectedTile(core::Generator());
        const CellPos after = s.game.GameActive ? SelectionAfterMove(s.game.Record, selected) : CellPos{};
        s.SelectedColumn = after.column;
        s.SelectedRow = after.row;
        a.keyboardSelection = after != CellPos{};
        mode.Redraw(false);
      }
      return true;
    case kKeyHint:
      if (s.game.GameActive) {
        const EngineMove best = BestMove(SeenByPlayer(s.game.Record));
        if (best.x != 0) {
          a.hint = {best.x, best.y};
          a.hintStart = core::GetTimeMs();
          mode.Redraw(false);
        }
      }
      return true;
    default: return false;
  }
  if (!s.game.GameActive) return true;
  const CellPos next = StepSelection(s.game.Record, selected, arrow);
  s.SelectedColumn = next.column;
  s.SelectedRow = next.row;
  a.keyboardSelection = next != CellPos{};
  mode.Redraw(false);
  return true;
}

bool AssistMouseDown(tMainMode& mode) {
  AssistState& a = g_assist;
  a.lastInput = core::GetTimeMs();
  a.hint = {};
  if (!a.demoRunning) return false;
  StopDemo(mode);
  return true;
}

bool AssistMouseMove(tMainMode& mode, int x, int y) {
  AssistState& a = g_assist;
  const bool moved = x != a.mouseX || y != a.mouseY;
  a.mouseX = x;
  a.mouseY = y;
  if (!moved) return false;
  a.lastInput = core::GetTimeMs();
  if (!a.demoRunning) return false;
  StopDemo(mode);
  return true;
}

CellPos SelectionForMouse(CellPos current, CellPos cell, bool mouseMoved) {
  AssistState& a = g_assist;
  if (!a.keyboardSelection) return cell;
  if (!mouseMoved || cell == CellPos{}) return current;
  a.keyboardSelection = false;
  return cell;
}

void AssistIdle(tMainMode& mode) {
  AssistState& a = g_assist;
  const int32_t now = core::GetTimeMs();
  // Time spent on another screen (a dialog) or in a move is no idle time here.
  if (MsSince(a.lastIdle) > kIdleGapMs && !a.demoRunning) a.lastInput = now;
  a.lastIdle = now;
  if (!a.demoRunning) {
    const MainState& s = Main();
    if (s.game.GameActive && !s.MoveRunning && MsSince(a.lastInput) >= kDemoAfterMs) StartDemo(mode, now);
    return;
  }
  if (MsSince(a.lastDemoMove) >= kDemoMoveEveryMs) {
    PlayDemoMove(mode, now);
    a.lastIdle = core::GetTimeMs();
  }
}

void DrawAssist(const tMainMode& mode) {
  (void)mode;
  platform::Surface& back = display::BackBuffer();
  const AssistState& a = g_assist;
  const int32_t phase = HintPhase(core::GetTimeMs());
  if (phase >= 0 && phase % 2 == 0 && HasTile(Main().game.Record, a.hint)) {
    const int left = kBoardLeft + kCellSize * a.hint.column, top = kBoardTop + kCellSize * a.hint.row;
    const display::ScopedDrawColor pen(0x80E0FF);
    display::OutlineRect(back, left, top, kCellSize, kCellSize);
    display::OutlineRect(back, left + 1, top + 1, kCellSize - 2, kCellSize - 2);
    display::OutlineRect(back, left + 2, top + 2, kCellSize - 4, kCellSize - 4);
  }
  if (a.demoRunning) DrawDemoLabel(back);
}

int32_t AssistLook(int32_t now) {
  const int32_t phase = HintPhase(now);
  return (g_assist.demoRunning ? 1000 : 0) + (phase >= 0 ? phase % 2 : -1);
}

const Game& PlayerGame() { return g_assist.demoRunning ? g_assist.playerGame : Main().game; }

bool DemoRunning() { return g_assist.demoRunning; }

void StopDemo(tMainMode& mode) {
  AssistState& a = g_assist;
  if (!a.demoRunning) return;
  MainState& s = Main();
  s.game = a.playerGame;
  s.SelectedColumn = s.SelectedRow = 0;
  s.MoveProgress = 0;
  a.demoRunning = false;
  a.lastInput = core::GetTimeMs();
  mode.Redraw(true);
}

}  // namespace game
