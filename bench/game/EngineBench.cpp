// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's answer time: the hint must come within 100 ms, and the demo and
// zorvex-sim --auto ask once a move. Positions are taken from real games.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/Board.h"
#include "game/Engine.h"
#include "tools/zorvex-sim/EngineV1.h"

namespace {

// Every 10th position of a game played by the greedy player: early, middle and late boards.
std::vector<game::VisiblePosition> GamePositions() {
  core::RandomGenerator random(20261216);
  game::Game g;
  game::NewGame(g, random);
  std::vector<game::VisiblePosition> positions;
  for (int move = 0; g.GameActive; ++move) {
    const game::VisiblePosition seen = game::SeenByPlayer(g.Record);
    if (move % 10 == 0) positions.push_back(seen);
    const game::EngineMove m = game::GreedyPlayerMove(seen, static_cast<uint64_t>(move));
    if (!game::MakeMove(g, m.x, m.y, random)) break;
  }
  return positions;
}

// The hint: BestMove with the default budget.
void BM_Hint(benchmark::State& state) {
  const std::vector<game::VisiblePosition> positions = GamePositions();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::BestMove(positions[i++ % positions.size()]));
  }
}
BENCHMARK(BM_Hint)->Unit(benchmark::kMillisecond);

// The fast path (one sample a move, then the fixed rollouts), as --budget-ms 0
// plays and as a replay's review asks for every move.
void BM_SmallestBudget(benchmark::State& state) {
  const std::vector<game::VisiblePosition> positions = GamePositions();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::BestMove(positions[i++ % positions.size()], {0, 0}));
  }
}
BENCHMARK(BM_SmallestBudget)->Unit(benchmark::kMillisecond);

// The engine before rollouts, on both budgets: what the rollouts cost.
void BM_HintBeforeRollouts(benchmark::State& state) {
  const std::vector<game::VisiblePosition> positions = GamePositions();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sim_v1::BestMoveV1(positions[i++ % positions.size()], {}));
  }
}
BENCHMARK(BM_HintBeforeRollouts)->Unit(benchmark::kMillisecond);

void BM_SmallestBudgetBeforeRollouts(benchmark::State& state) {
  const std::vector<game::VisiblePosition> positions = GamePositions();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sim_v1::BestMoveV1(positions[i++ % positions.size()], {0, 0}));
  }
}
BENCHMARK(BM_SmallestBudgetBeforeRollouts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
