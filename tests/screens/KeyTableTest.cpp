// SPDX-License-Identifier: GPL-3.0-or-later
// The key table: every row reaches its command the way the window reports
// its key, the Ctrl aliases become commands in the modes (never keys), the pad
// map the window is handed is the pad table, and the listing has every row.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Host.h"
#include "screens/KeyTable.h"
#include "screens/UModes.h"

namespace {

using platform::KeyModifiers;
using platform::KeyRoute;
using platform::RouteKey;
using screens::KeyBinding;
using screens::KeyCommand;
using screens::KeyGroup;
using screens::kKeyTable;

// Only Alt (as left Alt) and Ctrl are taken from the table's modifier bits; any other bit is
// ignored.
KeyModifiers ModsOf(uint8_t bits) {
  KeyModifiers m;
  m.leftAlt = (bits & screens::kWithAlt) != 0;
  m.ctrl = (bits & screens::kWithCtrl) != 0;
  return m;
}

// A mode that only records the commands it is given.
class CommandLog : public screens::tmode {
 public:
  // Shortcut adds to commands and KeyPress adds to keys. CtrlKey is expected to reach Shortcut for
  // a listed key and never KeyPress.
  std::vector<int> commands;
  std::vector<int> keys;
  void Shortcut(int command) override { commands.push_back(command); }
  void KeyPress(int key, int) override { keys.push_back(key); }
};

TEST(KeyTable, EveryRowReachesItsCommandAsTheWindowReportsItsKey) {
  for (const KeyBinding& b : kKeyTable) {
    if (b.key < 0 || b.group == KeyGroup::kDialogs) continue;  // mouse rows; dialogs bind their own keys
    // The key code from the table is passed as the window's key value, so each row is checked
    // through the window's own routing.
    const KeyRoute route = RouteKey(static_cast<uint32_t>(b.key), ModsOf(b.mods));
    if (b.command == KeyCommand::kFullscreen) {
      EXPECT_EQ(route, KeyRoute::ToggleFullscreen) << b.keys;
    } else if (b.command == KeyCommand::kCloseWindow) {
      EXPECT_EQ(route, KeyRoute::CloseWindow) << b.keys;
    } else if (b.mods != 0) {
      EXPECT_EQ(route, KeyRoute::CtrlKey) << b.keys;
      CommandLog mode;
      mode.CtrlKey(b.key);
      EXPECT_EQ(mode.commands, std::vector<int>{static_cast<int>(b.command)}) << b.keys;
      EXPECT_TRUE(mode.keys.empty()) << b.keys << " must never reach a screen as a key";
    } else {
      // Rows without modifiers go to the game as plain keys.
      EXPECT_EQ(route, KeyRoute::Game) << b.keys;
    }
  }
}

TEST(KeyTable, OnlyTheTablesCtrlKeysBecomeCommands) {
  // Goes through all 256 key codes with Ctrl. The table lookup, the alias lookup and CtrlKey must
  // agree for each one, and none of them may produce a key.
  for (int vk = 0; vk <= 0xFF; ++vk) {
    const bool listed = screens::FindBinding(vk, screens::kWithCtrl) != nullptr;
    CommandLog mode;
    mode.CtrlKey(vk);
    EXPECT_EQ(!mode.commands.empty(), listed) << "Ctrl+" << vk;
    EXPECT_EQ(screens::CtrlAliasCommand(vk) != KeyCommand::kNone, listed) << "Ctrl+" << vk;
    EXPECT_TRUE(mode.keys.empty()) << "Ctrl+" << vk;
  }
}

TEST(KeyTable, NoKeyIsBoundTwice) {
  std::set<std::pair<int, int>> seen;
  for (const KeyBinding& b : kKeyTable) {
    if (b.group == KeyGroup::kDialogs || b.group == KeyGroup::kReplay) continue;  // bound by their own screens
    // A row is identified by its key and modifier pair. A repeated pair fails here.
    EXPECT_TRUE(seen.insert({b.key, b.mods}).second) << b.keys << " has two rows: the second could never fire";
  }
}

TEST(KeyTable, ThePadMapTheWindowGetsIsThePadTable) {
  // The window's pad map must match the pad table row for row, in the same order.
  const std::vector<platform::PadKey> keys = screens::PadKeys();
  ASSERT_EQ(keys.size(), std::size(screens::kPadTable));
  std::set<platform::PadButton> buttons;
  for (size_t i = 0; i < keys.size(); ++i) {
    const screens::PadBinding& row = screens::kPadTable[i];
    EXPECT_EQ(keys[i].button, row.button) << row.buttons;
    EXPECT_EQ(keys[i].key, row.key) << row.buttons;
    EXPECT_EQ(keys[i].character, row.character) << row.buttons;
    EXPECT_EQ(keys[i].command, static_cast<uint32_t>(row.command)) << row.buttons;
    // A button presses a key or gives a command, never neither.
    EXPECT_NE(row.key == 0, row.command == KeyCommand::kNone) << row.buttons;
    // Each button may appear in only one row.
    EXPECT_TRUE(buttons.insert(row.button).second) << row.buttons << " twice";
  }
}

TEST(KeyTable, TheListingHasEveryRowOnceInItsGroupAndJoinsAliases) {
  // Aliases share one listing line, with their keys joined by ", ".
  const std::vector<screens::KeyLine> lines = screens::KeyLines();
  for (const KeyBinding& b : kKeyTable) {
    int found = 0;
    for (const screens::KeyLine& l : lines) {
      if (l.group != b.group || l.action != b.action) continue;
      // Wrapping both sides in ", " matches whole items only. ", F2, Ctrl+N, " contains ", Ctrl+N,
      // ", but "Ctrl+N" would not be found inside a longer key name.
      const std::string list = ", " + l.keys + ", ";
      if (list.find(std::string(", ") + b.keys + ", ") != std::string::npos) ++found;
    }
    EXPECT_EQ(found, 1) << b.keys << " " << b.action;
  }
  // Finds a line by its exact key list and returns its action. "(no such line)" makes a failed
  // match show up in the test message.
  auto lineOf = [&](const std::string& keys) {
    for (const screens::KeyLine& l : lines)
      if (l.keys == keys) return l.action;
    return std::string("(no such line)");
  };
  EXPECT_EQ(lineOf("F2, Ctrl+N"), "new game (asks first)");
  EXPECT_EQ(lineOf("Backspace, Ctrl+Z"), "undo the last move");
  EXPECT_EQ(lineOf("Ctrl+Q"), "save the game and leave");
  EXPECT_EQ(lineOf("Ctrl+F1, Ctrl+?"), "this list of keys");
  const std::string help = screens::KeyHelpText();
  // Each group title must appear in the help text, and so must every line of the listing.
  for (const char* title : {"Game:\n", "Board:\n", "Replay:\n", "Window:\n", "Dialogs:\n", "Gamepad:\n"})
    EXPECT_NE(help.find(title), std::string::npos) << title;
  for (const screens::KeyLine& l : lines) EXPECT_NE(help.find(l.keys), std::string::npos) << l.keys;
}

}  // namespace
