// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/HistoryGenerator.h"

#include "game/BoardCode.h"
#include "game/Engine.h"

namespace game {

bool GenerateHistory(History& history, int games, uint32_t seed, int64_t firstTime, int maxMoves) {
  if (!history.BeginBatch()) return false;
  core::RandomGenerator choices(seed);
  bool ok = true;
  for (int i = 0; i < games && ok; ++i) {
    const int64_t start = firstTime + int64_t{3600} * i;
    const uint32_t pick = choices.Next(20);
    const GameKind kind = pick < 3 ? GameKind::Daily : pick < 5 ? GameKind::Board : GameKind::Normal;
    const int date = kind == GameKind::Daily ? UtcDateOf(start) : 0;
    const uint32_t gameSeed = kind == GameKind::Daily ? DailySeedOfDate(date) : choices.Next(0xFFFFFFFFu);
    Game g;
    core::RandomGenerator random;
    NewGameFromSeed(g, gameSeed, random);
    const int64_t id = history.BeginGame(g.Record, gameSeed, kind, start, date);
    ok = id != 0;
    const int moves = 1 + static_cast<int>(choices.Next(static_cast<uint32_t>(std::max(maxMoves, 1))));
    for (int m = 0; m < moves && ok && g.GameActive; ++m) {
      const EngineMove move =
          RandomPlayerMove(SeenByPlayer(g.Record), (uint64_t{seed} << 32) ^ (uint64_t(i) << 12) ^ m);
      if (move.x == 0 || !MakeMove(g, move.x, move.y, random)) break;
      ok = history.RecordMove(id, move.x, move.y, g.Record);
      if (ok && g.GameActive && choices.Next(25) == 0) {
        (void)Undo(g);
        ok = history.RecordUndo(id, g.Record);
      }
    }
    if (ok && choices.Next(8) == 0) ok = history.MarkAssisted(id, Assist::Hint);
    if (ok && choices.Next(30) == 0) ok = history.MarkAssisted(id, Assist::Demo);
    const EndHow how = !g.GameActive ? EndHow::Finished : choices.Next(4) == 0 ? EndHow::Left : EndHow::Abandoned;
    if (ok) ok = history.EndGame(id, how, g.Record, start + 60 + 10 * g.Record.MovesMade);
  }
  return history.EndBatch() && ok;
}

}  // namespace game
