// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/Host.h"
#include "platform/KeyTable.h"

namespace {

using platform::KeyModifiers;
using platform::KeyRoute;
using platform::RouteKey;

// Key codes as RouteKey receives them. Each name says which key the value must match for the
// expectations below to hold.
constexpr uint32_t kF2 = 0x71, kF4 = 0x73, kF10 = 0x79, kF11 = 0x7A, kEnter = 0x0D, kAlt = 0x12, kCtrl = 0x11;
constexpr uint32_t kLetterA = 'A', kBackspace = 0x08, kEscape = 0x1B;

// Brace initialisation fills KeyModifiers in field order: left Alt, right Alt (called AltGr in the
// cases), Ctrl, Super.
KeyModifiers Mods(bool leftAlt, bool rightAlt, bool ctrl, bool super) { return {leftAlt, rightAlt, ctrl, super}; }

// Each row pairs one key and one modifier set with the route it must get. The same key lands
// differently by modifier: F4 alone goes to the game as the hiscores key, but with either Alt it
// becomes CloseWindow.
TEST(RouteKey, SystemKeysStayWithTheDesktop) {
  // none is value-initialised, so all four flags are false; every other set raises exactly one
  // flag.
  const KeyModifiers none{}, leftAlt = Mods(true, false, false, false), rightAlt = Mods(false, true, false, false),
                             ctrl = Mods(false, false, true, false), super = Mods(false, false, false, true);
  struct Case {
    uint32_t key;
    KeyModifiers mods;
    KeyRoute route;
    // Streamed into the failure message so a failing row names itself rather than showing only two
    // enum values.
    const char* what;
  } cases[] = {
      {kF2, none, KeyRoute::Game, "F2 alone is the new-game hot key"},
      {kLetterA, none, KeyRoute::Game, "letters"},
      {kBackspace, none, KeyRoute::Game, "undo"},
      {kEscape, none, KeyRoute::Game, "leave"},
      {kF2, leftAlt, KeyRoute::Dropped, "Alt+F2 must not start a new game"},
      {kLetterA, leftAlt, KeyRoute::Dropped, "Alt+letter is a menu key"},
      {kAlt, leftAlt, KeyRoute::Dropped, "Alt alone does nothing"},
      {kF10, none, KeyRoute::Dropped, "F10 is a system key"},
      {kF4, leftAlt, KeyRoute::CloseWindow, "Alt+F4 closes"},
      {kF4, rightAlt, KeyRoute::CloseWindow, "either Alt closes"},
      {kEnter, leftAlt, KeyRoute::ToggleFullscreen, "Alt+Enter switches modes"},
      {kEnter, rightAlt, KeyRoute::ToggleFullscreen, "either Alt switches"},
      {kF11, none, KeyRoute::ToggleFullscreen, "F11 switches modes"},
      {kEnter, none, KeyRoute::Game, "Enter alone confirms dialogs"},
      {kF4, none, KeyRoute::Game, "F4 alone is the hiscores hot key"},
      {kF2, ctrl, KeyRoute::Dropped, "Ctrl+F2 is no hot key"},
      {kCtrl, ctrl, KeyRoute::Dropped, "Ctrl alone"},
      {kF2, super, KeyRoute::Dropped, "Super+F2 is the desktop's"},
      {kLetterA, rightAlt, KeyRoute::Game, "AltGr types characters"},
  };
  // EXPECT rather than ASSERT, so the loop goes on past a wrong row and one run reports every
  // wrong row.
  for (const Case& c : cases) EXPECT_EQ(RouteKey(c.key, c.mods), c.route) << c.what;
}

// Right Alt alone still lets text through, so AltGr can type, matching the AltGr+letter row above
// that routes to Game. Left Alt, Ctrl or Super alone each block it.
TEST(RouteKey, TextReachesTheGameOnlyWithoutSystemModifiers) {
  EXPECT_TRUE(platform::TextReachesGame({}));
  EXPECT_TRUE(platform::TextReachesGame(Mods(false, true, false, false)));  // AltGr
  EXPECT_FALSE(platform::TextReachesGame(Mods(true, false, false, false)));
  EXPECT_FALSE(platform::TextReachesGame(Mods(false, false, true, false)));
  EXPECT_FALSE(platform::TextReachesGame(Mods(false, false, false, true)));
}

// ---- The key table ---------------------------------------------------------------------

using platform::KeyBinding;
using platform::KeyCommand;
using platform::KeyGroup;
using platform::kKeyTable;

// The Alt bit maps to left Alt only, and right Alt and Super are never set, so table rows are
// checked as plain left-Alt or Ctrl chords.
KeyModifiers ModsOf(uint8_t bits) {
  return Mods((bits & platform::kWithAlt) != 0, false, (bits & platform::kWithCtrl) != 0, false);
}

// Fullscreen and close rows must reach those routes. Any other row with modifiers must be a
// Shortcut whose ShortcutCommand gives back the row's own command number. An unmodified row must
// go to the game.
TEST(KeyTable, EveryRowRoutesToItsCommand) {
  for (const KeyBinding& b : kKeyTable) {
    if (b.key < 0 || b.group == KeyGroup::kDialogs) continue;  // mouse rows; dialogs bind their own keys
    const KeyRoute route = RouteKey(static_cast<uint32_t>(b.key), ModsOf(b.mods));
    if (b.command == KeyCommand::kFullscreen) {
      EXPECT_EQ(route, KeyRoute::ToggleFullscreen) << b.keys;
    } else if (b.command == KeyCommand::kCloseWindow) {
      EXPECT_EQ(route, KeyRoute::CloseWindow) << b.keys;
    } else if (b.mods != 0) {
      EXPECT_EQ(route, KeyRoute::Shortcut) << b.keys;
      // ShortcutCommand answers with a uint32_t, so the enum is cast before comparing.
      EXPECT_EQ(platform::ShortcutCommand(static_cast<uint32_t>(b.key), ModsOf(b.mods)),
                static_cast<uint32_t>(b.command))
          << b.keys;
    } else {
      EXPECT_EQ(route, KeyRoute::Game) << b.keys;
    }
  }
}

// Every code 0 to 0xFF is tried with Ctrl alone. A Shortcut route and a nonzero ShortcutCommand
// must both hold exactly when FindBinding finds a Ctrl row, so 0 means no command.
TEST(KeyTable, OnlyTheTablesCtrlKeysBecomeCommandsAndOnlyWithCtrlAlone) {
  const KeyModifiers ctrl = Mods(false, false, true, false);
  for (uint32_t vk = 0; vk <= 0xFF; ++vk) {
    const bool listed = platform::FindBinding(static_cast<int>(vk), platform::kWithCtrl) != nullptr;
    EXPECT_EQ(RouteKey(vk, ctrl) == KeyRoute::Shortcut, listed) << "Ctrl+" << vk;
    EXPECT_EQ(platform::ShortcutCommand(vk, ctrl) != 0, listed) << "Ctrl+" << vk;
  }
  // Each set either adds a second modifier to Ctrl or drops Ctrl, and none of them may turn N into
  // a shortcut.
  const struct {
    KeyModifiers mods;
    const char* what;
  } others[] = {
      {Mods(false, true, true, false), "AltGr+Ctrl types on some layouts"},
      {Mods(true, false, true, false), "Ctrl+Alt is the desktop's"},
      {Mods(false, false, true, true), "Super+Ctrl is the desktop's"},
      {Mods(false, false, false, false), "N alone is a letter"},
  };
  for (const auto& o : others) {
    EXPECT_NE(RouteKey('N', o.mods), KeyRoute::Shortcut) << o.what;
    EXPECT_EQ(platform::ShortcutCommand('N', o.mods), 0u) << o.what;
  }
}

// Outside dialogs and replay, each (key, mods) pair may appear once. set::insert returns false in
// .second when the pair is already present.
TEST(KeyTable, NoKeyIsBoundTwice) {
  std::set<std::pair<int, int>> seen;
  for (const KeyBinding& b : kKeyTable) {
    if (b.group == KeyGroup::kDialogs || b.group == KeyGroup::kReplay) continue;  // bound by their own screens
    EXPECT_TRUE(seen.insert({b.key, b.mods}).second) << b.keys << " has two rows: the second could never fire";
  }
}

// Each row must show up in exactly one listing line of its group and action, as a whole
// comma-separated item. Padding both strings with ", " stops F1 from matching inside "Ctrl+F1,
// Ctrl+?".
TEST(KeyTable, TheListingHasEveryRowOnceInItsGroupAndJoinsAliases) {
  const std::vector<platform::KeyLine> lines = platform::KeyLines();
  for (const KeyBinding& b : kKeyTable) {
    int found = 0;
    for (const platform::KeyLine& l : lines) {
      if (l.group != b.group || l.action != b.action) continue;
      const std::string list = ", " + l.keys + ", ";
      if (list.find(std::string(", ") + b.keys + ", ") != std::string::npos) ++found;
    }
    EXPECT_EQ(found, 1) << b.keys << " " << b.action;
  }
  // Returns the action of the line whose keys equal the argument exactly. The placeholder never
  // equals an expected action, so a missing line fails with a readable value.
  auto lineOf = [&](const std::string& keys) {
    for (const platform::KeyLine& l : lines)
      if (l.keys == keys) return l.action;
    return std::string("(no such line)");
  };
  // Rows with the same action share one line, their keys joined by ", ".
  EXPECT_EQ(lineOf("F2, Ctrl+N"), "new game (asks first)");
  EXPECT_EQ(lineOf("Backspace, Ctrl+Z"), "undo the last move");
  EXPECT_EQ(lineOf("Ctrl+Q"), "save the game and leave");
  EXPECT_EQ(lineOf("Ctrl+F1, Ctrl+?"), "this list of keys");
  // The help text needs a heading for each of the five groups and must contain every line's keys.
  const std::string help = platform::KeyHelpText();
  for (const char* title : {"Game:\n", "Board:\n", "Replay:\n", "Window:\n", "Dialogs:\n"})
    EXPECT_NE(help.find(title), std::string::npos) << title;
  for (const platform::KeyLine& l : lines) EXPECT_NE(help.find(l.keys), std::string::npos) << l.keys;
}

}  // namespace
