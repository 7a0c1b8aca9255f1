// SPDX-License-Identifier: GPL-3.0-or-later
#include "screens/UShortcuts.h"

#include <memory>
#include <string>

#include "core/Language.h"
#include "platform/Host.h"
#include "screens/DialogInks.h"
#include "screens/KeyTable.h"

namespace screens {
namespace {

using screens::KeyGroup;
constexpr int kButtonClose = 1;

// Each column: its left edge from the dialog's corner, the keys there and
// what they do kActionOffset further right; lines kLineStep apart.
constexpr int kLeftColumn = 24, kRightColumn = 404, kFirstLine = 66;
constexpr int kActionOffset = 156, kLineStep = 17, kTitleStep = 19, kGroupGap = 4;

std::unique_ptr<tShortcutsMode> g_shortcuts;

}  // namespace

tShortcutsMode::tShortcutsMode() { Name = "Shortcuts"; }

void tShortcutsMode::Load() {
  Name = "Shortcuts";
  tWindowedMode::Load();
}

std::vector<DialogText> tShortcutsMode::Texts() const {
  // Keys and actions come translated through core::Translate; group titles are translated below.
  const std::vector<screens::KeyLine> lines = screens::KeyLines(&core::Translate);
  std::vector<DialogText> texts;
  auto column = [&](int left, std::initializer_list<KeyGroup> groups) {
    int y = Y + kFirstLine;
    for (const KeyGroup g : groups) {
      texts.push_back({2, X + left, y, _(screens::GroupTitle(g)), kParchmentHeadInk.Hex(), kParchmentHeadShadow.Hex(),
                       TextAlign::Left});
      y += kTitleStep;
      for (const screens::KeyLine& l : lines) {
        // The lines are scanned once per group, keeping KeyLines' order within it; a group not
        // named in the two calls below is not shown.
        if (l.group != g) continue;
        // Titles use palette font 2, lines font 1; the action stands 156 pixels right of its keys.
        texts.push_back({1, X + left, y, l.keys, kParchmentInk.Hex(), kParchmentShadow.Hex(), TextAlign::Left});
        texts.push_back(
            {1, X + left + kActionOffset, y, l.action, kParchmentInk.Hex(), kParchmentShadow.Hex(), TextAlign::Left});
        y += kLineStep;
      }
      y += kGroupGap;
    }
  };
  column(kLeftColumn, {KeyGroup::kGame, KeyGroup::kBoard, KeyGroup::kReplay});
  column(kRightColumn, {KeyGroup::kWindow, KeyGroup::kDialogs, KeyGroup::kGamepad});
  return texts;
}

void tShortcutsMode::ComposeScene() {
  tWindowedMode::ComposeScene();
  DrawDialogTexts(Texts());
}

void tShortcutsMode::KeyPress(int key, int character) {
  // When the key is taken as a button's key, nothing else handles it.
  if (ChooseButtonByKey(key)) return;
  // Enter closes the dialog even though it has no input field.
  if (key == platform::kVkReturn) {
    Command(kButtonClose);
    return;
  }
  tWindowedMode::KeyPress(key, character);
}

void tShortcutsMode::Shortcut(int command) {
  // The shortcut that opens this dialog closes it again.
  if (command == static_cast<int>(screens::KeyCommand::kShortcuts)) return Command(kButtonClose);
  tWindowedMode::Shortcut(command);
}

void tShortcutsMode::Command(int n) {
  // Command 0 is Escape, so Escape closes too.
  if (n == kButtonClose || n == 0) CloseMode();
}

void CreateShortcutsMode() { g_shortcuts = std::make_unique<tShortcutsMode>(); }
void ResetShortcutsMode() { g_shortcuts.reset(); }

tShortcutsMode& ShortcutsMode() {
  if (!g_shortcuts) CreateShortcutsMode();
  return *g_shortcuts;
}

}  // namespace screens
