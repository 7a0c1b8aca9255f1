// SPDX-License-Identifier: GPL-3.0-or-later
// When the main screen's next idle tick is due, so that an idle screen
// sleeps until then instead of ticking steadily.
//
// What a frame shows is a function of time while nothing else happens (the
// selected tile's turning, the hint's flash, the plaque's line), and so are
// the assist's timers (the demo's start after a minute without input, its
// moves). The due time is the first of these. The screen's side is handed in
// as a plain record: this module never reaches back to the main screen.
#pragma once

#include <cstdint>
#include <functional>

namespace game {

// What the due time depends on, as the main screen is now.
struct MainClock {
  bool offered = false;       // the saved game was looked at (the first tick does it)
  bool replayShown = false;   // a replay is on the board
  bool replayBusy = false;    // and it plays or reviews: a tick each frame
  bool demoShown = false;     // the demo's copy is on the board
  bool gameActive = false;    // the player's game can still be played (a demo may start)
  int32_t lastDemoMove = 0;   // the demo's last move
  int32_t lastInput = 0;      // the last key, click or mouse movement
  int32_t lastFrameTime = 0;  // when the last frame was drawn
  // Whether a frame drawn at time t would look other than the one shown.
  std::function<bool(int32_t t)> changesAt;
};

// Milliseconds from now until the main screen must tick again: 0 while it
// has not looked at the saved game yet, else at most core::kLongestRestMs
// (the assist tells time spent on other screens by long gaps between ticks).
[[nodiscard]] int32_t MainScreenDueIn(const MainClock& clock, int32_t now);

}  // namespace game
