// SPDX-License-Identifier: GPL-3.0-or-later
// The engine as a coach on the main screen: its race on the player's board
// after a game, and the words that go with the hint.
//
// When the player's game ends (game/EngineRace), the engine plays the same
// board from the same start on a worker thread while the end-of-game flow and
// the ended game are shown. The line under the board follows it ("The engine
// is playing this board: move 40"), then says what it scored (first for a
// whole turn, then in turn with the usual game-over line); the score is kept in the history with the game.
// Games without a board code (a practice game, one resumed from an old save)
// get no race. A race still running when the next game ends is dropped; one
// running at the end of the program is stopped (nothing is stored).
//
// While a hint is shown, the line says why (game/HintWords); while the demo
// plays, that T takes it over (game/TakeOver).
#pragma once

#include <cstdint>
#include <string>

#include "game/Board.h"
#include "game/MainGeometry.h"
#include "game/ReplayViewer.h"

namespace game {

// How long the race line and the usual game-over line each stay, in turn.
inline constexpr int32_t kCoachTurnMs = 4000;
// The race's progress on the line changes at most this often.
inline constexpr int32_t kRaceLineEveryMs = 250;

// The player's game ended: its race starts (when it has a board code and is
// no practice). The end-of-game flow runs after this, so the race goes on
// during it.
void CoachGameEnded(const Game& player);
// An idle tick: takes what the race has done, stores a finished one's score
// in the history, and says whether the coach's line changed since the last
// CoachLine (the screen then draws its scene again).
[[nodiscard]] bool CoachIdle(const ReplayViewer* replay, const Game& player, bool demoShown, CellPos hint);
// The line under the board now, when the replay or the coach has one: the
// replay's own line (with how to take it over), the demo's take-over line,
// the hint's words, or (after the game) the race's line in its turn; "" when
// neither has anything to say and the screen's own line stays.
[[nodiscard]] std::string CoachLine(const ReplayViewer* replay, const Game& player, bool demoShown, CellPos hint);
// The race's line of the game just ended: its progress, or its score; "" when none ran.
[[nodiscard]] std::string RaceLine();
// Waits for the running race to end (tests and screenshots; the screen never waits).
void FinishRaceForTests();
// Stops the race and forgets it (module reset, the end of the program).
void ResetCoach();

}  // namespace game
