// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a game on the main screen: into the hiscores, or "GAME OVER".
//
// A score above the tenth entry of the table asks for a name (the new-name
// dialog), enters it at its place, saves the table and shows it with the
// new row; any other score, the tenth's own too, shows the "GAME OVER" box.
#pragma once

#include <cstdint>

namespace game {

// Runs the flow for a game that ended with score.
void RunEndOfGame(int32_t score);

}  // namespace game
