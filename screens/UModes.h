// SPDX-License-Identifier: GPL-3.0-or-later
// The mode framework: every screen of the game is a mode on a mode stack.
//
// `tmode` already does most of a screen's work: it loads the screen's
// background "Image" and its buttons from "modes\<Name>\" ("buttons.inf",
// pictures "but", "defbut", "prbut" + number), draws the screen through the
// display surfaces, highlights and presses buttons under the mouse, plays
// their sounds, turns clicks and hot keys into numbered commands, edits text
// input fields and runs the entry transition when the mode becomes current.
// A field that holds text when its mode opens shows it selected.
// Subclasses (the main game screen, the dialogs) override a few of its
// sixteen virtual operations.
//
// The mode on top of the stack is the one the pump (core/PrMessages) talks
// to: the pump calls the eight input operations of core::InputReceiver.
// ShowModal runs a nested pump until the pushed mode closes; closing the last
// mode fades the screen to black and ends the program through DxClose.
//
// Buttons are numbered 1 .. 32 and fields 1 .. 32; arrays are indexed
// number - 1. Button rectangles are relative to the mode's X, Y; field
// rectangles are screen coordinates. Single thread; no mode operation runs
// while another is running, except under ShowModal.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/PrMessages.h"
#include "core/ReadResult.h"
#include "platform/Surface.h"
#include "sound/USound.h"

namespace screens {

using platform::Surface;

inline constexpr int kMaxButtons = 32;
inline constexpr int kMaxFields = 32;
inline constexpr int kModeStackCapacity = 1024;

// Sounds every button plays (numbers of the sound module).
inline constexpr int kButtonPressSound = sound::kSoundButtonPress;
inline constexpr int kButtonHoverSound = sound::kSoundButtonHover;

// One button of a mode.
struct tbutton {
  Surface HoverImage;                           // "but" + n: the mouse is over it, left button up
  Surface IdleImage;                            // "defbut" + n, may be empty: the background shows the button
  Surface PressedImage;                         // "prbut" + n, or HoverImage when there is none
  int32_t X = 0, Y = 0, Width = 0, Height = 0;  // relative to the mode's X, Y
  int32_t HotKey = 0;                           // virtual-key code that fires the command; 0 = none
  bool Visible = false;                         // can be seen, hovered, pressed and triggered
  bool Transparent = false;                     // pictures drawn with their colour key (0 .. 16)
  int32_t PressSound = 0;                       // played on press; 0 = none
  int32_t HoverSound = 0;                       // played when the mouse moves onto it; 0 = none
};

// One text input field (screen coordinates).
struct tinputfield {
  bool EnterCommand = false;  // Enter in this field sends command 0
  int32_t X = 0, Y = 0, Width = 0, Height = 0;
  int32_t TextX = 0, TextY = 0;  // text offset from the field's corner
  int32_t Caret = 0;             // characters before the caret
  std::string FontName;          // palette font number as text; not a number = font 1
  std::string Text;              // code page 1251
  int32_t MaxLength = 0;
  bool Enabled = true;  // drawn and can be made active
  bool Framed = false;  // a two-tone frame around it
  // The whole text is selected, as a text offered when the mode opens is:
  // the first character typed replaces it, Backspace or Delete clears it, a
  // key that moves the caret (arrows, Home, End) keeps it and moves the caret.
  bool Selected = false;
};

// The base of every screen.
class tmode : public core::InputReceiver {
 public:
  // Create: full-screen defaults, nothing loaded.
  tmode();
  ~tmode() override;
  tmode(const tmode&) = delete;
  tmode& operator=(const tmode&) = delete;

  // Left button presses a button or activates a field; the right button does nothing.
  void MouseDown(int button, int x, int y) override;
  // Release over the pressed button fires its command.
  void MouseUp(int button, int x, int y) override;
  // Hover tracking.
  void MouseMove(int x, int y) override;
  // Nothing.
  void MouseWheel(int delta) override;
  // Hot keys, then field editing.
  void KeyPress(int key, int character) override;
  // Nothing.
  void KeyUp(int key) override;
  // A Ctrl alias of the key table becomes its command (Shortcut); other keys do nothing.
  void CtrlKey(int key) override;
  // Button n was triggered; 0 = Escape or Enter in a field. Base: nothing.
  virtual void Command(int n);
  // Caret blink (modes with fields redraw fully on every tick).
  void Idle() override;
  // The caret's next blink; without fields nothing is due.
  int32_t MsUntilDue(int32_t now) override;
  // Makes the mode ready and enters it with the transition.
  virtual void Activate();
  // Composes the static picture into SceneSurface (base: Image).
  virtual void ComposeScene();
  // SceneSurface into BackBuffer, idle buttons, input fields.
  virtual void DrawFrame();
  // Pictures and buttons from "modes\<Name>\"; once per mode.
  virtual void Load();
  // After a change of language: the background and button pictures again,
  // those with words in the new language; nothing else changes.
  virtual void ReloadWordedPictures();
  // Copies one button picture onto target at the button's place.
  virtual void DrawButton(const Surface& picture, Surface& target, int n);
  // Redraws and presents; Recompose composes the scene again and looks
  // again for the button under the pointer.
  void Redraw(core::Scene scene) override;
  // Composes the new screen into NewScreenSurface and fades to it.
  virtual void Enter();

