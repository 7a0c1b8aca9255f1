// SPDX-License-Identifier: GPL-3.0-or-later
// near_end_game FILE SCORE: writes a saved game (the 340-byte record) that
// ends with the next move, and prints the screen point of the tile to click
// for it ("x y"). The board is full but for two cells while three tiles are
// due; the score before the move is SCORE. The rules themselves check that
// the chosen move ends the game.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "core/Random.h"
#include "game/Board.h"

namespace {

using namespace game;

// Fills every empty inner cell with a kind unlike its straight neighbours.
bool FillBoard(GameRecord& record, core::RandomGenerator& random) {
  for (int x = kFirstInner; x <= kLastInner; ++x)
    for (int y = kFirstInner; y <= kLastInner; ++y) {
      if (CellAt(record, x, y) != 0) continue;
      int tries = 0, kind = 0;
      do {
        kind = static_cast<int>(random.Next(kKinds)) + 1;
      } while (++tries < 50 && (kind == CellAt(record, x - 1, y) || kind == CellAt(record, x + 1, y) ||
                                kind == CellAt(record, x, y - 1) || kind == CellAt(record, x, y + 1)));
      if (tries >= 50) return false;
      SetCell(record, x, y, kind);
    }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: near_end_game FILE SCORE\n");
    return 2;
  }
  const int32_t score = std::atoi(argv[2]);
  for (uint32_t seed = 1; seed < 100000; ++seed) {
    core::RandomGenerator random;
    random.SetState(seed);
    Game g;
    NewGame(g, random);
    GameRecord& record = g.Record;
    if (!FillBoard(record, random)) continue;
    for (int i = 0; i < 2; ++i)
      SetCell(record, static_cast<int>(random.Next(6)) + 1, static_cast<int>(random.Next(6)) + 1, 0);
    if (EmptyInnerCells(record) != 2) continue;
    record.TilesToPlace = 3;
    record.Score = score;
    record.MovesMade = 40;
    record.TilesCollected = 120;
    if (!IsLoadableRecord(record, nullptr)) continue;
    for (int x = kFirstInner; x <= kLastInner; ++x)
      for (int y = kFirstInner; y <= kLastInner; ++y) {
        Game trial = g;
        core::RandomGenerator r;
        if (!MakeMove(trial, x, y, r) || trial.GameActive) continue;
        std::ofstream out(argv[1], std::ios::binary);
        const auto bytes = RecordBytes(record);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) return 1;
        std::printf("%d %d %d\n", 209 + 48 * x + 24, 50 + 48 * y + 24, trial.Record.Score);
        return 0;
      }
  }
  std::fprintf(stderr, "near_end_game: no game found\n");
  return 1;
}
