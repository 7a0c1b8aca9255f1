// SPDX-License-Identifier: GPL-3.0-or-later
// The first engine (one-step sampling with halving, no rollouts), kept as a
// fixed baseline for the seed bank: zorvex-sim --player engine-v1.
#pragma once

#include <vector>

#include "game/Engine.h"

namespace sim_v1 {

// RankMoves and BestMove as the engine answered before rollouts.
[[nodiscard]] std::vector<game::EngineMove> RankMovesV1(const game::VisiblePosition& position,
                                                        const game::EngineOptions& options);
[[nodiscard]] game::EngineMove BestMoveV1(const game::VisiblePosition& position, const game::EngineOptions& options);

}  // namespace sim_v1
