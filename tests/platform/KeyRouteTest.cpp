// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/Host.h"

namespace {

using platform::KeyModifiers;
using platform::KeyRoute;
using platform::RouteKey;

constexpr uint32_t kF2 = platform::kVkF2, kF4 = platform::kVkF4, kF10 = platform::kVkF10, kF11 = platform::kVkF11,
                   kEnter = platform::kVkReturn, kAlt = platform::kVkMenu, kCtrl = platform::kVkControl;
constexpr uint32_t kLetterA = 'A', kBackspace = platform::kVkBack, kEscape = platform::kVkEscape;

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
      {kF2, ctrl, KeyRoute::CtrlKey, "Ctrl+F2 is reported apart, for the screens to ignore"},
      {'N', ctrl, KeyRoute::CtrlKey, "Ctrl+N is reported apart, never as N"},
      {'N', Mods(false, true, true, false), KeyRoute::Dropped, "AltGr+Ctrl types on some layouts"},
      {'N', Mods(true, false, true, false), KeyRoute::Dropped, "Ctrl+Alt is the desktop's"},
      {'N', Mods(false, false, true, true), KeyRoute::Dropped, "Super+Ctrl is the desktop's"},
      {kF11, ctrl, KeyRoute::ToggleFullscreen, "F11 switches whatever is held"},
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
