// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/Host.h"

namespace {

using platform::KeyModifiers;
using platform::KeyRoute;
using platform::RouteKey;

constexpr uint32_t kF2 = 0x71, kF4 = 0x73, kF10 = 0x79, kF11 = 0x7A, kEnter = 0x0D, kAlt = 0x12, kCtrl = 0x11;
constexpr uint32_t kLetterA = 'A', kBackspace = 0x08, kEscape = 0x1B;

KeyModifiers Mods(bool leftAlt, bool rightAlt, bool ctrl, bool super) { return {leftAlt, rightAlt, ctrl, super}; }

TEST(RouteKey, SystemKeysStayWithTheDesktop) {
  const KeyModifiers none{}, leftAlt = Mods(true, false, false, false), rightAlt = Mods(false, true, false, false),
                             ctrl = Mods(false, false, true, false), super = Mods(false, false, false, true);
  struct Case {
    uint32_t key;
    KeyModifiers mods;
    KeyRoute route;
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
  for (const Case& c : cases) EXPECT_EQ(RouteKey(c.key, c.mods), c.route) << c.what;
}

TEST(RouteKey, TextReachesTheGameOnlyWithoutSystemModifiers) {
  EXPECT_TRUE(platform::TextReachesGame({}));
  EXPECT_TRUE(platform::TextReachesGame(Mods(false, true, false, false)));  // AltGr
  EXPECT_FALSE(platform::TextReachesGame(Mods(true, false, false, false)));
  EXPECT_FALSE(platform::TextReachesGame(Mods(false, false, true, false)));
  EXPECT_FALSE(platform::TextReachesGame(Mods(false, false, false, true)));
}

}  // namespace
