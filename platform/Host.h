// SPDX-License-Identifier: GPL-3.0-or-later
// The game's window as the rest of the program sees it: Windows-style
// messages in, a 16-bit 800x600 frame out, and the few desktop services the
// game uses (Num Lock, message boxes, opening a web address, priority).
//
// Two hosts exist: the SDL2 window of the real game, and a headless host for
// tests and tools, which takes scripted messages and keeps presented frames.
// SDL types and key codes never leave platform/.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/KeyCodes.h"

namespace platform {

// Window message numbers, as the game's input queue knows them.
inline constexpr uint16_t kWmDestroy = 0x0002;
inline constexpr uint16_t kWmActivate = 0x0006;
inline constexpr uint16_t kWmKeyDown = 0x0100;
inline constexpr uint16_t kWmKeyUp = 0x0101;
inline constexpr uint16_t kWmChar = 0x0102;
// A command number in wParam, handed in with the pad map for a pad button
// that presses no key (PadKey::command): only the screens know what it means.
inline constexpr uint16_t kWmShortcut = 0x0111;
// A key pressed with Ctrl alone (its virtual-key code in wParam), once per
// press: the screens decide whether it is one of their aliases (Ctrl+N).
inline constexpr uint16_t kWmCtrlKey = 0x0112;
inline constexpr uint16_t kWmMouseMove = 0x0200;
inline constexpr uint16_t kWmLButtonDown = 0x0201;
inline constexpr uint16_t kWmLButtonUp = 0x0202;
inline constexpr uint16_t kWmRButtonDown = 0x0204;
inline constexpr uint16_t kWmRButtonUp = 0x0205;
inline constexpr uint16_t kWmMouseWheel = 0x020A;

// Button bits of mouse messages' wParam.
inline constexpr uint32_t kMkLButton = 0x0001;
inline constexpr uint32_t kMkRButton = 0x0002;

// lParam of a mouse message: x in the low 16 bits, y in the high 16 bits.
[[nodiscard]] constexpr uint32_t PackPoint(int x, int y) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x);
}

// One message as the window procedure receives it.
struct WindowMessage {
  uint16_t message = 0;
  uint32_t wParam = 0;
  uint32_t lParam = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  // Opens the game's window; false on failure, with the reason in FailureReason.
  virtual bool OpenWindow(std::string_view title) = 0;
  [[nodiscard]] virtual std::string FailureReason() const { return {}; }
  // The next message (key-downs already followed by their characters); false when none.
  virtual bool PeekMessage(WindowMessage& out, bool remove) = 0;
  // Shows an 800x600 frame of 565 pixels.
  virtual void PresentFrame(const uint16_t* pixels, int pitchBytes, int width, int height) = 0;
  virtual void HideSystemCursor() = 0;
  [[nodiscard]] virtual bool NumLockOn() = 0;
  virtual void ShowMessageBox(std::string_view title, std::string_view text) = 0;
  // Opens a web address in the desktop's browser without a shell; false on failure.
  virtual bool OpenUrl(std::string_view url) = 0;
  // Puts text (ASCII or UTF-8) on the desktop's clipboard; false when there is none.
  virtual bool SetClipboardText(std::string_view text) = 0;
  virtual void RaisePriority() = 0;
  virtual void CloseWindow() = 0;
  // Waits until a message arrives or timeoutMs pass, whichever is first.
  virtual void WaitForMessage(uint32_t timeoutMs) { SleepMs(timeoutMs); }
  // Whether a gamepad is connected now. Its buttons arrive as the keys of the
  // pad map (WindowChoice::pads), so only the main screen's pad hint asks.
  [[nodiscard]] virtual bool PadConnected() { return false; }
};

// The host in use (headless until the game installs its window).
[[nodiscard]] Host& CurrentHost();
void SetHost(std::unique_ptr<Host> host);

