// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's race: deterministic for a seed, the same game on the worker
// thread as in the caller's, stoppable at any move.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "game/BoardCode.h"
#include "game/EngineRace.h"

namespace game {
namespace {

// Waits for a race to end, at most a few minutes (a hung worker fails, not the suite).
RaceProgress WaitDone(const EngineRace& race) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
  RaceProgress p = race.Progress();
  while (!p.done && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    p = race.Progress();
  }
  return p;
}

// Seeds 40 and 58 are short games for the engine (some 110 moves): whole
// games stay cheap under the sanitizers too.
TEST(EngineRace, ASeedAlwaysRacesToTheSameScoreAndTheEnginePlaysItToTheEnd) {
  std::vector<std::pair<int, int>> steps;
  const std::optional<int32_t> first =
      RaceEngine(40, {kRaceBudgetMs, 0}, nullptr, [&](int moves, int score) { steps.emplace_back(moves, score); });
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(RaceEngine(40, {kRaceBudgetMs, 0}), first);
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().second, *first);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].first, static_cast<int>(i) + 1);
    if (i > 0) {
      EXPECT_GE(steps[i].second, steps[i - 1].second);
    }
  }
}

TEST(EngineRace, TheWorkerPlaysTheSameGameAsTheCaller) {
  for (const uint32_t seed : {58u}) {
    const EngineRace race(seed);
    const RaceProgress done = WaitDone(race);
    ASSERT_TRUE(done.done) << seed;
    EXPECT_EQ(done.score, RaceEngine(seed, {kRaceBudgetMs, 0})) << seed;
    EXPECT_GT(done.moves, 0);
  }
}

TEST(EngineRace, AStopEndsTheRaceAtTheNextMoveWithoutAScore) {
  std::atomic<bool> stop{false};
  int moves = 0;
  const std::optional<int32_t> score = RaceEngine(3, {kRaceBudgetMs, 0}, &stop, [&](int n, int) {
    moves = n;
    if (n == 5) stop = true;
  });
  EXPECT_FALSE(score.has_value());
  EXPECT_EQ(moves, 5);
  // Dropping a race mid-way joins its worker (a hang or a crash here is the fault).
  { const EngineRace dropped(11); }
}

}  // namespace
}  // namespace game
