// SPDX-License-Identifier: GPL-3.0-or-later
// Playing without the mouse, and help from the engine, on the main game screen.
//
//   - Keyboard play: the arrow keys move the selection among the inner cells
//     that hold tiles; Enter or Space moves the selected tile exactly as a
//     click would. The selection shows the same turning tile as the mouse's.
//     Moving the mouse onto a tile takes the selection over; moving it
//     elsewhere leaves a keyboard selection alone.
//   - Hint (H): the engine's best move; a black-and-white ring flashes on
//     that tile for a second, seen on every tile colour (with the tile
//     animation off it stays lit for that second instead of flashing).
//   - Demo: after 60 s without input the engine plays a copy of the game, one
//     move a second, under a small "Demo" label. Any key, click or mouse
//     movement drops the copy and puts the player's game back as it was: the
//     demo plays with its own generator, and the saved game, the undo record
//     and the end-of-game flow never see it.
//
// The hooks below know nothing of the screen: each takes the state it keeps
// (AssistState, owned by the main screen), what the screen shows (AssistView)
// and the time, and returns an AssistAction that tMainMode (game/UMain)
// carries out. The demo's copy of the game belongs to the screen too; the
// hooks only say when to start, move, restart and stop it, so the player's
// game is never written by the demo. The selection rules are pure functions
// over the record.
#pragma once

#include <cstdint>

#include "core/Random.h"
#include "display/Rgb.h"
#include "game/Board.h"
#include "game/MainGeometry.h"
#include "platform/Host.h"
#include "platform/Surface.h"
#include "screens/KeyTable.h"

