// SPDX-License-Identifier: GPL-3.0-or-later
// Replays for the tests: real games from a seed, played by taking the first
// tile that can move, so every step is one the rules accept.
#pragma once

#include <cstdint>

#include "game/Board.h"
#include "game/ReplayFile.h"

namespace replaytest {

// A replay of `moves` moves (fewer when the game ends sooner) from seed, with
// an undo after the second move when withUndo; its score is the one reached.
inline game::Replay PlayedReplay(uint32_t seed, int moves, bool withUndo = false) {
  game::Replay replay = game::ReplayFromSeed(seed);
  game::Game g;
  g.Record = replay.start;
  g.UndoRecord = replay.start;
  g.GameActive = true;
  core::RandomGenerator random(0);
  for (int m = 0; m < moves && g.GameActive; ++m) {
    bool moved = false;
    for (int x = 1; x <= 6 && !moved; ++x)
      for (int y = 1; y <= 6 && !moved; ++y)
        if (game::CanMove(g, x, y)) {
          random.SetState(g.Record.RandomState);
          moved = game::MakeMove(g, x, y, random);
          replay.moves.push_back({x, y, false});
        }
    if (withUndo && m == 1 && game::Undo(g)) replay.moves.push_back({0, 0, true});
  }
  replay.score = g.Record.Score;
  return replay;
}

}  // namespace replaytest
