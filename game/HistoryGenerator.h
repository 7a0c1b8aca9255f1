// SPDX-License-Identifier: GPL-3.0-or-later
// A generated history for benchmarks, screenshots and tests: real games on
// the rules (a random player's moves, so every game replays soundly), with
// their kinds, ends, assists and times spread like a player's.
#pragma once

#include <cstdint>

#include "game/History.h"

namespace game {

// Adds `games` games, one hour apart from firstTime on (Unix seconds), in one
// transaction; the same seed gives the same history. Each game plays up to
// maxMoves moves (its end may come earlier). False on a write failure.
bool GenerateHistory(History& history, int games, uint32_t seed, int64_t firstTime, int maxMoves = 60);

}  // namespace game