namespace game {
// Keys of keyboard play, as the key table (screens/KeyTable.h) binds them.
inline constexpr int kKeyLeft = screens::PlainKeyOf(screens::KeyCommand::kSelectLeft);
inline constexpr int kKeyUp = screens::PlainKeyOf(screens::KeyCommand::kSelectUp);
inline constexpr int kKeyRight = screens::PlainKeyOf(screens::KeyCommand::kSelectRight);
inline constexpr int kKeyDown = screens::PlainKeyOf(screens::KeyCommand::kSelectDown);
inline constexpr int kKeyEnter = screens::PlainKeyOf(screens::KeyCommand::kMoveSelected);
inline constexpr int kKeySpace = platform::kVkSpace;  // the table's second key for the move
inline constexpr int kKeyHint = screens::PlainKeyOf(screens::KeyCommand::kHint);

inline constexpr int32_t kHintFlashMs = 1000;
inline constexpr int32_t kDemoAfterMs = 60000;
inline constexpr int32_t kDemoMoveEveryMs = 1000;

enum class Arrow { kLeft, kRight, kUp, kDown };

// ---- Selection rules (pure) ----------------------------------------------------

// The next tile from `from` in the direction of the arrow: along the same row
// (left, right) or column (up, down), skipping empty cells and wrapping at the
// field's edge. When that line holds no other tile, the next tile in reading
// order that way (rows for left and right, columns for up and down) so that
// no tile is out of reach. With no selection: the first tile in that order
// (the last one for left and up). (0, 0) when the field holds no tile.
[[nodiscard]] CellPos StepSelection(const GameRecord& record, CellPos from, Arrow arrow);
// Where a keyboard selection goes after its move: the same cell when it holds a
// tile again, else the next tile onwards in reading order, else none.
[[nodiscard]] CellPos SelectionAfterMove(const GameRecord& record, CellPos moved);

// ---- State ------------------------------------------------------------------------

// What the hooks remember between calls; the main screen keeps one.
struct AssistState {
  bool keyboardSelection = false;       // the selection was made by the keyboard
  int32_t mouseX = -1, mouseY = -1;     // the last mouse position seen
  CellPos hint;                         // the hinted tile; (0, 0) none
  int32_t hintStart = 0;                // when its flash began
  int32_t lastInput = 0;                // the last key, click or mouse movement
  int32_t lastIdle = 0;                 // the last idle tick
  core::RandomGenerator demoRandom{0};  // the demo's own generator
  int32_t lastDemoMove = 0;
};

// What the screen shows, as the hooks need it.
struct AssistView {
  const Game& shown;       // the game on the screen: the player's, or the demo's copy
  CellPos selected;        // the selected tile; (0, 0) none
  bool demoShown = false;  // the demo's copy is on the screen
  bool moveRunning = false;
};

// What the screen does after a hook.
struct AssistAction {
  enum Kind {
    kPass,         // not the assist's: the screen handles the input as it would without it
    kNone,         // handled; nothing to show
    kHint,         // a hint is shown on `cell`: note it (the game was helped) and redraw the frame
    kSelect,       // select `cell` (none allowed) and redraw the frame
    kMoveTile,     // move the tile at `cell` with the program's generator, as a click would (the keyboard's)
    kStartDemo,    // show a copy of the player's game and deselect
    kDemoMove,     // move the tile at `cell` of the demo's copy with AssistState::demoRandom
    kRestartDemo,  // the copy ended or is stuck: copy the player's game again
    kStopDemo,     // show the player's game again, deselected
  };
  Kind kind = kNone;
  CellPos cell;
  bool operator==(const AssistAction&) const = default;
};

// ---- Hooks for tMainMode ----------------------------------------------------------

// A key on the main screen at time now. A running demo stops and swallows the key.
[[nodiscard]] AssistAction AssistKeyPress(AssistState& state, const AssistView& view, int key, int32_t now);
// A click: kStopDemo when it only stops the demo, else kPass. Clears the hint.
[[nodiscard]] AssistAction AssistMouseDown(AssistState& state, const AssistView& view, int32_t now);
// A mouse move to (x, y): kStopDemo when it only stops the demo, else kPass.
[[nodiscard]] AssistAction AssistMouseMove(AssistState& state, const AssistView& view, int x, int y, int32_t now);
// What the mouse move to `cell` (an inner cell with a tile, or none) selects:
// a keyboard selection stays unless the mouse moved onto a tile.
[[nodiscard]] CellPos SelectionForMouse(AssistState& state, CellPos current, CellPos cell, bool mouseMoved);
// Where the keyboard's selection goes after its move of `moved` (see SelectionAfterMove).
[[nodiscard]] CellPos SelectionAfterKeyboardMove(AssistState& state, const Game& game, CellPos moved);
// The idle tick: kStartDemo when due, kDemoMove a second later, kRestartDemo
// when the copy has ended, else kNone.
[[nodiscard]] AssistAction AssistIdle(AssistState& state, const AssistView& view, int32_t now);
// Draws the hint flash over the record's hinted tile, and the demo label, onto back.
void DrawAssist(const AssistState& state, const GameRecord& shown, bool demoShown, platform::Surface& back,
                int32_t now);
// The hint's ring over the 48 x 48 cell at (left, top): its outer three
// pixels, each made black over a light pixel and white over a dark one, so
// the ring differs from whatever lies beneath (every tile colour, the empty
// cell) by a luminance contrast of at least 4.5 : 1 (the WCAG measure).
void DrawHintRing(platform::Surface& back, int left, int top, platform::PixelLayout layout);
// The selection's outline over the 48 x 48 cell at (left, top): bands along
// the cell's edge, the outer ones kSelectionOuter (against the dark board and
// the gaps between tiles), the inner ones kSelectionInner (against the tile's
// own colour). Each is at least 3 : 1 (the WCAG measure) against what it
// meets, and the two 21 : 1 against each other. Unlike the hint's ring it
// stands still and keeps its colours.
inline constexpr display::Rgb kSelectionOuter{255, 255, 255};
inline constexpr display::Rgb kSelectionInner{0, 0, 0};
inline constexpr int kSelectionOuterBands = 2, kSelectionInnerBands = 2;  // pixels of each
void DrawSelectionOutline(platform::Surface& back, int left, int top);
// What DrawAssist shows at time now, for the idle redraw check.
[[nodiscard]] int32_t AssistLook(const AssistState& state, bool demoShown, int32_t now);

}  // namespace game