// A gamepad's buttons (any pad SDL knows, named as on an Xbox pad).
enum class PadButton : uint8_t { kA, kB, kX, kY, kBack, kStart, kUp, kDown, kLeft, kRight };
// What one pad button presses: a key (its key-down, its character, its
// key-up), or, with key 0, a command number sent as kWmShortcut. The screens
// never know a pad from a keyboard; the map is theirs, handed in by app/.
struct PadKey {
  PadButton button;
  int key;           // a virtual-key code; 0: send command instead
  int character;     // the character that key types; -1 none
  uint32_t command;  // for key 0
};

// How the SDL2 window starts and whom it tells when the player switches modes.
struct WindowChoice {
  bool fullscreen = true;                          // else a resizable window
  void (*modeChanged)(bool fullscreen) = nullptr;  // F11 or Alt+Enter switched it
  std::vector<PadKey> pads;                        // buttons not in it do nothing
};

// The SDL2 window of the game. Only video drivers that show a window are
// tried (X11, Wayland, KMS/DRM), unless SDL_VIDEODRIVER names one. Null when
// none starts, with SDL's reasons in failure.
[[nodiscard]] std::unique_ptr<Host> MakeSdlHost(const WindowChoice& choice, std::string& failure);

// An error message box without a window (a start that failed); false when
// none can be shown (no display).
bool ShowErrorBox(std::string_view title, std::string_view text);

// What a key pressed on the desktop becomes. Keys pressed with the left Alt
// held, and F10, are the desktop's system keys and never reach the game; so
// are keys pressed with Ctrl or the Super key held. Alt+F4 closes the window,
// Alt+Enter and F11 switch between full screen and a window. The right Alt
// (AltGr on many layouts) types characters, so only its Enter and F4 are system keys.
// A key pressed with Ctrl alone (no Alt, no Super) never reaches a screen as
// a key: it is reported as kWmCtrlKey, and the screens map the few Ctrl
// aliases of their commands (Ctrl+N and the like) and ignore the rest.
enum class KeyRoute { Game, Dropped, ToggleFullscreen, CloseWindow, CtrlKey };
struct KeyModifiers {
  bool leftAlt = false, rightAlt = false, ctrl = false, super = false;
};
[[nodiscard]] KeyRoute RouteKey(uint32_t virtualKey, const KeyModifiers& mods);
// Whether typed text reaches the game while these modifiers are held.
[[nodiscard]] bool TextReachesGame(const KeyModifiers& mods);

// A host without a window: messages are scripted, frames are kept.
class HeadlessHost : public Host {
 public:
  bool OpenWindow(std::string_view) override { return true; }
  bool PeekMessage(WindowMessage& out, bool remove) override;
  void PresentFrame(const uint16_t* pixels, int pitchBytes, int width, int height) override;
  void HideSystemCursor() override {}
  bool NumLockOn() override { return numLock; }
  void ShowMessageBox(std::string_view title, std::string_view text) override;
  bool OpenUrl(std::string_view url) override;
  bool SetClipboardText(std::string_view text) override;
  void RaisePriority() override {}
  void CloseWindow() override {}
  // Its messages are scripted and its time is the caller's: nothing to wait for.
  void WaitForMessage(uint32_t) override {}
  bool PadConnected() override { return padConnected; }

  std::deque<WindowMessage> pending;
  bool padConnected = false;  // delivered in order by PeekMessage
  bool numLock = true;
  int framesPresented = 0;
  std::vector<uint16_t> lastFrame;  // width*height pixels of the latest frame
  std::vector<std::string> messageBoxes;
  std::vector<std::string> openedUrls;
  bool urlsOpen = true;  // false: as a machine without a browser, OpenUrl fails (nothing is opened)
  std::string clipboard;
  bool clipboardWorks = true;  // false: as a desktop without a clipboard
};

// A character typed as UTF-8 turned into code page 1251 bytes; characters without one are dropped.
[[nodiscard]] std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace platform