  // The first visible button containing (x, y), or 0.
  [[nodiscard]] int ButtonAt(int x, int y) const;
  // The first enabled field containing (x, y), or 0.
  [[nodiscard]] int FieldAt(int x, int y) const;
  // Button and field n (1 .. 32).
  [[nodiscard]] tbutton& Button(int n) { return Buttons[static_cast<size_t>(n - 1)]; }
  [[nodiscard]] const tbutton& Button(int n) const { return Buttons[static_cast<size_t>(n - 1)]; }
  [[nodiscard]] tinputfield& Field(int n) { return Fields[static_cast<size_t>(n - 1)]; }
  [[nodiscard]] const tinputfield& Field(int n) const { return Fields[static_cast<size_t>(n - 1)]; }

  int32_t X = 0, Y = 0;  // the mode's area on the screen
  int32_t Width = 800, Height = 600;
  std::string Name;  // also the folder under "modes\"
  bool Loaded = false;
  Surface Image;  // background picture
  std::array<tbutton, kMaxButtons> Buttons;
  std::array<tinputfield, kMaxFields> Fields;
  int32_t ButtonCount = 0;
  int32_t PressedButton = 0;  // pressed by the left button, not yet released
  int32_t HoveredButton = 0;
  int32_t FieldCount = 0;
  int32_t ActiveField = 0;   // receives keys; 0 = none
  bool FieldEdited = false;  // a field key was handled since activation

 protected:
  // Draws the hovered button (pressed while the left button is down) and presents.
  void ShowHoverAndPresent();
};

// ---- Mode stack -------------------------------------------------------------

// The stack and the state every mode shares.
struct ModeState {
  std::array<tmode*, kModeStackCapacity> ModeStack{};
  int StackCount = 0;
  tmode* PreviousMode = nullptr;           // current before the last stack change
  bool SwitchingForward = false;           // the last change pushed or switched
  int32_t ModeMouseX = 0, ModeMouseY = 0;  // position of the last MouseMove
  bool CaretVisible = true;
  bool RedrawAllowed = true;  // hover changes may draw
};
[[nodiscard]] ModeState& Modes();

// The top of the stack, or null.
[[nodiscard]] tmode* CurrentMode();
// Replaces the whole stack by m and activates it.
void SwitchToMode(tmode& m);
// Pushes m, activates it and pumps until it is no longer current.
void ShowModal(tmode& m);
// Pops the current mode; the last one fades to black and ends the program.
void CloseMode();

// Pump and display hooks: the current mode as the pump's receiver, and its
// full redraw for the display's restore (false when nothing loaded is current).
[[nodiscard]] core::InputReceiver* CurrentReceiver();
[[nodiscard]] bool RedrawCurrentMode();

// ---- Field text ---------------------------------------------------------------

// Stand-ins for the palette-font operations of the input fields (tests); by
// default the fields measure and draw with display/DirectText.
struct FieldTextHooks {
  int (*width)(int font, std::string_view dosText) = nullptr;
  void (*draw)(Surface& target, int font, int x, int y, std::string_view dosText) = nullptr;
};
void SetFieldTextHooks(const FieldTextHooks& hooks);
// The palette font a field's FontName selects (not a number: 1).
[[nodiscard]] int FieldFont(const tinputfield& field);

// ---- buttons.inf ----------------------------------------------------------------

// A buttons.inf that cannot be read as integers: the load fails and the
// program ends, so it is thrown (what() names the file and the line).
struct ButtonsFileError : core::ReadFailure {
  using core::ReadFailure::ReadFailure;
};
// Reads the buttons of a buttons.inf text into mode (count, rectangles, hot
// keys, transparency, sounds); more than 32 buttons are cut to 32. Throws
// ButtonsFileError naming the file and line on a token that is not an integer.
void ReadButtonsFile(std::string_view text, std::string_view fileName, tmode& mode);

// After a change of language: every mode made so far, on the stack or not,
// takes its pictures in the new language (those never loaded stay so).
void ReloadEveryModesWordedPictures();

// Back to the start state: empty stack, shared state and hooks at their start values.
void ResetModes();

}  // namespace screens
