// SPDX-License-Identifier: GPL-3.0-or-later
// Resolution and the move itself: what is matched, removed and scored.
#include <gtest/gtest.h>

#include "tests/rules/BoardTestSupport.h"

namespace game::testing {
namespace {

// One resolution: the board before and after, the matched count ResolveBoard returns, the Score
// and TilesCollected it leaves, and the sound id reported first.
struct ResolveCase {
  const char* name;
  Rows before;
  Rows after;
  int matched;
  int score;
  int collected;
  int sound;  // 0: none
};

// clang-format off
const ResolveCase kResolveCases[] = {
    {"RingTileRemovedForTwoPoints",
     {"........", "........", "........", "1.......", "........", "........", "........", "........"},
     {"........", "........", "........", "........", "........", "........", "........", "........"},
     0, 2, 1, 0},
    {"DiagonalNeighboursDoNotMatch",
     {"........", "........", "..1.....", "...1....", "..5.5...", "...5....", "........", "........"},
     {"........", "........", "..1.....", "...1....", "..5.5...", "...5....", "........", "........"},
     0, 0, 0, 0},
    {"DifferentKindsSideBySideStay",
     {"........", ".12345..", ".67812..", "........", "........", "........", "........", "........"},
     {"........", ".12345..", ".67812..", "........", "........", "........", "........", "........"},
     0, 0, 0, 0},
    {"PairScoresTen",
     {"........", "........", "..33....", "........", "........", "........", "........", "........"},
     {"........", "........", "........", "........", "........", "........", "........", "........"},
     2, 10, 2, 12},
    {"LShapeOfThreeScoresTwenty",
     {"........", "........", "..44....", "...4....", "........", "........", "........", "........"},
     {"........", "........", "........", "........", "........", "........", "........", "........"},
     3, 20, 3, 13},
    {"TwoSeparatePairsScoreForty",
     {"........", ".7......", ".7......", "........", "....22..", "........", "........", "........"},
     {"........", "........", "........", "........", "........", "........", "........", "........"},
     4, 40, 4, 14},
    {"SixCellsPlayTheLoudestSound",
     {"........", "........", "..666...", "..666...", "........", "........", "........", "........"},
     {"........", "........", "........", "........", "........", "........", "........", "........"},
     6, 160, 6, 15},
    {"RingTileInAPairCountsTwice",
     {"........", "........", "........", "22......", "........", "........", "........", "........"},
     {"........", "........", "........", "........", "........", "........", "........", "........"},
     2, 12, 2, 12},
    {"ThirdTileOfAnotherKindStays",
     {"........", "........", "..818...", "...8....", "........", "........", "........", "........"},
     {"........", "........", "..818...", "...8....", "........", "........", "........", "........"},
     0, 0, 0, 0},
    {"OnlyTheEqualTilesGo",
     {"........", "........", "..558...", "...1....", "........", "........", "........", "........"},
     {"........", "........", "....8...", "...1....", "........", "........", "........", "........"},
     2, 10, 2, 12},
    {"TwoRingTilesInTheCorner",
     {"33......", "........", "........", "........", "........", "........", "........", ".......4"},
     {"........", "........", "........", "........", "........", "........", "........", "........"},
     2, 16, 3, 12},
};
// clang-format on

class ResolveBoardTest : public ::testing::TestWithParam<ResolveCase> {};

// Each case starts from a fresh game with zero counters, so Score and TilesCollected show exactly
// what this single resolution added.
TEST_P(ResolveBoardTest, RemovesAndScores) {
  const ResolveCase& c = GetParam();
  Game game = GameFromRows(c.before);
  RecordingObserver observer;
  // Going by the cases, a lone ring tile is collected for 2 points but adds nothing to the matched
  // count. Matched tiles score 10 * 2^(n - 2) over all n of them together, so two pairs give 40,
  // not 20, and ring tiles in a match add their 2 on top: 10 + 2 = 12.
  const int matched = ResolveBoard(game, observer);

  EXPECT_EQ(matched, c.matched);
  EXPECT_EQ(BoardText(game.Record), BoardText(RecordFromRows(c.after)));
  EXPECT_EQ(game.Record.Score, c.score);
  EXPECT_EQ(game.Record.TilesCollected, c.collected);
  // Marked cells cover every removed tile, including ring tiles that matched nothing, so they
  // equal the collected count.
  EXPECT_EQ(CountMarked(game.MarkedCells), c.collected) << MarkedText(game.MarkedCells);
  std::vector<std::string> expected;
  // The sound comes only when tiles matched: 12 for two, 13 for three, 14 for four, 15 for six.
  if (c.sound != 0) expected.push_back("sound " + std::to_string(c.sound));
  // The removal event is always reported, even when nothing was removed.
  expected.push_back("removed " + std::to_string(c.matched));
  EXPECT_EQ(observer.events, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResolveBoardTest, ::testing::ValuesIn(kResolveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The bonus doubles with each extra cell: 4 cells give 40, 5 give 80, 7 give 320. With 10 for a
// pair, that is 10 * 2^(n - 2).
TEST(ResolveBoard, BonusKeepsDoublingPerCell) {
  // A solid rectangle of w x h equal tiles matches every one of its cells.
  const struct {
    Rows rows;
    int matched;
    int bonus;
  } cases[] = {
      {{"........", ".1111...", "........", "........", "........", "........", "........", "........"}, 4, 40},
      {{"........", ".11111..", "........", "........", "........", "........", "........", "........"}, 5, 80},
      {{"........", ".111111.", ".1......", "........", "........", "........", "........", "........"}, 7, 320},
  };
  for (const auto& c : cases) {
    Game game = GameFromRows(c.rows);
    BoardObserver quiet;
    EXPECT_EQ(ResolveBoard(game, quiet), c.matched);
    EXPECT_EQ(game.Record.Score, c.bonus);
  }
}

TEST(ResolveBoard, AddsToExistingCounters) {
  Game game =
      GameFromRows({"........", "........", "..33....", "........", "........", "........", "........", "........"});
  game.Record.Score = 1000;
  game.Record.TilesCollected = 50;
  BoardObserver quiet;
  (void)ResolveBoard(game, quiet);
  // 1000 + 10 for the pair, and 50 + 2 tiles.
  EXPECT_EQ(game.Record.Score, 1010);
  EXPECT_EQ(game.Record.TilesCollected, 52);
}

// Moves: the swap and the first resolution, seen through the observer.
TEST(MakeMove, TileOnTheEdgePointingOutIsPushedOntoTheRingAndRemoved) {
  // The 1 at (1, 3) sits on the inner edge, and its move goes to (0, 3) on the ring.
  Game game =
      GameFromRows({"........", "........", "........", ".1......", "........", "........", "........", "........"});
  core::RandomGenerator random(7);
  RecordingObserver observer;
  ASSERT_TRUE(MakeMove(game, 1, 3, random, observer));

  // afterSwap shows the tile on the ring before resolution.
  EXPECT_EQ(CellAt(observer.afterSwap, 0, 3), 1);
  EXPECT_EQ(CellAt(observer.afterSwap, 1, 3), 0);
  ASSERT_FALSE(observer.removals.empty());
  const auto& first = observer.removals.front();
  // The first resolution clears the ring cell, marks it and scores 2.
  EXPECT_EQ(CellAt(first.record, 0, 3), 0);
  EXPECT_TRUE(first.marked[0][3]);
  EXPECT_EQ(first.record.Score, 2);
  EXPECT_EQ(first.record.TilesCollected, 1);
}

// The 2 at (3, 3) moves onto the 4 at (4, 3), so the two tiles trade places.
TEST(MakeMove, MovingOntoATileSwapsTheTwo) {
  Game game =
      GameFromRows({"........", "........", "........", "...24...", "........", "........", "........", "........"});
  core::RandomGenerator random(7);
  RecordingObserver observer;
  ASSERT_TRUE(MakeMove(game, 3, 3, random, observer));

  // The observer's board before the swap is the same one kept for undo.
  EXPECT_EQ(BoardText(observer.beforeSwap), BoardText(game.UndoRecord));
  EXPECT_EQ(CellAt(observer.afterSwap, 3, 3), 4);
  EXPECT_EQ(CellAt(observer.afterSwap, 4, 3), 2);
  ASSERT_FALSE(observer.removals.empty());
  // Nothing matched, yet a removal step is still reported, with no points.
  EXPECT_EQ(observer.removals.front().record.Score, 0);
}

TEST(MakeMove, DiagonalMoveToTheCornerOfTheRing) {
  Game game =
      GameFromRows({"........", ".5......", "........", "........", "........", "........", "........", "........"});
  core::RandomGenerator random(7);
  RecordingObserver observer;
  // The 5 at (1, 1) moves diagonally to the corner (0, 0) of the ring.
  ASSERT_TRUE(MakeMove(game, 1, 1, random, observer));
  EXPECT_EQ(observer.events.front(), "move 1,1->0,0");
  EXPECT_EQ(CellAt(observer.afterSwap, 0, 0), 5);
  // The corner tile is removed like any ring tile, for 2 points.
  EXPECT_EQ(observer.removals.front().record.Score, 2);
}

TEST(MakeMove, SwapCreatingMatchesOnBothSidesScoresThemTogether) {
  // Moving the 2 right: the 2 lands between two 2s, the 1 comes back beside a 1.
  Game game =
      GameFromRows({"........", "........", "..1.....", ".1212...", "........", "........", "........", "........"});
  // Cells: (1,3)=1 (2,3)=2 (3,3)=1 (4,3)=2, (2,2)=1. The 2 at (2,3) moves right onto (3,3).
  core::RandomGenerator random(7);
  RecordingObserver observer;
  ASSERT_TRUE(MakeMove(game, 2, 3, random, observer));
  EXPECT_EQ(BoardText(observer.afterSwap), BoardText(RecordFromRows({"........", "........", "..1.....", ".1122...",
                                                                     "........", "........", "........", "........"})));
  // Two removal steps: the one after the swap and the one after the new tiles arrive.
  ASSERT_EQ(observer.removals.size(), 2u);
  const auto& first = observer.removals.front();
  // (1,3), (2,3), (2,2) are three 1s; (3,3), (4,3) two 2s: n = 5.
  EXPECT_EQ(first.record.Score, 80);
  EXPECT_EQ(first.record.TilesCollected, 5);
  // Events 0 and 1 are the move and the swap, so the first resolution's sound and removal come
  // next.
  EXPECT_EQ(observer.events[2], "sound 15");
  EXPECT_EQ(observer.events[3], "removed 5");
}

TEST(MakeMove, ReportsEveryStepInOrder) {
  Game game =
      GameFromRows({"........", "........", "..33....", "...2....", "........", "........", "........", "........"});
  core::RandomGenerator random(1);
  RecordingObserver observer;
  ASSERT_TRUE(MakeMove(game, 3, 3, random, observer));
  // The moved 2 lands on the empty (4,3); no match, then two tiles arrive.
  ASSERT_GE(observer.events.size(), 6u);
  // The move is reported from the tile's cell to its target.
  EXPECT_EQ(observer.events[0], "move 3,3->4,3");
  EXPECT_EQ(observer.events[1], "swapped 3,3->4,3");
  // The pair of 3s was on the board already: the first resolution removes it.
  EXPECT_EQ(observer.events[2], "sound 12");
  EXPECT_EQ(observer.events[3], "removed 2");
  // Sound 20 comes with the placement of the arriving tiles.
  EXPECT_EQ(observer.events[4], "sound 20");
  EXPECT_EQ(observer.events[5], "placed");
  // Another resolution follows the placement and closes the move.
  EXPECT_EQ(observer.events.back().rfind("removed ", 0), 0u);
  // Two tiles are due, so two cells are marked as placed.
  EXPECT_EQ(CountMarked(observer.placed.marked), 2) << MarkedText(observer.placed.marked);
  EXPECT_TRUE(game.GameActive);
  EXPECT_EQ(game.Record.MovesMade, 1);
}

TEST(MakeMove, KeepsTheRecordBeforeTheMoveForUndo) {
  Game game =
      GameFromRows({"........", "........", "........", "...24...", "........", "........", "........", "........"});
  game.Record.MovesMade = 3;
  const GameRecord before = game.Record;
  core::RandomGenerator random(0);
  ASSERT_TRUE(MakeMove(game, 4, 3, random));
  // The undo copy keeps MovesMade at 3, while the record advances to 4.
  EXPECT_TRUE(SameRecord(game.UndoRecord, before));
  EXPECT_EQ(game.Record.MovesMade, 4);
}

TEST(MakeMove, RefusesCellsThatCannotMove) {
  Game game =
      GameFromRows({"3.......", "........", "........", "...2....", "........", "........", ".......1", "........"});
  // Refused cells: ring tiles (0, 0) and (7, 6); empty cells (2, 3) and (0, 3); and cells off the
  // board.
  const struct { int x, y; } refused[] = {{0, 0}, {2, 3}, {7, 6}, {0, 3}, {-1, 3}, {3, 8}, {100, 100}};
  for (const auto& cell : refused) {
    core::RandomGenerator random(0);
    // A fresh copy for each cell means one refused call cannot affect the next.
    Game copy = game;
    EXPECT_FALSE(CanMove(copy, cell.x, cell.y)) << cell.x << "," << cell.y;
    EXPECT_FALSE(MakeMove(copy, cell.x, cell.y, random)) << cell.x << "," << cell.y;
    EXPECT_TRUE(SameRecord(copy.Record, game.Record));
  }
  Game ended = game;
  ended.GameActive = false;
  core::RandomGenerator random(0);
  // (3, 3) holds a movable 2, but an ended game refuses every move.
  EXPECT_FALSE(MakeMove(ended, 3, 3, random));
  EXPECT_TRUE(SameRecord(ended.Record, game.Record));
}

}  // namespace
}  // namespace game::testing
