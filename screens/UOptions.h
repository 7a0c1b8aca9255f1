// SPDX-License-Identifier: GPL-3.0-or-later
// The options: tile animation and sound volume, their file and their dialog.
//
// "Inf\Options.inf" is one 8-byte record: byte 0 the animation flag (0 off,
// 1 on), bytes 1 .. 3 reserved (kept as read), bytes 4 .. 7 the volume 1 .. 8,
// signed 32-bit little-endian. Without the file the options are animation on
// (off when the desktop asks for reduced motion, platform/Desktop) and volume
// 6. A file that is shorter or cannot be read gives the defaults and a log
// line, and stays as it is until the options are next saved; a longer one is
// read from its first 8 bytes. A volume outside 1 .. 8 is taken as the
// nearest of them, and the correction is logged. Saving replaces the file
// whole (never half written); a failed save is logged and told to the
// player, and the old file stays.
//
// The dialog (modes\Options): button 1 toggles the animation checkbox, 2 saves
// and closes, 3 and 4 step the volume down and up, 5 cancels (the volume
// shown and heard and the checkbox go back to what they were at opening). The
// slider has eight 20-pixel slots from X + 152 to X + 311 on rows Y + 174 to
// Y + 194; clicking or dragging over it sets the volume at once. Buttons 6
// and 7, when the dialog has them, step through the installed languages: the
// screen changes at once, OK keeps the choice in "Inf\Language.inf" (not in
// Options.inf, whose layout stays), Cancel goes back to the language of the
// opening.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/UWindowedMode.h"

namespace screens {

inline constexpr const char* kOptionsFile = "Inf\\Options.inf";
inline constexpr int kMinVolume = 1;
inline constexpr int kMaxVolume = 8;

// The options in force.
struct OptionValues {
  bool AnimationOption = true;
  std::array<uint8_t, 3> Reserved{};  // bytes 1 .. 3 of the file, written back as read
  int32_t Volume = 6;
  bool operator==(const OptionValues&) const = default;
};
[[nodiscard]] OptionValues& Options();

// The 8-byte record and back (Decode clamps the volume to 1 .. 8).
[[nodiscard]] std::array<uint8_t, 8> EncodeOptions(const OptionValues& values);
[[nodiscard]] OptionValues DecodeOptions(const std::array<uint8_t, 8>& record);

// Reads Inf\Options.inf into Options() (defaults when missing or damaged).
void LoadOptions();
// Writes Options() to Inf\Options.inf; false on failure, which is logged and,
// while a screen is up, told in a message box (TellSaveFailed); the old file stays.
bool SaveOptions();
// Hands the volume to the sound module (level = volume - 1).
void ApplySoundLevel();

class tOptionsMode : public tWindowedMode {
 public:
  tOptionsMode();

  // The slider follows presses, releases and drags before the buttons do.
  void MouseDown(int button, int x, int y) override;
  void MouseUp(int button, int x, int y) override;
  void MouseMove(int x, int y) override;
  void Command(int n) override;
  // Opens and remembers the options for cancel.
  void Activate() override;
  // The frame, the checkbox, the label and the volume marker.
  void ComposeScene() override;
  // The dialog and the checkbox and marker pictures.
  void Load() override;

  // The labels as drawn: "Sound volume:" at (X + 110, Y + 145); with the
  // language buttons, "Language:" at (X + 110, Y + 229) and the language's
  // own name centred at (X + 232, Y + 258).
  [[nodiscard]] std::vector<DialogText> Texts() const;

  Surface CheckboxFree, CheckboxChecked, VolumeMarker;  // "Free", "Checked", "Selected"
  int32_t SavedVolume = 6;
  bool SavedAnimationOption = true;
  std::string SavedLanguage = "en";  // the language when the dialog opened: Cancel goes back to it

 private:
  // A point over the slider's columns: sets the volume when on its rows; redraws.
  void Slide(int x, int y);
  // The next (1) or previous (-1) installed language, at once.
  void StepLanguage(int step);
};

// Module set-up: creates the options mode and loads the options.
void CreateOptionsMode();
[[nodiscard]] tOptionsMode& OptionsMode();

// Back to the start state: default options, no options mode object.
void ResetOptions();

}  // namespace screens
