// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own input queue and the message pump.
//
// The window procedure only records mouse and keyboard messages in
// InputQueue (and moves the cursor); PumpMessages later hands them, one per
// pass, to the current mode, or gives the mode an idle tick. A mode operation
// that pumps (animations, modal dialogs) keeps the window and the cursor
// alive while input stays queued, because DispatchEnabled is off meanwhile.
//
// The modes and the display live above this module; they plug in through
// PumpHooks (the current mode, the cursor, the restore, the frame upload).
//
// Every wait of the game rests here instead of spinning: the loops of the
// main screen and of the dialogs turn through PumpAndRest; a pump called
// while a mode operation runs (the loops of animations and pauses) rests at
// the end of its pass until the next frame is due, or for a short slice when
// it showed nothing, and any platform message ends a rest at once.
#pragma once

#include <cstdint>

namespace core {

// What a redraw does with the mode's composed picture: composes it anew
// (its content changed, or the pointer's button may have) or shows it as kept.
enum class Scene { Recompose, Reuse };

// What the pump calls on the current mode.
class InputReceiver {
 public:
  virtual ~InputReceiver() = default;
  virtual void MouseDown(int button, int x, int y) = 0;
  virtual void MouseUp(int button, int x, int y) = 0;
  virtual void MouseMove(int x, int y) = 0;
  virtual void MouseWheel(int delta) = 0;
  virtual void KeyPress(int key, int character) = 0;
  virtual void KeyUp(int key) = 0;
  virtual void Idle() = 0;
  virtual void Redraw(Scene scene) = 0;
  // A command of the screens' key table, chosen by a desktop alias (Ctrl+N
  // and the like) or a pad button; a screen without that command ignores it.
  virtual void Shortcut(int command) { (void)command; }
  // A key pressed with Ctrl alone; the screens turn their aliases into Shortcut.
  virtual void CtrlKey(int key) { (void)key; }
  // How long the screen may rest, from now, before its next idle tick is due
  // (a caret's blink, an animation's next frame, a timer); input wakes it
  // sooner anyway. A screen that does not say gets the old steady tick.
  virtual int32_t MsUntilDue(int32_t now) {
    (void)now;
    return 40;
  }
};

// The layers above, as the pump reaches them. Any hook may be null.
struct PumpHooks {
  InputReceiver* (*currentMode)() = nullptr;        // the mode on top of the stack, or null
  void (*mouseMoved)(int x, int y) = nullptr;       // the display's cursor follows at once
  void (*mousePosition)(int& x, int& y) = nullptr;  // the display's current MouseX, MouseY
  void (*restoreDisplay)() = nullptr;               // the display's restore operation
  void (*endOfPass)() = nullptr;                    // shows what changed on the visible surface
  void (*beforeDestroy)() = nullptr;                // last chance to save before the window goes
  uint64_t (*framesShown)() = nullptr;              // frames the window has been sent so far
  int32_t (*msUntilDue)(int32_t now) = nullptr;     // the current screen's MsUntilDue, as the layers above know it
};
void SetPumpHooks(const PumpHooks& hooks);
// The hooks in place (a test adds one of its own to them).
[[nodiscard]] const PumpHooks& InstalledPumpHooks();

// The flags of the pump and of the display that the pump reads.
struct PumpState {
  bool DispatchEnabled = true;
  bool WindowActive = true;
  bool DeactivatedEarly = false;
  bool LeftPressSeen = false;
  int32_t PendingKeyDown = 0;
  int32_t LastKeyDown = 0;
  bool LeftButtonDown = false;
  bool RightButtonDown = false;
  bool RestorePending = false;
  bool RedrawPending = false;
  bool DisplayReady = false;
};
// Read by the layers above (and tests); it changes only through the window
// procedure, the pump and the operations below.
[[nodiscard]] const PumpState& Pump();

// Whether queued input and idle ticks reach the current mode.
void SetDispatch(bool enabled);
// The first mode is up: a deactivation from now on needs a restore.
void MarkDisplayReady();
// A mode that becomes current starts with no button held and no press seen.
void ForgetButtons();
// The display was brought back; without a redraw by the mode, the pump redraws when idle.
void DisplayRestored(bool redrawn);

// One queued message.
struct InputEvent {
  uint16_t message = 0;
  uint32_t lParam = 0;
  uint32_t wParam = 0;
};
inline constexpr int kInputQueueCapacity = 10000;

// Events waiting, oldest first (index 0 .. count-1).
[[nodiscard]] int QueuedCount();
[[nodiscard]] const InputEvent& QueuedEvent(int index);
// Throws away every queued event (the loading screen does it when it is done).
void DiscardQueue();

// The window procedure: records the message; destroy ends the program.
intptr_t WindowProc(uint16_t message, uint32_t wParam, uint32_t lParam);
// One pass of the pump; true when it handled a message or an event.
bool PumpMessages();
// Hands one event to the current mode.
void DispatchInputEvent(uint16_t message, uint32_t wParam, uint32_t lParam);

// ---- Waiting ----------------------------------------------------------------

// While something moves, a frame is shown at most this often: 100 a second,
// more than a screen refreshes, so no refresh misses a step.
inline constexpr int kFrameIntervalMs = 10;
// A pump inside a mode operation that showed nothing (a pause, a flash held)
// rests this long: the caller's own deadline is missed by no more.
inline constexpr int kWaitSliceMs = 2;
// The main loop and a dialog rest this long after a pass that did something;
// after a quiet one, until the current screen's next tick is due
// (InputReceiver::MsUntilDue), but never longer than kLongestRestMs: an
// idle screen wakes once a second at most, and input ends any rest at once.
// An inactive window waits for messages up to kLongestRestMs a turn.
inline constexpr int kBusyRestMs = 5;
inline constexpr int kQuietRestMs = 40;
inline constexpr int kLongestRestMs = 1000;

// One turn of the main loop or of a modal dialog's loop: a pass of the pump,
// then a rest until input arrives, or kBusyRestMs after a busy pass, or until
// the current screen is due after a quiet one.
void PumpAndRest();
// The rest after a quiet pass: the current screen's MsUntilDue, within 0 .. kLongestRestMs.
[[nodiscard]] int QuietRestMs();
// For a loop that shows a frame per turn without the pump (a transition):
// rests until kFrameIntervalMs after the last frame, or until a message arrives.
void RestUntilFrameDue();

// Back to the start state: empty queue, flags and hooks at their start values.
void ResetPump();

}  // namespace core
