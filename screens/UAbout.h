// SPDX-License-Identifier: GPL-3.0-or-later
// The About box: the game's name (in the picture's title band), its version,
// one line on what it is, its licence and where its sources are.
//
// The dialog (modes\About): button 1 closes; Escape (its hot key), Enter and
// F3 (the key that opens it from the main screen) close it too. The version
// comes from the build (core::GameVersion), so the box never disagrees with
// --version.
#pragma once

#include <vector>

#include "platform/Host.h"
#include "screens/UWindowedMode.h"

namespace screens {

// The main screen's key for the box.
inline constexpr int kAboutKey = platform::kVkF1 + 2;  // F3, beside F2 new game and F4 hiscores

class tAboutMode : public tWindowedMode {
 public:
  tAboutMode();

  void Load() override;
  // The frame, then the lines.
  void ComposeScene() override;
  // Enter and F3 close like the button.
  void KeyPress(int key, int character) override;
  // 1 and 0 (Escape) close.
  void Command(int n) override;

  // The lines as drawn, centred on the dialog: the version at Y + 68, what
  // the game is at Y + 102, the licence at Y + 140 and Y + 160, the sources
  // at Y + 198 and Y + 218.
  [[nodiscard]] std::vector<DialogText> Texts() const;
};

// Module set-up: creates the About mode.
void CreateAboutMode();
// The one About box.
[[nodiscard]] tAboutMode& AboutMode();
// Drops the box (a test starts without one; the next use makes it again).
void ResetAboutMode();

}  // namespace screens
