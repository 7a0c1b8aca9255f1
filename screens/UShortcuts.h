// SPDX-License-Identifier: GPL-3.0-or-later
// The keys-and-mouse overlay: every key and mouse action of the main screen,
// the window and the dialogs, grouped, listed from the key table
// (screens/KeyTable.h) that the game binds its keys from, so the list and
// the keys cannot disagree.
//
// The dialog (modes\Shortcuts): button 1 closes; Escape (its hot key), Enter,
// and the keys that open it (Ctrl+F1, Ctrl+?) close it too.
#pragma once

#include <vector>

#include "screens/UWindowedMode.h"

namespace screens {

class tShortcutsMode : public tWindowedMode {
 public:
  tShortcutsMode();

  void Load() override;
  // The frame, then the lists.
  void ComposeScene() override;
  // Enter closes like the button.
  void KeyPress(int key, int character) override;
  // The overlay's own keys close it again.
  void Shortcut(int command) override;
  // 1 and 0 (Escape) close.
  void Command(int n) override;

  // The texts as drawn: the Game, Board and Replay groups in the left column, Window,
  // Dialogs and Gamepad in the right; each group's title, then one line per
  // action, its keys at the column's left and what they do beside them.
  [[nodiscard]] std::vector<DialogText> Texts() const;
};

// Module set-up: creates the overlay.
void CreateShortcutsMode();
// The one overlay.
[[nodiscard]] tShortcutsMode& ShortcutsMode();
// Drops the overlay (a test starts without one; the next use makes it again).
void ResetShortcutsMode();

}  // namespace screens
