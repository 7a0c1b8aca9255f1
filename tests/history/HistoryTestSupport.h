// SPDX-License-Identifier: GPL-3.0-or-later
// Real games for the history and replay tests: a random (or greedy) player's
// moves from a seed, with an undo now and then, kept as a Replay.
#pragma once

#include <cstring>

#include "game/BoardCode.h"
#include "game/Engine.h"
#include "game/ReplayFile.h"

namespace historytest {

inline bool SameRecord(const game::GameRecord& a, const game::GameRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

struct PlayedGame {
  game::Replay replay;
  std::vector<game::GameRecord> states;  // after each step
  bool ended = false;
};

// Plays up to `moves` moves (to the end when moves < 0); an undo after every
// `undoEvery`-th move (0: none).
inline PlayedGame PlayRandomGame(uint32_t seed, int moves, int undoEvery = 0, bool greedy = false) {
  PlayedGame played;
  played.replay = game::ReplayFromSeed(seed);
  game::Game g;
  core::RandomGenerator random;
  game::NewGameFromSeed(g, seed, random);
  for (int m = 0; (moves < 0 || m < moves) && g.GameActive; ++m) {
    const game::VisiblePosition seen = game::SeenByPlayer(g.Record);
    const uint64_t salt = uint64_t{seed} * 1000 + m;
    const game::EngineMove move = greedy ? game::GreedyPlayerMove(seen, salt) : game::RandomPlayerMove(seen, salt);
    if (move.x == 0 || !game::MakeMove(g, move.x, move.y, random)) break;
    played.replay.moves.push_back({move.x, move.y, false});
    played.states.push_back(g.Record);
    if (undoEvery > 0 && (m + 1) % undoEvery == 0 && g.GameActive) {
      (void)game::Undo(g);
      played.replay.moves.push_back({0, 0, true});
      played.states.push_back(g.Record);
    }
  }
  played.replay.score = g.Record.Score;
  played.ended = !g.GameActive;
  return played;
}

}  // namespace historytest
