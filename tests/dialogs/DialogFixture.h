// SPDX-License-Identifier: GPL-3.0-or-later
// Screen tests with the dialogs: their size.inf and buttons.inf (the
// game's own layout) in a temporary game folder, and solid stand-ins for their
// pictures: a dialog picture is kDialogColour + its number, a button picture
// 0x0400 + 0x10 * dialog + n for hover, 0x0500 + ... idle, 0x0600 + ... pressed.
#pragma once

#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "screens/UAbout.h"
#include "screens/UHiscores.h"
#include "screens/UMessage.h"
#include "screens/UNewName.h"
#include "screens/UOptions.h"
#include "screens/UShortcuts.h"
#include "screens/UStats.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/TempDir.h"

namespace dialogtest {

inline constexpr uint16_t kDialogColour = 0x7000;
inline constexpr uint16_t kCheckboxFree = 0x0101, kCheckboxChecked = 0x0202, kMarker = 0x0303;

struct DialogFiles {
  const char* name;
  int width, height;
  const char* buttons;
};
// The layout of the game's dialogs (assets/Modes/*/size.inf and buttons.inf).
inline constexpr DialogFiles kDialogs[] = {
    {"Message", 400, 200, "3\r\n150 145 100 36 13 0\r\n70 145 100 36 89 0\r\n230 145 100 36 78 0\r\n"},
    {"Options", 400, 300,
     "5\r\n90 70 250 26 65 1\r\n70 240 120 36 13 0\r\n112 172 34 24 37 0\r\n318 172 34 24 39 0\r\n"
     "210 240 120 36 27 0\r\n"},
    {"Hiscores", 420, 340, "2\r\n230 288 120 36 27 0\r\n70 288 120 36 0 0\r\n"},
    {"NewName", 380, 220, "1\r\n152 165 100 36 13 0\r\n"},
    {"About", 460, 300, "1\r\n170 250 120 36 27 0\r\n"},
    {"Shortcuts", 780, 540, "1\r\n330 488 120 36 27 0\r\n"},
    {"Help", 640, 480,
     "4\r\n24 424 130 36 33 0\r\n164 424 130 36 34 0\r\n346 424 130 36 0 0\r\n486 424 130 36 27 0\r\n"},
    {"Stats", 700, 520,
     "5\r\n24 474 120 36 9 0\r\n154 474 110 36 87 0\r\n274 474 170 36 80 0\r\n454 474 110 36 69 0\r\n"
     "574 474 102 36 27 0\r\n"},
};

inline int DialogNumber(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(kDialogs)); ++i)
    if (name == kDialogs[i].name) return i + 1;
  return 0;
}

// Pictures of "modes\<Dialog>\..." and of the options' three small pictures.
inline platform::Surface DialogPicture(std::string_view name) {
  const std::string n(name);
  if (n == "Modes\\Options\\Free") return screentest::Solid(24, 24, kCheckboxFree);
  if (n == "Modes\\Options\\Checked") return screentest::Solid(24, 24, kCheckboxChecked);
  if (n == "Modes\\Options\\Selected") return screentest::Solid(20, 21, kMarker);
  if (n.rfind("modes\\", 0) != 0) return {};
  const size_t slash = n.find('\\', 6);
  if (slash == std::string::npos) return {};
  const int d = DialogNumber(std::string_view(n).substr(6, slash - 6));
  if (d == 0) return {};
  const std::string leaf = n.substr(slash + 1);
  const DialogFiles& f = kDialogs[d - 1];
  if (leaf == "Image") return screentest::Solid(f.width, f.height, static_cast<uint16_t>(kDialogColour + d));
  for (const auto& [stem, base] : {std::pair{"defbut", 0x0500}, std::pair{"prbut", 0x0600}, std::pair{"but", 0x0400}})
    if (leaf.rfind(stem, 0) == 0)
      return screentest::Solid(8, 8,
                               static_cast<uint16_t>(base + 0x10 * d + std::atoi(leaf.c_str() + std::strlen(stem))));
  return {};
}

// Writes the dialogs' size.inf and buttons.inf below dir.
inline void WriteDialogFiles(const testsupport::TempDir& dir) {
  for (const DialogFiles& f : kDialogs) {
    dir.Write(std::string("modes/") + f.name + "/size.inf", std::to_string(f.width) + " " + std::to_string(f.height));
    dir.Write(std::string("modes/") + f.name + "/buttons.inf", f.buttons);
  }
  dir.Write("inf/gamma.inf", "0\r\n");  // also the folder of the options, scores and saved game
}

// The dialogs as module set-up makes them: new mode objects, the options and
// the table read from the files (app::ResetModules has put the modules back).
inline void ResetDialogs() {
  screens::CreateMessageMode();
  screens::CreateNewNameMode();
  screens::CreateOptionsMode();
  screens::CreateHiscoresMode();
  screens::CreateAboutMode();
  screens::CreateShortcutsMode();
  screens::CreateStatsMode();
}

}  // namespace dialogtest
