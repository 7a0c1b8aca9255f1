// SPDX-License-Identifier: GPL-3.0-or-later
// The engine: legal answers only, the same answer for what the player sees,
// obvious matches first, and scores that agree with the rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "game/Engine.h"
#include "tests/rules/BoardTestSupport.h"

namespace game {
namespace {

using testing::GameFromRows;
using testing::RecordFromRows;
using testing::Rows;

// A small budget keeps the tests quick; the search is the same, only shorter.
constexpr EngineOptions kQuick{2, 0};

std::set<std::pair<int, int>> LegalCells(const GameRecord& record) {
  std::set<std::pair<int, int>> cells;
  for (int x = kFirstInner; x <= kLastInner; ++x)
    for (int y = kFirstInner; y <= kLastInner; ++y)
      if (CellAt(record, x, y) != 0) cells.insert({x, y});
  return cells;
}

// Positions met in real games: every 7th move of a few games, played by the greedy player.
std::vector<GameRecord> PositionsFromGames() {
  std::vector<GameRecord> positions;
  for (uint32_t seed : {3u, 11u, 2024u}) {
    core::RandomGenerator random(seed);
    Game game;
    NewGame(game, random);
    for (int move = 0; game.GameActive; ++move) {
      if (move % 7 == 0) positions.push_back(game.Record);
      const EngineMove m = GreedyPlayerMove(SeenByPlayer(game.Record), static_cast<uint64_t>(move));
      if (!MakeMove(game, m.x, m.y, random)) {
        ADD_FAILURE() << "greedy move " << m.x << "," << m.y << " refused";
        break;
      }
    }
  }
  return positions;
}

TEST(Engine, RanksEveryLegalMoveOnceAndNothingElse) {
  std::vector<GameRecord> positions = PositionsFromGames();
  ASSERT_GE(positions.size(), 10u);
  // A saved game may hold a board the rules never leave behind: equal tiles
  // side by side, tiles on the ring, a full field, three tiles due.
  positions.push_back(
      RecordFromRows({"1......2", ".11.22..", ".3.....4", ".3....4.", "........", "........", "..5..6..", "7......8"}));
  GameRecord full =
      RecordFromRows({"........", ".123456.", ".456781.", ".781234.", ".345678.", ".567812.", ".812345.", "........"});
  full.TilesToPlace = 3;
  positions.push_back(full);

  for (const GameRecord& record : positions) {
    const std::vector<EngineMove> ranked = RankMoves(SeenByPlayer(record), kQuick);
    std::set<std::pair<int, int>> seen;
    for (const EngineMove& m : ranked) {
      EXPECT_TRUE(IsInnerCell(m.x, m.y)) << m.x << "," << m.y << "\n" << testing::BoardText(record);
      EXPECT_NE(CellAt(record, m.x, m.y), 0) << m.x << "," << m.y << "\n" << testing::BoardText(record);
      EXPECT_TRUE(seen.insert({m.x, m.y}).second) << "twice: " << m.x << "," << m.y;
    }
    EXPECT_EQ(seen, LegalCells(record)) << testing::BoardText(record);
  }
}

TEST(Engine, ObviousMatchComesFirst) {
  const struct {
    const char* what;
    Rows rows;
    std::pair<int, int> match;
    int points;
  } cases[] = {
      {"a right arrow slides next to its twin",
       {"........", ".....3..", "........", "..2.2...", "........", "........", "......8.", "........"},
       {2, 3},
       10},
      {"a diagonal swap puts two tiles next to their twins",
       {"........", ".4......", "...3..1.", "...7....", "....37..", "........", ".1......", "........"},
       {3, 3},
       40},
      {"three in an L beat a pair",
       {"........", "........", "...2....", "..2.2...", "........", "........", "...1.1..", "........"},
       {2, 3},
       20},
  };
  for (const auto& c : cases) {
    const VisiblePosition seen = SeenByPlayer(RecordFromRows(c.rows));
    ASSERT_EQ(ImmediateScore(seen, c.match.first, c.match.second), c.points) << c.what;
    const std::vector<EngineMove> ranked = RankMoves(seen);
    ASSERT_FALSE(ranked.empty()) << c.what;
    EXPECT_EQ(std::make_pair(ranked.front().x, ranked.front().y), c.match) << c.what;
    EXPECT_EQ(ranked.front().immediateScore, c.points) << c.what;
    for (std::size_t i = 1; i < ranked.size(); ++i) {
      if (ranked[i].immediateScore < 10) {
        EXPECT_LT(ranked[i].value, ranked.front().value) << c.what << ": " << ranked[i].x << "," << ranked[i].y;
      }
    }
  }
}

TEST(Engine, SameVisiblePositionSameAnswer) {
  GameRecord a =
      RecordFromRows({"........", ".3.5.16.", ".64.7.8.", ".2.2.56.", ".43.8.1.", ".7.36.4.", ".1.84.3.", "........"});
  a.NextTiles = {1, 2, 7};
  // Everything the player cannot see differs: the generator, the counters,
  // the third next tile while only two arrive.
  GameRecord b = a;
  b.RandomState = a.RandomState ^ 0xDEADBEEFu;
  b.MovesMade = 77;
  b.Score = 1234;
  b.TilesCollected = 99;
  b.NextTiles[2] = 5;
  ASSERT_EQ(SeenByPlayer(a), SeenByPlayer(b));
  EXPECT_EQ(PositionSeed(SeenByPlayer(a)), PositionSeed(SeenByPlayer(b)));

  const std::vector<EngineMove> first = RankMoves(SeenByPlayer(a));
  EXPECT_EQ(RankMoves(SeenByPlayer(a)), first);
  EXPECT_EQ(RankMoves(SeenByPlayer(b)), first);
  // The fast path (budget 0) too: its rollouts are seeded the same way.
  EXPECT_EQ(RankMoves(SeenByPlayer(a), {0, 0}), RankMoves(SeenByPlayer(b), {0, 0}));
  const EngineOptions salted{kDefaultBudgetMs, 42};
  EXPECT_EQ(RankMoves(SeenByPlayer(a), salted), RankMoves(SeenByPlayer(b), salted));

  // What the player does see changes the seed.
  GameRecord c = a;
  c.NextTiles[1] = 3;
  EXPECT_NE(PositionSeed(SeenByPlayer(c)), PositionSeed(SeenByPlayer(a)));
  c = a;
  c.TilesToPlace = 3;
  EXPECT_NE(PositionSeed(SeenByPlayer(c)), PositionSeed(SeenByPlayer(a)));
}

TEST(Engine, OneTileOneMoveNoTileNoMove) {
  const GameRecord one =
      RecordFromRows({"........", "........", "........", "....6...", "........", "........", "........", "........"});
  const std::vector<EngineMove> ranked = RankMoves(SeenByPlayer(one));
  ASSERT_EQ(ranked.size(), 1u);
  EXPECT_EQ(std::make_pair(ranked[0].x, ranked[0].y), std::make_pair(4, 3));
  EXPECT_EQ(BestMove(SeenByPlayer(one)), ranked[0]);

  // Tiles on the ring alone cannot be moved.
  const GameRecord none =
      RecordFromRows({"...1....", "........", "2.......", "........", "........", "........", "........", "......3."});
  EXPECT_TRUE(RankMoves(SeenByPlayer(none)).empty());
  EXPECT_EQ(BestMove(SeenByPlayer(none)).x, 0);
}

TEST(Engine, WithNoRoomLeftTheBestScoreNowWins) {
  // 36 tiles and three due: every move ends the game, so only its own points count.
  GameRecord full =
      RecordFromRows({"........", ".123456.", ".456781.", ".781234.", ".345678.", ".567812.", ".812345.", "........"});
  full.TilesToPlace = 3;
  const VisiblePosition seen = SeenByPlayer(full);
  const std::vector<EngineMove> ranked = RankMoves(seen, kQuick);
  ASSERT_EQ(ranked.size(), 36u);
  for (std::size_t i = 1; i < ranked.size(); ++i) {
    EXPECT_GE(ranked[i - 1].immediateScore, ranked[i].immediateScore) << i;
  }
}

// The engine's own resolution against the rules': a swap and one ResolveBoard.
TEST(Engine, ImmediateScoreAgreesWithTheRules) {
  std::vector<GameRecord> positions = PositionsFromGames();
  positions.push_back(
      RecordFromRows({"1......2", ".11.22..", ".3.....4", ".3....4.", "........", "........", "..5..6..", "7......8"}));
  int scoring = 0;
  for (const GameRecord& record : positions) {
    for (const auto& [x, y] : LegalCells(record)) {
      Game game;
      game.Record = record;
      game.GameActive = true;
      const int kind = CellAt(record, x, y);
      const int tx = x + DirectionOf(kind).dx, ty = y + DirectionOf(kind).dy;
      SetCell(game.Record, x, y, CellAt(record, tx, ty));
      SetCell(game.Record, tx, ty, kind);
      BoardObserver quiet;
      (void)ResolveBoard(game, quiet);
      const int points = game.Record.Score - record.Score;
      EXPECT_EQ(ImmediateScore(SeenByPlayer(record), x, y), points) << x << "," << y << "\n"
                                                                    << testing::BoardText(record);
      scoring += points > 2 ? 1 : 0;
    }
  }
  EXPECT_GT(scoring, 5);  // the positions hold matches to find
}

TEST(Engine, BaselinesPlayLegalMoves) {
  const GameRecord record =
      RecordFromRows({"........", ".3.5.16.", ".64.7.8.", ".2.2.56.", ".43.8.1.", ".7.36.4.", ".1.84.3.", "........"});
  const VisiblePosition seen = SeenByPlayer(record);
  std::set<std::pair<int, int>> randomMoves;
  for (uint64_t salt = 0; salt < 50; ++salt) {
    const EngineMove r = RandomPlayerMove(seen, salt);
    EXPECT_NE(CellAt(record, r.x, r.y), 0);
    randomMoves.insert({r.x, r.y});
    const EngineMove g = GreedyPlayerMove(seen, salt);
    EXPECT_EQ(g.immediateScore, 10) << "greedy took " << g.x << "," << g.y;
  }
  EXPECT_GT(randomMoves.size(), 10u);
}

}  // namespace
}  // namespace game
