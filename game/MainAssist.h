// Playing without the mouse, and help from the engine, on the main game screen.
//
//   - Keyboard play: the arrow keys move the selection among the inner cells
//     that hold tiles; Enter or Space moves the selected tile exactly as a
//     click would. The selection shows the same turning tile as the mouse's.
//     Moving the mouse onto a tile takes the selection over; moving it
//     elsewhere leaves a keyboard selection alone.
//   - Hint (H): the engine's best move; that tile flashes gently for a second.
//   - Demo: after 60 s without input the engine plays a copy of the game, one
//     move a second, under a small "Demo" label. Any key, click or mouse
//     movement drops the copy and puts the player's game back as it was: the
//     demo plays with its own generator, and the saved game, the undo record
//     and the end-of-game flow never see it.
//
// tMainMode (game/UMain) calls the hooks below from its operations; the
// selection rules are pure functions over the record, for the tests.
#pragma once

#include <cstdint>

#include "core/Random.h"
#include "game/Board.h"
#include "game/UMain.h"
#include "platform/Host.h"

namespace game {

// Virtual-key codes the main screen answers to, besides the buttons' hot keys.
inline constexpr int kKeyLeft = platform::kVkLeft;
inline constexpr int kKeyUp = platform::kVkUp;
inline constexpr int kKeyRight = platform::kVkRight;
inline constexpr int kKeyDown = platform::kVkDown;
inline constexpr int kKeyEnter = platform::kVkReturn;
inline constexpr int kKeySpace = platform::kVkSpace;
inline constexpr int kKeyHint = 'H';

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

struct AssistState {
  bool keyboardSelection = false;    // the selection was made by the keyboard
  int32_t mouseX = -1, mouseY = -1;  // the last mouse position seen
  CellPos hint;                      // the hinted tile; (0, 0) none
  int32_t hintStart = 0;             // when its flash began
  int32_t lastInput = 0;             // the last key, click or mouse movement
  int32_t lastIdle = 0;              // the last idle tick
  bool demoRunning = false;
  Game playerGame;                      // the player's game while the demo plays a copy
  core::RandomGenerator demoRandom{0};  // the demo's own generator
  int32_t lastDemoMove = 0;
};
[[nodiscard]] AssistState& Assist();
// Back to the start state: everything at its start values.
void ResetAssist();

// ---- Hooks for tMainMode ----------------------------------------------------------

// A key on the main screen; true when it was the assist's (the mode then
// does nothing else with it). Stops a running demo and swallows that key.
bool AssistKeyPress(tMainMode& mode, int key);
// A click; true when it only stopped the demo.
bool AssistMouseDown(tMainMode& mode);
// A mouse move to (x, y); true when it only stopped the demo.
bool AssistMouseMove(tMainMode& mode, int x, int y);
// What the mouse move to `cell` (an inner cell with a tile, or none) selects:
// a keyboard selection stays unless the mouse moved onto a tile.
[[nodiscard]] CellPos SelectionForMouse(CellPos current, CellPos cell, bool mouseMoved);
// The idle tick: starts the demo when due, plays its next move.
void AssistIdle(tMainMode& mode);
// Draws the hint flash and the demo label over the frame (BackBuffer).
void DrawAssist(const tMainMode& mode);
// What DrawAssist shows at time now, for the idle redraw check: a flash phase or -1.
[[nodiscard]] int32_t AssistLook(int32_t now);

// The player's game, also while the demo shows its copy.
[[nodiscard]] const Game& PlayerGame();
// Whether the demo's copy is on the screen.
[[nodiscard]] bool DemoRunning();
// Puts the player's game back; nothing when no demo runs.
void StopDemo(tMainMode& mode);

}  // namespace game
