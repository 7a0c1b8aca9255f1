// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game on the main screen: into the hiscores, or "GAME OVER".
//
// A score above the tenth entry of the table asks for a name (the new-name
// dialog), enters it at its place, saves the table and shows it with the
// new row; any other score, the tenth's own too, shows the "GAME OVER" box.
// A new entry keeps its proof (screens/HiscoreProofs): the challenge code of
// the game, made from its steps in the history and its last move, when the
// game has a board code and its steps replay to its score; else none.
// A practice game (taken over from a replay or the demo) never enters the
// table: its box says so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Language.h"
#include "game/Board.h"

namespace game {

// Runs the flow for a game that has just ended (its last move made).
void RunEndOfGame(const Game& game, bool practice = false);

// The box's second line after a practice game.
inline constexpr const char* kPracticeNotInHiscores = N_("A practice game: not in the hiscores.");

// The challenge code proving the ended game, from the history's steps up to
// its last move (which the history does not hold yet); "" when none can be made.
[[nodiscard]] std::string ProofOfEndedGame(const Game& game);

// The score a challenge code proves (the hiscores dialog's checker).
[[nodiscard]] std::optional<int32_t> ScoreProvedBy(std::string_view code);

}  // namespace game
