// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's race: the engine plays the board a game started from, to see
// what it scores there, so the player can compare.
//
// The race starts from the same seed with the same generator the game used
// (NewGameFromSeed), so it sees the same first board, and every state it
// shares with the player's game gets the same arrivals (they come from the
// record's RandomState). The engine is deterministic for a position, so a
// seed always races to the same score: zorvex-sim's `--seed S --auto` with
// the same budget plays the very same game.
//
// A race takes a few seconds at kRaceBudgetMs (one sample per move), too
// long for the screen's thread: EngineRace runs it on a worker thread and
// hands the progress and the result back through a small locked slot that the
// screen polls. The screen never waits for it; dropping an EngineRace stops
// its worker at the next move and joins it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "game/Engine.h"

namespace game {

// The engine's budget in a race: 0, one sample per move (a game of some
// hundred moves in a few seconds); a larger budget plays better and slower.
inline constexpr int kRaceBudgetMs = 0;
// A race stops after this many moves, whatever happens (far past real games).
inline constexpr int kRaceMostMoves = 100000;

struct RaceProgress {
  int moves = 0;  // the engine's moves so far
  int score = 0;  // its score so far
  bool done = false;
};

// Plays the board of seed with the engine until the game ends (or *stop
// turns true, or kRaceMostMoves); after every move *progress (when given)
// gets the moves and score so far. Returns the final score, or nothing when
// stopped.
[[nodiscard]] std::optional<int32_t> RaceEngine(uint32_t seed, const EngineOptions& options,
                                                const std::atomic<bool>* stop = nullptr,
                                                const std::function<void(int moves, int score)>& progress = {});

// One race on a worker thread.
class EngineRace {
 public:
  EngineRace(uint32_t seed, EngineOptions options = {kRaceBudgetMs, 0});
  ~EngineRace();  // stops the worker at its next move and waits for it
  EngineRace(const EngineRace&) = delete;
  EngineRace& operator=(const EngineRace&) = delete;

  // How far it is: done with the final score once the engine's game ended.
  [[nodiscard]] RaceProgress Progress() const;
  [[nodiscard]] uint32_t Seed() const { return seed_; }

 private:
  uint32_t seed_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  RaceProgress slot_;  // under mutex_
  std::thread worker_;
};

}  // namespace game
