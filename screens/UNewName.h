// SPDX-License-Identifier: GPL-3.0-or-later
// The name entry shown when a finished game enters the score table.
//
// One input field (20 characters, pre-filled with the last name typed,
// shown selected: the first letter typed replaces it) and the two lines "You
// have got <score> scores" and "and gain <place> place!". Button 1
// (modes\NewName) closes the dialog; every command clicks. The caller reads
// the name from Field(1).Text.
//
// The last name is kept for the next start in "Inf\Name.inf" beside the
// other player's files: one line, the name in code page 1251. Limits: the
// file is read up to kMaxNameFileBytes; a file that is larger, holds a
// control byte, or a name that is empty or longer than the field's 20
// letters once trimmed is damaged, and the default "Lines master" is offered
// instead (the file is left for the next name to replace). Without the file
// the default is offered too.
//
// The field is wide enough for 20 letters of average width in its font (the
// recess of the dialog picture, drawn by zorvex-art, has the same place).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screens/UWindowedMode.h"

namespace screens {

// The field's place in the dialog: from X + kNameFieldLeft, kNameFieldWidth wide.
inline constexpr int kNameFieldLeft = 102;
inline constexpr int kNameFieldWidth = 200;
// Letters the field takes.
inline constexpr int kNameMaxLength = 20;

// Where the last name typed is kept, and the most of it that is read.
inline constexpr const char* kLastNameFile = "Inf\\Name.inf";
inline constexpr size_t kMaxNameFileBytes = 64;

// The name a Name.inf text holds, trimmed; empty when the text is damaged
// (see the limits above), so the caller offers the default.
[[nodiscard]] std::string ParseLastName(std::string_view text);
// The name the field offers when first loaded: the one kept in
// kLastNameFile, or the default "Lines master" (translated) when there is
// none or it is damaged.
[[nodiscard]] std::string OfferedName();

class tnewnamemode : public tWindowedMode {
 public:
  tnewnamemode();

  // Clicks; button 1 keeps the name for the next start and closes.
  void Command(int n) override;
  void ComposeScene() override;
  // The dialog and its input field, offering the last name kept (the first time).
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
