// SPDX-License-Identifier: GPL-3.0-or-later
// The hint's words: what a move does before new tiles arrive, told in a few
// words. A table of small positions, each with the move hinted and its words.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "game/HintWords.h"

namespace game {
namespace {

using testing::RecordFromRows;
using testing::Rows;

// Kinds: 1 red left, 2 blue right, 3 green up, 4 orange down, 5 purple
// up-left, 6 teal up-right, 7 pink down-right, 8 yellow down-left.
struct Case {
  const char* what;
  Rows rows;
  int x, y;
  const char* words;
};

const Case kCases[] = {
    {"an L of three blue, every tile gone",
     {"........", "........", "........", "..2.2...", "...2....", "........", "........", "........"},
     2,
     3,
     "makes 3 blue, keeps 36 free cells"},
    {"the swap matches both tiles: three blue where it lands, two red where it left",
     {"........", "........", "........", ".1212...", "...2....", "........", "........", "........"},
     2,
     3,
     "makes 3 blue and 2 more, keeps 36 free cells"},
    {"a red tile pushed onto the ring",
     {"........", "........", ".1......", "........", "........", ".....3..", "........", "........"},
     1,
     2,
     "sends 1 off, keeps 35 free cells"},
    {"the last tile pushed off at the right edge",
     {"........", "........", "........", "........", "......2.", "........", "........", "........"},
     6,
     4,
     "sends 1 off, keeps 36 free cells"},
    {"nothing now, but the orange swap then brings the pink tiles together",
     {"........", ".7......", "...4....", "...7....", "........", "........", "........", "........"},
     1,
     1,
     "sets up a match, keeps 33 free cells"},
    {"nothing now and nothing next",
     {"........", "........", "........", "...3....", "........", "........", "........", "........"},
     3,
     3,
     "no points now, keeps 35 free cells"},
};

TEST(HintWords, EachPositionSaysWhatItsMoveDoes) {
  for (const Case& c : kCases) {
    const GameRecord record = RecordFromRows(c.rows);
    EXPECT_EQ(HintWords(EffectOfMove(record, c.x, c.y)), c.words) << c.what << "\n" << testing::BoardText(record);
  }
}

TEST(HintWords, TheEffectIsTheRulesOwnCountAndLeavesTheRecordAlone) {
  const GameRecord record = RecordFromRows(kCases[1].rows);
  const GameRecord before = record;
  const MoveEffect e = EffectOfMove(record, 2, 3);
  EXPECT_TRUE(testing::SameRecord(record, before));
  EXPECT_EQ(e.matched[2], 3);
  EXPECT_EQ(e.matched[1], 2);
  EXPECT_EQ(e.pushedOff, 0);
  // The same move played by the rules scores what the words are built on.
  Game played = testing::GameFromRows(kCases[1].rows);
  BoardObserver quiet;
  const int32_t scoreBefore = played.Record.Score;
  core::RandomGenerator random(1);
  ASSERT_TRUE(MakeMove(played, 2, 3, random, quiet));
  EXPECT_GE(played.Record.Score - scoreBefore, e.score);
  EXPECT_GT(e.score, 0);
}

TEST(HintWords, CountsTakeTheirPluralFormAndOneColourIsNamed) {
  MoveEffect one;
  one.freeAfter = 1;
  EXPECT_EQ(HintWords(one), "no points now, keeps 1 free cell");
  MoveEffect many;
  many.matched = {0, 2, 0, 4, 0, 0, 0, 0, 3};  // red 2, green 4, yellow 3: the largest named
  many.pushedOff = 2;
  many.score = 90;
  many.freeAfter = 20;
  EXPECT_EQ(HintWords(many), "makes 4 green and 5 more, sends 2 off, keeps 20 free cells");
}

TEST(HintWords, NoTileNoWords) {
  const GameRecord record = RecordFromRows(kCases[0].rows);
  EXPECT_EQ(EffectOfMove(record, 1, 1), MoveEffect{});
  EXPECT_EQ(HintLine(record, 1, 1), "");
  EXPECT_EQ(HintLine(record, 0, 3), "");  // the ring is never hinted
  EXPECT_EQ(HintLine(record, 2, 3), "Hint: makes 3 blue, keeps 36 free cells");
}

}  // namespace
}  // namespace game
