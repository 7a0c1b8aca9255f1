// SPDX-License-Identifier: GPL-3.0-or-later
// Saved games: a record that reads is then played, move by move, with undo.
#include "FuzzSupport.h"
#include "game/Board.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const core::ReadResult<game::GameRecord> read = game::ReadSavedGame({data, size});
  if (!read) {
    (void)read.error().Describe();
    return 0;
  }
  const game::GameRecord& record = *read;
  game::Game g;
  // Real placements may take millions of cell draws; a low limit keeps the
  // harness fast and reaches the limit's own way of placing as well.
  g.PlacementDrawLimit = 4096;
  g.Record = record;
  g.GameActive = true;
  core::RandomGenerator random(record.RandomState);
  int moves = 0;
  for (int y = game::kFirstInner; y <= game::kLastInner && g.GameActive && moves < 12; ++y)
    for (int x = game::kFirstInner; x <= game::kLastInner && g.GameActive && moves < 12; ++x)
      if (game::CanMove(g, x, y) && game::MakeMove(g, x, y, random)) {
        ++moves;
        if (moves == 3) (void)game::Undo(g);
      }
  (void)game::RecordBytes(g.Record);
  return 0;
}
