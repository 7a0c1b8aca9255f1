// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/EngineRace.h"

#include "game/BoardCode.h"

namespace game {

std::optional<int32_t> RaceEngine(uint32_t seed, const EngineOptions& options, const std::atomic<bool>* stop,
                                  const std::function<void(int, int)>& progress) {
  // The generator is seeded exactly as the game's own and is then handed to every MakeMove, so the
  // first board and each arrival come out the same for a given seed.
  core::RandomGenerator random(seed);
  Game game;
  NewGameFromSeed(game, seed, random);
  // Only moves that MakeMove accepts are counted, so kRaceMostMoves caps the moves actually
  // played, not the attempts.
  for (int moves = 0; game.GameActive && moves < kRaceMostMoves;) {
    // The flag is checked before each move, so a stop waits for at most one BestMove search.
    if (stop && stop->load(std::memory_order_relaxed)) return std::nullopt;
    const EngineMove move = BestMove(SeenByPlayer(game.Record), options);
    // An x of 0 is taken as "no move"; like a refused move, it ends the race with the score
    // reached so far.
    if (move.x == 0 || !MakeMove(game, move.x, move.y, random)) break;
    ++moves;
    if (progress) progress(moves, game.Record.Score);
  }
  return game.Record.Score;
}

// worker_ is declared last, so seed_, stop_, mutex_ and slot_ are built before the thread that
// uses them starts.
EngineRace::EngineRace(uint32_t seed, EngineOptions options) : seed_(seed) {
  worker_ = std::thread([this, options] {
    const std::optional<int32_t> score = RaceEngine(seed_, options, &stop_, [this](int moves, int score) {
      const std::lock_guard lock(mutex_);
      slot_.moves = moves;
      slot_.score = score;
    });
    // When stopped, the slot keeps the last progress and done stays false.
    if (!score) return;
    const std::lock_guard lock(mutex_);
    slot_.score = *score;
    slot_.done = true;
  });
}

EngineRace::~EngineRace() {
  // Join before the members go away: the worker still reads stop_ and writes slot_.
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

RaceProgress EngineRace::Progress() const {
  const std::lock_guard lock(mutex_);
  return slot_;
}

}  // namespace game
