// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PrMessages.h"

#include <array>

#include "core/Timing.h"
#include "core/Ulog.h"
#include "platform/Clock.h"
#include "platform/Host.h"

namespace core {
namespace {

// The one queue behind the window procedure and the pump: events in arrival order in
// events[0..count-1], the flags read above, the hooks, and the pacing clock.
struct QueueState {
  std::array<InputEvent, kInputQueueCapacity> events{};
  int count = 0;
  PumpState flags;
  PumpHooks hooks;
  int32_t restEnded = 0;  // when the last rest of a nested pump or a frame loop ended
};
QueueState g_pump;

void Enqueue(uint16_t message, uint32_t wParam, uint32_t lParam) {
  if (g_pump.count >= kInputQueueCapacity) return;  // a full queue drops the newest event
  // The braces follow InputEvent's member order, which puts lParam before wParam.
  g_pump.events[static_cast<size_t>(g_pump.count++)] = {message, lParam, wParam};
}

// Shifts the rest down one place to keep the oldest at index 0; the pump takes only when count is
// above zero.
InputEvent TakeOldest() {
  InputEvent first = g_pump.events[0];
  for (int i = 1; i < g_pump.count; ++i)
    g_pump.events[static_cast<size_t>(i - 1)] = g_pump.events[static_cast<size_t>(i)];
  --g_pump.count;
  return first;
}

// Without the hook or with no mode on top, dispatched events reach nobody and are dropped.
InputReceiver* Current() { return g_pump.hooks.currentMode ? g_pump.hooks.currentMode() : nullptr; }

uint64_t FramesShown() { return g_pump.hooks.framesShown ? g_pump.hooks.framesShown() : 0; }

void Rest(int ms) {
  if (ms > 0) platform::CurrentHost().WaitForMessage(static_cast<uint32_t>(ms));
}

// After a frame: what is left of the frame interval once the caller's own
// drawing since the last rest is counted, so frames come kFrameIntervalMs apart.
void RestAfterFrame() {
  // Example: 4 ms of drawing since the last rest leaves a 6 ms rest; 10 ms or more, or a negative
  // reading, gives none. The clock is taken again after the rest.
  const int32_t work = MsSince(g_pump.restEnded);
  Rest(work < 0 || work >= kFrameIntervalMs ? 0 : kFrameIntervalMs - work);
  g_pump.restEnded = GetTimeMs();
}

bool PlatformMessageWaiting() {
  platform::WindowMessage m;
  return platform::CurrentHost().PeekMessage(m, false);
}

void IdlePass() {
  PumpState& f = g_pump.flags;
  // A pending redraw happens even while inactive; the key and idle work below waits for
  // activation.
  if (f.RedrawPending) {
    if (InputReceiver* mode = Current()) mode->Redraw(Scene::Recompose);
    f.RedrawPending = false;
  }
  if (!f.WindowActive) return;
  // Dispatch is off while the mode runs, so a pump it calls handles only platform messages and
  // leaves the queue alone.
  f.DispatchEnabled = false;
  // A key down that no WM_CHAR followed reaches the mode at idle time, with -1 as its character.
  if (f.PendingKeyDown != 0) {
    f.LastKeyDown = f.PendingKeyDown;
    f.PendingKeyDown = 0;
    if (InputReceiver* mode = Current()) mode->KeyPress(f.LastKeyDown, -1);
  }
  if (InputReceiver* mode = Current()) mode->Idle();
  f.DispatchEnabled = true;
}

}  // namespace

void SetPumpHooks(const PumpHooks& hooks) { g_pump.hooks = hooks; }
const PumpState& Pump() { return g_pump.flags; }

void SetDispatch(bool enabled) { g_pump.flags.DispatchEnabled = enabled; }
void MarkDisplayReady() { g_pump.flags.DisplayReady = true; }

void ForgetButtons() {
  PumpState& f = g_pump.flags;
  f.LeftButtonDown = false;
  f.RightButtonDown = false;
  f.LeftPressSeen = false;
}

void DisplayRestored(bool redrawn) {
  PumpState& f = g_pump.flags;
  if (!redrawn) f.RedrawPending = true;
  f.DeactivatedEarly = false;
  f.RestorePending = false;
}

int QueuedCount() { return g_pump.count; }
const InputEvent& QueuedEvent(int index) { return g_pump.events[static_cast<size_t>(index)]; }
void DiscardQueue() { g_pump.count = 0; }

intptr_t WindowProc(uint16_t message, uint32_t wParam, uint32_t lParam) {
  PumpState& f = g_pump.flags;
  switch (message) {
    case platform::kWmMouseMove:
      // The cursor hook runs at once, even while dispatch is off; the move is also queued for the
      // mode. x is the low 16 bits of lParam, y the high.
      if (g_pump.hooks.mouseMoved) g_pump.hooks.mouseMoved(lParam & 0xFFFF, lParam >> 16);
      Enqueue(message, wParam, lParam);
      break;
    case platform::kWmLButtonDown:
    case platform::kWmLButtonUp:
    case platform::kWmRButtonDown:
    case platform::kWmRButtonUp:
    case platform::kWmMouseWheel:
    case platform::kWmKeyUp:
    case platform::kWmChar:
    case platform::kWmShortcut:
    case platform::kWmCtrlKey: Enqueue(message, wParam, lParam); break;
    // Key downs are not queued: only the latest waits, a second overwrites the first, and a
    // following WM_CHAR or the idle pass delivers it.
    case platform::kWmKeyDown: f.PendingKeyDown = static_cast<int32_t>(wParam); break;
    case platform::kWmActivate:
      // Before the first mode is up a deactivation is only noted; afterwards each activation asks
      // for a display restore.
      f.WindowActive = (wParam & 0xFFFF) != 0;
      if (!f.DisplayReady && !f.WindowActive) f.DeactivatedEarly = true;
      if (f.DisplayReady && f.WindowActive) f.RestorePending = true;
      break;
    case platform::kWmDestroy:
      if (g_pump.hooks.beforeDestroy) g_pump.hooks.beforeDestroy();
      DxClose("");
    default: break;
  }
  return 0;  // the default procedure has nothing to add for these messages
}

const PumpHooks& InstalledPumpHooks() { return g_pump.hooks; }

bool PumpMessages() {
  PumpState& f = g_pump.flags;
  platform::Host& host = platform::CurrentHost();
  bool handled = false;
  // With dispatch off a mode operation is running and calls the pump in a
  // loop of its own (an animation, a pause): this pass rests before it returns.
  const bool nested = !f.DispatchEnabled;
  const uint64_t framesBefore = nested ? FramesShown() : 0;
  for (;;) {
    platform::WindowMessage m;
    // Queued input waits while a restore is pending and is skipped altogether when nested. One
    // event is taken per turn; the loop turns again only while platform messages wait, the window
    // is inactive or a restore is still pending.
    if (f.DispatchEnabled && g_pump.count > 0 && !f.RestorePending) {
      InputEvent e = TakeOldest();
      DispatchInputEvent(e.message, e.wParam, e.lParam);
      handled = true;
    } else if (host.PeekMessage(m, true)) {
      WindowProc(m.message, m.wParam, m.lParam);
      handled = true;
    } else if (f.DispatchEnabled && !f.RestorePending) {
      IdlePass();
    }
    // Inactive, the game stands still: nothing is due but the next message.
    if (!f.WindowActive) host.WaitForMessage(kLongestRestMs);
    if (PlatformMessageWaiting() || !f.WindowActive) continue;
    if (f.RestorePending) {
      if (g_pump.hooks.restoreDisplay)
        g_pump.hooks.restoreDisplay();
      else
        f.RestorePending = false;
      // The loop repeats until RestorePending is cleared, by DisplayRestored or, with no hook,
      // directly above.
      if (f.RestorePending) continue;
    }
    break;
  }
  if (g_pump.hooks.endOfPass) g_pump.hooks.endOfPass();
  if (nested) {
    if (FramesShown() != framesBefore) {
      RestAfterFrame();
    } else {
      Rest(kWaitSliceMs);
      g_pump.restEnded = GetTimeMs();
    }
  }
  return handled;
}

void PumpAndRest() {
  const uint64_t frames = FramesShown();
  const bool handled = PumpMessages();
  // A pass counts as quiet only when it handled nothing and showed no frame.
  const bool quiet = !handled && FramesShown() == frames;
  Rest(quiet ? QuietRestMs() : kBusyRestMs);
}

int QuietRestMs() {
  InputReceiver* mode = Current();
  const int32_t now = GetTimeMs();
  // The hook, when set, takes precedence over the mode's own MsUntilDue; the result is clamped, so
  // -3 gives 0 and 2500 gives 1000.
  const int32_t due = g_pump.hooks.msUntilDue ? g_pump.hooks.msUntilDue(now)
                      : mode                  ? mode->MsUntilDue(now)
                                              : kLongestRestMs;
  return due < 0 ? 0 : due > kLongestRestMs ? kLongestRestMs : static_cast<int>(due);
}

void RestUntilFrameDue() { RestAfterFrame(); }

void DispatchInputEvent(uint16_t message, uint32_t wParam, uint32_t lParam) {
  PumpState& f = g_pump.flags;
  const int x = static_cast<int>(lParam & 0xFFFF), y = static_cast<int>(lParam >> 16);
  InputReceiver* mode = Current();
  // Dispatch is off during the call, so a pump run by the mode cannot hand it a second queued
  // event before this one returns.
  f.DispatchEnabled = false;
  switch (message) {
    case platform::kWmLButtonDown:
      f.LeftButtonDown = true;
      if (mode) mode->MouseDown(1, x, y);
      f.LeftPressSeen = true;
      break;
    case platform::kWmRButtonDown:
      f.RightButtonDown = true;
      if (mode) mode->MouseDown(2, x, y);
      break;
    case platform::kWmLButtonUp:
      f.LeftButtonDown = false;
      // A left release reaches the mode only after a left press was seen since ForgetButtons, so a
      // release whose press went to an earlier mode is dropped.
      if (mode && f.LeftPressSeen) mode->MouseUp(1, x, y);
      break;
    case platform::kWmRButtonUp:
      f.RightButtonDown = false;
      if (mode) mode->MouseUp(2, x, y);
      break;
    case platform::kWmMouseMove: {
      // Button state comes from the move's wParam, bit 1 left and bit 2 right, and the position
      // from the display's hook when there is one.
      f.LeftButtonDown = (wParam & 1) != 0;
      f.RightButtonDown = (wParam & 2) != 0;
      int mx = x, my = y;
      if (g_pump.hooks.mousePosition) g_pump.hooks.mousePosition(mx, my);
      if (mode) mode->MouseMove(mx, my);
      break;
    }
    case platform::kWmMouseWheel:
      // Bits 16..23 of wParam are read as signed: a high word of 0xFF88 gives 0x88 there, which is
      // -120.
      if (mode) mode->MouseWheel(static_cast<int8_t>((wParam >> 16) & 0xFF));
      break;
    case platform::kWmChar:
      // A character goes out only with its pending key down, as one KeyPress; a WM_CHAR with no
      // key down waiting is dropped.
      if (f.PendingKeyDown != 0) {
        f.LastKeyDown = f.PendingKeyDown;
        f.PendingKeyDown = 0;
        if (mode) mode->KeyPress(f.LastKeyDown, static_cast<int>(wParam));
      }
      break;
    case platform::kWmKeyUp:
      if (mode) mode->KeyUp(static_cast<int>(wParam));
      break;
    case platform::kWmShortcut:
      if (mode) mode->Shortcut(static_cast<int>(wParam));
      break;
    case platform::kWmCtrlKey:
      if (mode) mode->CtrlKey(static_cast<int>(wParam));
      break;
    default: break;
  }
  f.DispatchEnabled = true;
}

void ResetPump() {
  g_pump.count = 0;
  g_pump.flags = PumpState{};
  g_pump.hooks = PumpHooks{};
}

}  // namespace core
