// SPDX-License-Identifier: GPL-3.0-or-later
// The program's spine: module set-up, the entry sequence, StartUp and the main loop.
#pragma once

#include <string>

#include "core/WindowChoice.h"
#include "game/PlayRequests.h"

namespace app {

// Establishes every module's initial state, in the documented order, with
// the player's files in playerFolder ("" = the working folder).
void ModuleSetup(std::string playerFolder);
// Fonts, display set-up with the cursor, and the switch to the first mode.
void StartUp();
// The main loop: pumps for the rest of the run and returns only by ending
// the program. A failure that escapes a mode logs "Internal error: " and its
// reason (a ReadFailure's whole "file: line N: reason") and ends the program
// through DxClose with "Internal error".
void MainLoop();
// What the command line asks for at the start: a board, the daily board or
// a replay, and the date taken as today (0 = the clock's).
struct StartPlan {
  game::MainRequest request;
  int today = 0;
};
// Checks --board, --daily, --replay and --date into plan; "" when all is
// well, else what is wrong, for the player (a bad code, an unreadable or
// damaged replay file naming the line at fault, a bad date).
[[nodiscard]] std::string PrepareStart(const core::CommandLine& line, StartPlan& plan);
// Hands the plan to the main screen and the history (after module set-up).
void ApplyStartPlan(StartPlan plan);
// Entry sequence and main loop; returns only by ending the process.
int RunGame(int argc, const char* const* argv);

}  // namespace app
