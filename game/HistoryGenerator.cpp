// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/HistoryGenerator.h"

#include <map>
#include <vector>

#include "game/BoardCode.h"
#include "game/Engine.h"

namespace game {
namespace {

// One played game: its start, its steps and the record after each.
struct PlayedGame {
  uint32_t seed = 0;
  GameRecord start{};
  std::vector<ReplayMove> steps;
  std::vector<GameRecord> after;
  bool ended = false;
};

// Plays a seeded board with greedy moves for 1..maxMoves moves (a maxMoves of 0 or less gives
// exactly 1), stopping early when the game ends; choices sets both the move count and the undos.
PlayedGame Play(uint32_t seed, int maxMoves, core::RandomGenerator& choices) {
  PlayedGame p;
  p.seed = seed;
  Game g;
  core::RandomGenerator random;
  NewGameFromSeed(g, seed, random);
  p.start = g.Record;
  const int moves = 1 + static_cast<int>(choices.Next(static_cast<uint32_t>(std::max(maxMoves, 1))));
  for (int m = 0; m < moves && g.GameActive; ++m) {
    // The hint seed mixes the board seed with the move index, so each move's choice repeats for
    // the same board and move.
    const EngineMove move = GreedyPlayerMove(SeenByPlayer(g.Record), (uint64_t{seed} << 16) ^ static_cast<uint64_t>(m));
    // A move with x 0, or one MakeMove refuses, ends the play here.
    if (move.x == 0 || !MakeMove(g, move.x, move.y, random)) break;
    p.steps.push_back({move.x, move.y, false});
    p.after.push_back(g.Record);
    // About one move in 25 made while the game goes on is followed by an undo, stored as its own
    // step with the record it leaves.
    if (g.GameActive && choices.Next(25) == 0) {
      (void)Undo(g);
      p.steps.push_back({0, 0, true});
      p.after.push_back(g.Record);
    }
  }
  p.ended = !g.GameActive;
  return p;
}

}  // namespace

bool GenerateHistory(History& history, int games, uint32_t seed, int64_t firstTime, int maxMoves) {
  // The end of a game is the costliest part of the rules, so the ordinary
  // games come from a pool of played ones (a board played again), and each
  // date's daily board is played once.
  constexpr int kPool = 256;
  core::RandomGenerator choices(seed);
  std::vector<PlayedGame> pool;
  std::map<int, PlayedGame> dailies;
  if (!history.BeginBatch()) return false;
  bool ok = true;
  for (int i = 0; i < games && ok; ++i) {
    // Games start an hour apart: game 2 starts at firstTime + 7200.
    const int64_t start = firstTime + int64_t{3600} * i;
    const uint32_t pick = choices.Next(20);
    // With pick in 0..19, 0-2 give a daily game, 3-4 a board game and the rest a normal one.
    const GameKind kind = pick < 3 ? GameKind::Daily : pick < 5 ? GameKind::Board : GameKind::Normal;
    const int date = kind == GameKind::Daily ? UtcDateOf(start) : 0;
    const PlayedGame* played = nullptr;
    if (kind == GameKind::Daily) {
      auto it = dailies.find(date);
      if (it == dailies.end()) it = dailies.emplace(date, Play(DailySeedOfDate(date), maxMoves, choices)).first;
      played = &it->second;
    } else if (pool.size() < kPool && static_cast<int>(pool.size()) < games) {
      pool.push_back(Play(choices.Next(0xFFFFFFFFu), maxMoves, choices));
      played = &pool.back();
    } else {
      played = &pool[choices.Next(static_cast<uint32_t>(pool.size()))];
    }
    const int64_t id = history.BeginGame(played->start, played->seed, kind, start, date);
    ok = id != 0;
    for (std::size_t s = 0; s < played->steps.size() && ok; ++s) {
      const ReplayMove& m = played->steps[s];
      ok = m.undo ? history.RecordUndo(id, played->after[s]) : history.RecordMove(id, m.x, m.y, played->after[s]);
    }
    if (ok && choices.Next(8) == 0) ok = history.MarkAssisted(id, Assist::Hint);
    if (ok && choices.Next(30) == 0) ok = history.MarkAssisted(id, Assist::Demo);
    const EndHow how = played->ended ? EndHow::Finished : choices.Next(4) == 0 ? EndHow::Left : EndHow::Abandoned;
    const GameRecord& last = played->after.empty() ? played->start : played->after.back();
    // The end time is 60 s plus 10 s per move after the start: 30 moves end at start + 360.
    if (ok) ok = history.EndGame(id, how, last, start + 60 + 10 * last.MovesMade);
  }
  // EndBatch runs even after a failure, so the batch is always closed.
  return history.EndBatch() && ok;
}

}  // namespace game
