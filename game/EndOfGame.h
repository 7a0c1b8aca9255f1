// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game on the main screen: into the hiscores, or "GAME OVER".
//
// A score above the tenth entry of the table asks for a name (the new-name
// dialog), enters it at its place, saves the table and shows it with the
// new row; any other score, the tenth's own too, shows the "GAME OVER" box.
// A practice game (taken over from a replay or the demo) never enters the
// table: its box says so.
#pragma once

#include <cstdint>

#include "core/Language.h"

namespace game {

// Runs the flow for a game that ended with score.
void RunEndOfGame(int32_t score, bool practice = false);

// The box's second line after a practice game.
inline constexpr const char* kPracticeNotInHiscores = N_("A practice game: not in the hiscores.");

}  // namespace game
