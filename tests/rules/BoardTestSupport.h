// SPDX-License-Identifier: GPL-3.0-or-later
// Small fixtures for the board rules tests: boards from ASCII rows and an
// observer that records what the rules reported.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "game/Board.h"

namespace game::testing {

// Eight rows (y = 0 .. 7) of eight characters: '.' empty, '1' .. '8' a kind.
using Rows = std::array<const char*, kBoardCells>;

// A record with the given board and plain counters.
inline GameRecord RecordFromRows(const Rows& rows) {
  GameRecord record{};
  for (int y = 0; y < kBoardCells; ++y) {
    for (int x = 0; x < kBoardCells; ++x) {
      const char c = rows[y][x];
      SetCell(record, x, y, c == '.' ? 0 : c - '0');
    }
  }
  record.TilesToPlace = 2;
  record.NextTiles = {1, 2, 3};
  record.RandomState = 12345;
  return record;
}

inline Game GameFromRows(const Rows& rows) {
  Game game;
  game.Record = RecordFromRows(rows);
  game.UndoRecord = game.Record;
  game.GameActive = true;
  return game;
}

// The board as rows, for readable failure messages.
inline std::string BoardText(const GameRecord& record) {
  std::string text;
  for (int y = 0; y < kBoardCells; ++y) {
    for (int x = 0; x < kBoardCells; ++x) {
      const int kind = CellAt(record, x, y);
      text += kind == 0 ? '.' : static_cast<char>('0' + kind);
    }
    text += '\n';
  }
  return text;
}

inline std::string MarkedText(const CellFlags& marked) {
  std::string text;
  for (int y = 0; y < kBoardCells; ++y) {
    for (int x = 0; x < kBoardCells; ++x) text += marked[x][y] ? '#' : '.';
    text += '\n';
  }
  return text;
}

inline int CountMarked(const CellFlags& marked) {
  int count = 0;
  for (const auto& column : marked) {
    for (const bool flag : column) count += flag ? 1 : 0;
  }
  return count;
}

inline bool SameRecord(const GameRecord& a, const GameRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Records every observer call as a short event line, with snapshots.
class RecordingObserver : public BoardObserver {
 public:
  void PlaySound(int number) override { events.push_back("sound " + std::to_string(number)); }
  void MoveStarting(const Game& game, int x, int y, int tx, int ty) override {
    events.push_back("move " + Cells(x, y, tx, ty));
    beforeSwap = game.Record;
  }
  void TilesSwapped(const Game& game, int x, int y, int tx, int ty) override {
    events.push_back("swapped " + Cells(x, y, tx, ty));
    afterSwap = game.Record;
  }
  void CellsRemoved(const Game& game, int matched) override {
    events.push_back("removed " + std::to_string(matched));
    removals.push_back({game.Record, game.MarkedCells});
  }
  void TilesPlaced(const Game& game) override {
    events.push_back("placed");
    placed = {game.Record, game.MarkedCells};
  }
  void GameEnded(const Game& game) override { events.push_back(game.GameActive ? "ended (still active!)" : "ended"); }

  struct Snapshot {
    GameRecord record;
    CellFlags marked;
  };
  std::vector<std::string> events;
  GameRecord beforeSwap{};
  GameRecord afterSwap{};
  std::vector<Snapshot> removals;
  Snapshot placed{};

 private:
  static std::string Cells(int x, int y, int tx, int ty) {
    return std::to_string(x) + "," + std::to_string(y) + "->" + std::to_string(tx) + "," + std::to_string(ty);
  }
};

// A full field with three tiles due on which no move removes more than two
// tiles: every move ends the game.
inline GameRecord HopelessBoard() {
  core::RandomGenerator random(99);
  for (;;) {
    GameRecord r{};
    r.TilesToPlace = 3;
    r.NextTiles = {1, 2, 3};
    r.MovesMade = 5;
    for (int x = 1; x <= 6; ++x)
      for (int y = 1; y <= 6; ++y) {
        int kind = 0;
        do kind = static_cast<int>(random.Next(8)) + 1;
        while (kind == CellAt(r, x - 1, y) || kind == CellAt(r, x, y - 1));
        SetCell(r, x, y, kind);
      }
    bool hopeless = true;
    for (int x = 1; x <= 6 && hopeless; ++x)
      for (int y = 1; y <= 6 && hopeless; ++y) {
        Game g;
        g.Record = r;
        const int kind = CellAt(r, x, y);
        const int tx = x + DirectionOf(kind).dx, ty = y + DirectionOf(kind).dy;
        SetCell(g.Record, x, y, CellAt(r, tx, ty));
        SetCell(g.Record, tx, ty, kind);
        BoardObserver quiet;
        (void)ResolveBoard(g, quiet);
        hopeless = EmptyInnerCells(g.Record) < 3;
      }
    if (hopeless) return r;
  }
}

}  // namespace game::testing
