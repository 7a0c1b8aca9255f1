// SPDX-License-Identifier: GPL-3.0-or-later
// How to play (F1): a dialog of a few pages, each a rule shown on a small
// board that plays the page's move by the real rules (game/HelpPages), one
// step after another, again and again.
//
// The dialog (modes\Help): button 1 the page before (Page Up), 2 the next
// page (Page Down), 3 the keys-and-mouse overlay, 4 closes (Escape); Left and
// Right turn pages too, and Enter and F1 close. The small board's tiles come
// from the layer script "modes\Help\tile.lay" (variable 1 the kind).
//
// Opening the dialog once is remembered in "Inf\Help.inf": until then the
// main screen's plaque reminds the player of F1. Nothing opens it but the player.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/HelpPages.h"
#include "screens/UWindowedMode.h"

namespace game {

// Marks that the player has opened the help; kept beside the other player's files.
inline constexpr const char* kHelpSeenFile = "Inf\\Help.inf";
// Under the small board, from the dialog's corner: "Next:" at x 28, then
// the next tiles (kHelpTile square, kHelpNextStep apart) from kHelpNextLeft,
// far enough on that the label keeps clear of them in every language.
inline constexpr int kHelpNextLeft = 90, kHelpNextTop = 340, kHelpNextStep = 36, kHelpTile = 30;

// How long each step of a page's move stays on the board.
[[nodiscard]] int32_t HelpStepMs(HelpFrame::Step step);

class tHelpMode : public screens::tWindowedMode {
 public:
  tHelpMode();

  void Load() override;
  // Opens on the first page, its move from the start.
  void Activate() override;
  // The frame, the page's title and lines and where it is among the pages.
  void ComposeScene() override;
  // The scene, then the small board's step, its score and next tiles.
  void DrawFrame() override;
  // The next step once the current one has been shown long enough.
  void Idle() override;
  // The next step (or the caret's blink).
  int32_t MsUntilDue(int32_t now) override;
  void KeyPress(int key, int character) override;
  // Ctrl+F1 and Ctrl+? open the overlay over the help.
  void Shortcut(int command) override;
  void Command(int n) override;

  // Turns to page (clamped to the pages there are) and starts its move again.
  void ShowPage(int page);
  [[nodiscard]] int Page() const { return page_; }
  [[nodiscard]] int Step() const { return step_; }
  // The state the small board shows now.
  [[nodiscard]] const HelpFrame& Shown() const { return frames_[static_cast<size_t>(step_)]; }
  // The texts of the scene, as drawn.
  [[nodiscard]] std::vector<screens::DialogText> Texts() const;

  std::array<screens::Surface, kKinds> SmallTiles;  // index kind - 1

 private:
  int page_ = 0;
  int step_ = 0;
  int32_t stepStart_ = 0;
  std::vector<HelpFrame> frames_;
};

// Module set-up: creates the dialog.
void CreateHelpMode();
// The one help dialog.
[[nodiscard]] tHelpMode& HelpMode();

// Whether the player has opened the help in this or an earlier run.
[[nodiscard]] bool HelpSeen();
// Remembers that the player has opened the help (a file that cannot be written is only logged).
void NoteHelpSeen();
// Back to the start state: no dialog, help not yet seen in this run.
void ResetHelp();

}  // namespace game
