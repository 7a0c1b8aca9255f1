// SPDX-License-Identifier: GPL-3.0-or-later
// A generated history for benchmarks, screenshots and tests: real games on
// the rules (a greedy player's moves, so every game replays soundly), with
// their kinds, ends, assists and times spread like a player's.
#pragma once

#include <cstdint>

#include "game/History.h"

namespace game {

// Adds `games` games, one hour apart from firstTime on (Unix seconds), in one
// transaction; the same seed gives the same history. Each game plays 1 to
// maxMoves moves or to its end. Boards repeat: ordinary games are drawn from
// 256 played ones, daily games from one per date. False on a write failure.
bool GenerateHistory(History& history, int games, uint32_t seed, int64_t firstTime, int maxMoves = 60);

}  // namespace game
