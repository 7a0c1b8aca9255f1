// SPDX-License-Identifier: GPL-3.0-or-later
// The message box: a dialog with a title, up to two lines and either one
// acknowledgement button or a yes/no pair.
//
// Usage: set MessageKind, MessageTitle and MessageLines, ShowModal the
// message mode, then read MessageResult. Each showing consumes its request:
// afterwards the kind is back to one button, the lines are empty and Escape
// means yes again (the title stays).
//
// Buttons (modes\Message\buttons.inf): 1 acknowledge, 2 yes, 3 no. Escape
// acknowledges, and answers yes, unless the request says Escape means no
// (a dismissal must not, for example, erase the score table).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screens/UWindowedMode.h"

namespace screens {

// The message box's kinds.
inline constexpr int kMessageAcknowledge = 1;  // button 1
inline constexpr int kMessageYesNo = 2;        // buttons 2 (yes) and 3 (no)

class tMesMode : public tWindowedMode {
 public:
  tMesMode();

  void Load() override;
  // Shows the buttons of the kind, then opens.
  void Activate() override;
  // The frame, then the title and lines.
  void ComposeScene() override;
  // Escape answers like command 0.
  void KeyPress(int key, int character) override;
  // Any button closes the box: 1 and 2 answer yes, 3 no, 0 (Escape) EscapeAnswer.
  void Command(int n) override;

  // The title and lines as drawn: title centred at (390, Y + 20); one line
  // centred at (401, 260), two at (401, 250) and (401, 277).
  [[nodiscard]] std::vector<DialogText> Texts() const;

  int32_t MessageKind = kMessageAcknowledge;
  bool MessageResult = false;
  std::string MessageTitle;
  std::array<std::string, 3> MessageLines;
  bool EscapeAnswer = true;  // the answer Escape gives to this showing
};

// Module set-up: creates the message mode.
void CreateMessageMode();
// The one message box.
[[nodiscard]] tMesMode& MessageMode();
// Back to the start state: no message mode object.
void ResetMessageMode();

// Shows the box with one button; returns when acknowledged.
void ShowMessage(const std::string& title, const std::string& line1, const std::string& line2 = {});
// Tells the player that a file of theirs could not be saved: the title "NOT
// SAVED", "Your <what> could not be saved" and the file's name with the
// system's reason. Shown only while a screen is up (a mode is current and the
// display is ready); otherwise the caller's log line is all there is.
void TellSaveFailed(const std::string& what, const std::string& fileName);
// Asks a yes/no question; escapeAnswer is what Escape answers.
[[nodiscard]] bool AskQuestion(const std::string& title, const std::string& line1, const std::string& line2,
                               bool escapeAnswer);

}  // namespace screens
