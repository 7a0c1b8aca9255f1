// SPDX-License-Identifier: GPL-3.0-or-later
// Every key and mouse action of the game, in one table.
//
// The main screen binds its keys by looking them up here, the modes turn the
// desktop's Ctrl aliases into their command from here (CtrlAliasCommand), the
// game hands the pad table to the window, and the shortcuts overlay, --help
// and the README list this table, so a key cannot work without being listed,
// nor be listed without working. The window's own keys (full screen, close)
// are the platform's; their rows here only list them.
//
// Rows of the Dialogs group describe the keys each dialog answers to through
// its buttons' hot keys; they are listed, and bound by the dialogs. Rows of
// the Replay group are the keys of a replay on the board (game/ReplayViewer),
// which takes every key while it is shown.
//
// Keys pressed with Ctrl never reach a screen as keys: the window reports
// them apart (kWmCtrlKey), and the rows with Ctrl are aliases the modes turn
// into a command (Shortcut), so a dialog that does not know the command
// ignores it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Host.h"

// Marks a text for the translators' catalogue (the same marker the game
// uses). This layer has no catalogue: whoever shows a text translates it,
// through the translator KeyLines and KeyHelpText take.
#ifndef N_
#define N_(text) text
#endif

namespace screens {

using platform::PadButton;

enum class KeyGroup : uint8_t { kGame, kBoard, kReplay, kWindow, kDialogs, kGamepad };

enum class KeyCommand : uint8_t {
  kNone,
  kNewGame,
  kUndo,
  kLeave,
  kHint,
  kAbout,
  kHiscores,
  kOptions,
  kShortcuts,
  kHelp,
  kStatistics,
  kDaily,
  kSelectLeft,
  kSelectRight,
  kSelectUp,
  kSelectDown,
  kMoveSelected,
  kMoveClicked,    // mouse
  kSelectPointed,  // mouse
  kFullscreen,
  kCloseWindow,
  kInDialog,      // bound by the dialogs themselves
  kInReplay,      // bound by the replay viewer while a replay is shown
  kTakeOver,      // a replay's or the demo's board becomes the player's practice game
  kDialogEscape,  // Escape in a dialog, and nothing on the main screen (a pad's B)
};

// Modifier bits of a row: either Ctrl, either Alt.
inline constexpr uint8_t kWithCtrl = 1, kWithAlt = 2;

// The statistics dialog's key that copies the chosen game's board code
// (screens/UStats binds it; its row below lists it).
inline constexpr int kCopyCodeKey = 'C';

// Key values of mouse rows (negative: no virtual-key code is).
inline constexpr int kMouseClick = -1, kMousePoint = -2;

struct KeyBinding {
  KeyGroup group;
  int key;  // virtual-key code, or a kMouse* value
  uint8_t mods;
  KeyCommand command;
  const char* keys;    // as the player reads it: "Ctrl+N"
  const char* action;  // what it does
};

// not translated: the names of keys (Ctrl+N, Esc, Enter) are printed on the keys; the words are marked.
// clang-format off
inline constexpr KeyBinding kKeyTable[] = {
    {KeyGroup::kGame, platform::kVkF1, 0, KeyCommand::kHelp, "F1", N_("how to play")},
    {KeyGroup::kGame, platform::kVkF2, 0, KeyCommand::kNewGame, "F2", N_("new game (asks first)")},
    {KeyGroup::kGame, 'N', kWithCtrl, KeyCommand::kNewGame, "Ctrl+N", N_("new game (asks first)")},
    {KeyGroup::kGame, platform::kVkBack, 0, KeyCommand::kUndo, "Backspace", N_("undo the last move")},
    {KeyGroup::kGame, 'Z', kWithCtrl, KeyCommand::kUndo, "Ctrl+Z", N_("undo the last move")},
    {KeyGroup::kGame, 'H', 0, KeyCommand::kHint, "H", N_("hint: best tile flashes")},
    {KeyGroup::kGame, platform::kVkF3, 0, KeyCommand::kAbout, "F3", N_("about the game")},
    {KeyGroup::kGame, platform::kVkF4, 0, KeyCommand::kHiscores, "F4", N_("hiscores")},
    {KeyGroup::kGame, platform::kVkF5, 0, KeyCommand::kOptions, "F5", N_("options")},
    {KeyGroup::kGame, platform::kVkF6, 0, KeyCommand::kStatistics, "F6", N_("statistics and replays")},
    {KeyGroup::kGame, platform::kVkF7, 0, KeyCommand::kDaily, "F7", N_("today's daily board")},
    {KeyGroup::kGame, platform::kVkF1, kWithCtrl, KeyCommand::kShortcuts, "Ctrl+F1", N_("this list of keys")},
    {KeyGroup::kGame, platform::kVkSlash, kWithCtrl, KeyCommand::kShortcuts, "Ctrl+?", N_("this list of keys")},
    {KeyGroup::kGame, 'Q', kWithCtrl, KeyCommand::kLeave, "Ctrl+Q", N_("save the game and leave")},
    {KeyGroup::kBoard, kMouseClick, 0, KeyCommand::kMoveClicked, N_("Left click"), N_("move the tile clicked")},
    {KeyGroup::kBoard, kMousePoint, 0, KeyCommand::kSelectPointed, N_("Pointer"), N_("select the tile under it")},
    {KeyGroup::kBoard, platform::kVkLeft, 0, KeyCommand::kSelectLeft, N_("Arrow keys"), N_("select the next tile")},
    {KeyGroup::kBoard, platform::kVkRight, 0, KeyCommand::kSelectRight, N_("Arrow keys"), N_("select the next tile")},
    {KeyGroup::kBoard, platform::kVkUp, 0, KeyCommand::kSelectUp, N_("Arrow keys"), N_("select the next tile")},
    {KeyGroup::kBoard, platform::kVkDown, 0, KeyCommand::kSelectDown, N_("Arrow keys"), N_("select the next tile")},
    {KeyGroup::kBoard, platform::kVkReturn, 0, KeyCommand::kMoveSelected, "Enter", N_("move the selected tile")},
    {KeyGroup::kBoard, platform::kVkSpace, 0, KeyCommand::kMoveSelected, N_("Space"), N_("move the selected tile")},
    {KeyGroup::kReplay, platform::kVkSpace, 0, KeyCommand::kInReplay, N_("Space"), N_("play or pause")},
    {KeyGroup::kReplay, platform::kVkRight, 0, KeyCommand::kInReplay, N_("Right"), N_("a move forward or back")},
    {KeyGroup::kReplay, platform::kVkLeft, 0, KeyCommand::kInReplay, N_("Left"), N_("a move forward or back")},
    {KeyGroup::kReplay, 'S', 0, KeyCommand::kInReplay, "S", N_("speed 1x, 2x, 4x")},
    {KeyGroup::kReplay, '1', 0, KeyCommand::kInReplay, "1", N_("speed 1x, 2x, 4x")},
    {KeyGroup::kReplay, '2', 0, KeyCommand::kInReplay, "2", N_("speed 1x, 2x, 4x")},
    {KeyGroup::kReplay, '4', 0, KeyCommand::kInReplay, "4", N_("speed 1x, 2x, 4x")},
    {KeyGroup::kReplay, 'C', 0, KeyCommand::kInReplay, "C", N_("the costliest moves")},
    {KeyGroup::kReplay, platform::kVkEscape, 0, KeyCommand::kInReplay, "Esc", N_("back to your game")},
    {KeyGroup::kReplay, 'T', 0, KeyCommand::kTakeOver, "T", N_("play on from here")},
    {KeyGroup::kWindow, platform::kVkF11, 0, KeyCommand::kFullscreen, "F11", N_("full screen or a window")},
    {KeyGroup::kWindow, platform::kVkReturn, kWithAlt, KeyCommand::kFullscreen, "Alt+Enter", N_("full screen or a window")},
    {KeyGroup::kWindow, platform::kVkF4, kWithAlt, KeyCommand::kCloseWindow, "Alt+F4", N_("close; the game is saved")},
    {KeyGroup::kDialogs, platform::kVkReturn, 0, KeyCommand::kInDialog, "Enter", N_("OK")},
    {KeyGroup::kDialogs, 'Y', 0, KeyCommand::kInDialog, "Y", N_("answer yes or no")},
    {KeyGroup::kDialogs, 'N', 0, KeyCommand::kInDialog, "N", N_("answer yes or no")},
    {KeyGroup::kDialogs, platform::kVkEscape, 0, KeyCommand::kInDialog, "Esc", N_("close, cancel or no")},
    {KeyGroup::kDialogs, 'A', 0, KeyCommand::kInDialog, "A", N_("options: animated tiles")},
    {KeyGroup::kDialogs, kCopyCodeKey, 0, KeyCommand::kInDialog, "C", N_("statistics: copy the code")},
    {KeyGroup::kDialogs, platform::kVkLeft, 0, KeyCommand::kInDialog, N_("Left"), N_("options: sound volume")},
    {KeyGroup::kDialogs, platform::kVkRight, 0, KeyCommand::kInDialog, N_("Right"), N_("options: sound volume")},
};
// clang-format on

// A gamepad's buttons and the key each one presses: the screens never know a
// pad from a keyboard. The game hands this table to the window (PadKeys).
struct PadBinding {
  PadButton button;
  int key;        // the virtual-key code it presses; 0: it gives `command` instead
  int character;  // the character that key types; -1 none
  KeyCommand command;
  const char* buttons;
  const char* action;
};
// not translated: the names of buttons (Start, Back) are printed on the pad; the words are marked.
// clang-format off
inline constexpr PadBinding kPadTable[] = {
    {PadButton::kUp, platform::kVkUp, -1, KeyCommand::kNone, N_("D-pad, left stick"), N_("select (as the arrows)")},
    {PadButton::kDown, platform::kVkDown, -1, KeyCommand::kNone, N_("D-pad, left stick"), N_("select (as the arrows)")},
    {PadButton::kLeft, platform::kVkLeft, -1, KeyCommand::kNone, N_("D-pad, left stick"), N_("select (as the arrows)")},
    {PadButton::kRight, platform::kVkRight, -1, KeyCommand::kNone, N_("D-pad, left stick"), N_("select (as the arrows)")},
    {PadButton::kA, platform::kVkReturn, 13, KeyCommand::kNone, "A", N_("move, OK (as Enter)")},
    {PadButton::kB, 0, -1, KeyCommand::kDialogEscape, "B", N_("close a dialog (as Esc)")},
    {PadButton::kX, 'H', -1, KeyCommand::kNone, "X", N_("hint (as H)")},
    {PadButton::kY, platform::kVkBack, 8, KeyCommand::kNone, "Y", N_("undo (as Backspace)")},
    {PadButton::kStart, platform::kVkF5, -1, KeyCommand::kNone, "Start", N_("options (as F5)")},
    {PadButton::kBack, platform::kVkF1, -1, KeyCommand::kNone, "Back", N_("how to play (as F1)")},
};
// clang-format on

// The row of a pad button.
[[nodiscard]] constexpr const PadBinding* FindPadBinding(PadButton button) {
  for (const PadBinding& b : kPadTable)
    if (b.button == button) return &b;
  return nullptr;
}

// The title of each group in the overlay and in --help.
[[nodiscard]] constexpr const char* GroupTitle(KeyGroup g) {
  switch (g) {
    case KeyGroup::kGame: return N_("Game");
    case KeyGroup::kBoard: return N_("Board");
    case KeyGroup::kReplay: return N_("Replay");
    case KeyGroup::kWindow: return N_("Window");
    case KeyGroup::kDialogs: return N_("Dialogs");
    case KeyGroup::kGamepad: return N_("Gamepad");
  }
  return "";
}

// The row of the main screen or the window bound to key with exactly these
// modifier bits; null when none is (dialog and replay rows are not searched).
[[nodiscard]] constexpr const KeyBinding* FindBinding(int key, uint8_t mods) {
  for (const KeyBinding& b : kKeyTable)
    if (b.group != KeyGroup::kDialogs && b.group != KeyGroup::kReplay && b.key == key && b.mods == mods) return &b;
  return nullptr;
}

// The command a Ctrl alias (a key pressed with Ctrl alone) stands for; kNone
// for any other key.
[[nodiscard]] constexpr KeyCommand CtrlAliasCommand(int key) {
  const KeyBinding* b = FindBinding(key, kWithCtrl);
  return b ? b->command : KeyCommand::kNone;
}

// The first key without modifiers bound to a command; 0 when it has none.
[[nodiscard]] constexpr int PlainKeyOf(KeyCommand command) {
  for (const KeyBinding& b : kKeyTable)
    if (b.command == command && b.mods == 0 && b.key > 0) return b.key;
  return 0;
}

// One line of the overlay: the keys of one action of a group, in table order.
struct KeyLine {
  KeyGroup group;
  std::string keys;  // "F2, Ctrl+N"
  std::string action;
};
// Gives a marked text in the player's language; null keeps the English.
// A key named by one character is that character in every language.
using KeyTranslator = const char* (*)(const char*);
// The table as listed: rows of the same group and action share a line.
[[nodiscard]] std::vector<KeyLine> KeyLines(KeyTranslator translate = nullptr);
// The table as plain text for --help: each group's title, then its lines.
[[nodiscard]] std::string KeyHelpText(KeyTranslator translate = nullptr);
// The pad table as the window takes it: each button's key, or its command.
[[nodiscard]] std::vector<platform::PadKey> PadKeys();

}  // namespace screens
