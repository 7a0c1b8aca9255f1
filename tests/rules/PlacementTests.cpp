// SPDX-License-Identifier: GPL-3.0-or-later
// Placement of the arriving tiles and the end of the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "tests/rules/BoardTestSupport.h"

namespace game::testing {
namespace {

using CellList = std::vector<std::pair<int, int>>;

// A full playing field (no equal straight neighbours) with the given cells left empty.
Game FullFieldExcept(const CellList& empty, int tilesToPlace, std::array<int32_t, 3> next) {
  Game game;
  for (int x = kFirstInner; x <= kLastInner; ++x) {
    for (int y = kFirstInner; y <= kLastInner; ++y) SetCell(game.Record, x, y, (x + 2 * y) % kKinds + 1);
  }
  for (const auto& [x, y] : empty) SetCell(game.Record, x, y, 0);
  game.Record.TilesToPlace = tilesToPlace;
  game.Record.NextTiles = next;
  game.Record.RandomState = 4242;
  game.UndoRecord = game.Record;
  game.GameActive = true;
  return game;
}

std::multiset<int> KindsIn(const GameRecord& record, const CellList& cells) {
  std::multiset<int> kinds;
  for (const auto& [x, y] : cells) kinds.insert(CellAt(record, x, y));
  return kinds;
}

bool MarkedExactly(const CellFlags& marked, const CellList& cells) {
  CellFlags expected{};
  for (const auto& [x, y] : cells) expected[x][y] = true;
  return marked == expected;
}

struct RoomCase {
  const char* name;
  CellList empty;
  int tilesToPlace;
  std::multiset<int> placedKinds;  // what ends up in the empty cells
  bool ends;
};

const RoomCase kRoomCases[] = {
    {"ExactlyTwoCellsForTwoTiles", {{2, 2}, {6, 6}}, 2, {3, 6}, false},
    {"ExactlyThreeCellsForThree", {{1, 1}, {4, 3}, {6, 1}}, 3, {1, 3, 6}, false},
    {"OneCellForTwoEndsTheGame", {{3, 4}}, 2, {}, true},
    // Only two are placed, so the first-and-third swap may not bring the 1 in.
    {"TwoCellsForThreeEndsWithTheFirstTwo", {{2, 5}, {5, 2}}, 3, {3, 6}, true},
    {"FullFieldEndsTheGame", {}, 3, {}, true},
};

class PlacementRoomTest : public ::testing::TestWithParam<RoomCase> {};

TEST_P(PlacementRoomTest, FillsWhatItCanAndEndsWhenShort) {
  const RoomCase& c = GetParam();
  for (uint32_t seed : {0u, 1u, 77u, 123456789u, 0xFFFFFFFFu}) {
    Game game = FullFieldExcept(c.empty, c.tilesToPlace, {3, 6, 1});
    game.Record.RandomState = seed;
    core::RandomGenerator random(99);
    RecordingObserver observer;
    EXPECT_EQ(PlaceNewTiles(game, random, observer), c.ends);

    EXPECT_EQ(EmptyInnerCells(game.Record), 0);
    EXPECT_TRUE(MarkedExactly(game.MarkedCells, c.empty)) << MarkedText(game.MarkedCells);
    EXPECT_EQ(game.Record.RandomState, random.State());
    const std::multiset<int> kinds = KindsIn(game.Record, c.empty);
    if (c.ends) {
      EXPECT_FALSE(game.GameActive);
      EXPECT_EQ(game.Record.MovesMade, 0);
      EXPECT_EQ(game.Record.TilesToPlace, c.tilesToPlace);
      EXPECT_EQ(game.Record.NextTiles, (std::array<int32_t, 3>{3, 6, 1}));
      EXPECT_EQ(observer.events, (std::vector<std::string>{"sound 20", "placed", "ended"}));
      if (c.empty.size() == 1) {
        EXPECT_TRUE(kinds == std::multiset<int>{3} || kinds == std::multiset<int>{6});
      } else if (!c.empty.empty()) {
        EXPECT_EQ(kinds, c.placedKinds);
      }
    } else {
      EXPECT_TRUE(game.GameActive);
      EXPECT_EQ(game.Record.MovesMade, 1);
      EXPECT_EQ(game.Record.TilesToPlace, 2);
      EXPECT_EQ(kinds, c.placedKinds);
      EXPECT_EQ(observer.events, (std::vector<std::string>{"sound 20", "placed"}));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlacementRoomTest, ::testing::ValuesIn(kRoomCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PlaceNewTiles, FollowsRandomStateWhateverTheGeneratorHeld) {
  const Game start = FullFieldExcept({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {1, 6}, {6, 1}}, 3, {8, 2, 5});
  Game a = start;
  Game b = start;
  core::RandomGenerator randomA(1);
  core::RandomGenerator randomB(0xDEADBEEF);
  BoardObserver quiet;
  (void)PlaceNewTiles(a, randomA, quiet);
  (void)PlaceNewTiles(b, randomB, quiet);
  EXPECT_TRUE(SameRecord(a.Record, b.Record));
  EXPECT_EQ(randomA.State(), randomB.State());
}

TEST(PlaceNewTiles, NewNextTilesArePairwiseDifferentKinds) {
  for (uint32_t seed = 0; seed < 500; ++seed) {
    Game game = FullFieldExcept({{1, 1}, {2, 2}, {3, 3}, {4, 4}}, 2, {1, 2, 3});
    game.Record.RandomState = seed * 2654435761u;
    core::RandomGenerator random(0);
    BoardObserver quiet;
    ASSERT_FALSE(PlaceNewTiles(game, random, quiet));
    const auto& next = game.Record.NextTiles;
    for (const int32_t kind : next) EXPECT_TRUE(kind >= 1 && kind <= kKinds) << kind;
    EXPECT_TRUE(next[0] != next[1] && next[0] != next[2] && next[1] != next[2]);
  }
}

// How many of 4000 placements make three tiles due next, after movesBefore moves.
int ThreesDueAfter(int movesBefore) {
  int threes = 0;
  for (uint32_t i = 0; i < 4000; ++i) {
    Game game;
    game.GameActive = true;
    game.Record.TilesToPlace = 2;
    game.Record.NextTiles = {4, 5, 6};
    game.Record.MovesMade = movesBefore;
    game.Record.RandomState = i * 2654435761u + 17;
    core::RandomGenerator random(0);
    BoardObserver quiet;
    EXPECT_FALSE(PlaceNewTiles(game, random, quiet));
    EXPECT_EQ(game.Record.MovesMade, movesBefore + 1);
    threes += game.Record.TilesToPlace == 3 ? 1 : 0;
  }
  return threes;
}

TEST(PlaceNewTiles, ThreeTilesBecomeLikelierFromTheTwentySixthMove) {
  const struct {
    int movesBefore;
    int atLeast;
    int atMost;
  } cases[] = {
      {0, 0, 0},          // never before move 26
      {24, 0, 0},         // MovesMade becomes 25: still two
      {25, 60, 140},      // becomes 26: 2 in 80 (about 100)
      {63, 1850, 2150},   // becomes 64: 40 in 80
      {102, 3900, 3999},  // becomes 103: 79 in 80
      {103, 4000, 4000},  // from 104 on: always
      {5000, 4000, 4000},
  };
  for (const auto& c : cases) {
    const int threes = ThreesDueAfter(c.movesBefore);
    EXPECT_GE(threes, c.atLeast) << "after " << c.movesBefore;
    EXPECT_LE(threes, c.atMost) << "after " << c.movesBefore;
  }
}

TEST(PlaceNewTiles, PrefersCellsThatNeitherMatchNorPointOut) {
  // On an empty field, a tile lands next to an equal one or pointing at the ring
  // far less often than a uniform choice of cell would give.
  int risky = 0;
  int placed = 0;
  for (uint32_t i = 0; i < 2000; ++i) {
    Game game;
    game.GameActive = true;
    game.Record.TilesToPlace = 3;
    game.Record.NextTiles = {1, 2, 3};
    game.Record.RandomState = i * 2654435761u + 5;
    core::RandomGenerator random(0);
    BoardObserver quiet;
    (void)PlaceNewTiles(game, random, quiet);
    for (int x = kFirstInner; x <= kLastInner; ++x) {
      for (int y = kFirstInner; y <= kLastInner; ++y) {
        if (!game.MarkedCells[x][y]) continue;
        ++placed;
        const Direction d = DirectionOf(CellAt(game.Record, x, y));
        if (!IsInnerCell(x + d.dx, y + d.dy)) ++risky;
      }
    }
  }
  EXPECT_EQ(placed, 6000);
  // Uniformly, a straight direction points out from 6 of 36 cells; here it is rare.
  EXPECT_LT(risky, 6000 / 6 / 5);
}

TEST(PlaceNewTiles, AtTheDrawLimitPlacesInOrderOnTheLeastRiskyCells) {
  // Free cells (2, 2), (4, 4), (5, 5). The 1 would match at (2, 2) and (5, 5), so it
  // takes (4, 4) though (2, 2) comes first; then the 2 takes (2, 2), the one cell
  // where it neither matches nor points out. Nothing depends on the generator.
  const CellList empty = {{2, 2}, {4, 4}, {5, 5}};
  for (const int64_t limit : {0, 1}) {
    for (const uint32_t state : {0u, 4242u, 0xdeadbeefu}) {
      Game game = FullFieldExcept(empty, 2, {1, 2, 7});
      game.Record.RandomState = state;
      game.PlacementDrawLimit = limit;
      Game expected = game;
      SetCell(expected.Record, 4, 4, 1);
      SetCell(expected.Record, 2, 2, 2);
      core::RandomGenerator random(0);
      BoardObserver quiet;
      EXPECT_FALSE(PlaceNewTiles(game, random, quiet));
      EXPECT_EQ(BoardText(game.Record), BoardText(expected.Record)) << "limit " << limit << ", state " << state;
      EXPECT_TRUE(MarkedExactly(game.MarkedCells, {{2, 2}, {4, 4}}));
      EXPECT_EQ(game.Record.MovesMade, 1);
      EXPECT_TRUE(game.GameActive);
    }
  }
}

}  // namespace
}  // namespace game::testing
