// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's answer time: the hint must come within 100 ms, and the demo and
// zorvex-sim --auto ask once a move. Positions are taken from real games.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/Board.h"
#include "game/Engine.h"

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

// The cheapest search (one sample a move), as --budget-ms 0 plays.
void BM_SmallestBudget(benchmark::State& state) {
  const std::vector<game::VisiblePosition> positions = GamePositions();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::BestMove(positions[i++ % positions.size()], {0, 0}));
  }
}
BENCHMARK(BM_SmallestBudget)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
