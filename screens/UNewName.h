// SPDX-License-Identifier: GPL-3.0-or-later
// The name entry shown when a finished game enters the score table.
//
// One input field (20 characters, pre-filled with "Lines master" the first
// time and with the last name typed afterwards, shown selected: the first
// letter typed replaces it) and the two lines "You have got <score> scores"
// and "and gain <place> place!". Button 1 (modes\NewName) closes the dialog;
// every command clicks. The caller reads the name from Field(1).Text.
//
// The field is wide enough for 20 letters of average width in its font (the
// recess of the dialog picture, drawn by zorvex-art, has the same place).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "screens/UWindowedMode.h"

namespace screens {

// The field's place in the dialog: from X + kNameFieldLeft, kNameFieldWidth wide.
inline constexpr int kNameFieldLeft = 102;
inline constexpr int kNameFieldWidth = 200;

class tnewnamemode : public tWindowedMode {
 public:
  tnewnamemode();

  // Clicks; button 1 closes.
  void Command(int n) override;
  void ComposeScene() override;
  // The dialog and its input field.
  void Load() override;

  // The two lines as drawn, centred at (411, Y + 69) and (411, Y + 89).
  [[nodiscard]] std::vector<DialogText> Texts() const;
  // The name typed (the field's text).
  [[nodiscard]] const std::string& TypedName() const { return Field(1).Text; }

  int32_t Score = 0;  // the finished game's score, set by the caller
};

// Module set-up: creates the new-name mode.
void CreateNewNameMode();
[[nodiscard]] tnewnamemode& NewNameMode();
// Back to the start state: no new-name mode object.
void ResetNewNameMode();

}  // namespace screens
