// SPDX-License-Identifier: GPL-3.0-or-later
// Replay files: written and read back, played through the rules, and every
// kind of hostile file refused with its line.
#include <gtest/gtest.h>

#include "HistoryTestSupport.h"
#include "game/BoardCode.h"
#include "game/ReplayFile.h"

namespace {

using historytest::PlayRandomGame;
using historytest::SameRecord;

// Stops at the ASSERT with the read error's description if the text was refused. Compares seed,
// start record, steps and score, and nothing else.
void ExpectSameReplay(const core::ReadResult<game::Replay>& read, const game::Replay& b) {
  ASSERT_TRUE(read) << read.error().Describe();
  const game::Replay& a = *read;
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_TRUE(SameRecord(a.start, b.start));
  EXPECT_EQ(a.moves, b.moves);
  EXPECT_EQ(a.score, b.score);
}

TEST(ReplayFile, WritesAndReadsBackBothStarts) {
  // Seed 4242, 40 steps, an undo every seventh move.
  const historytest::PlayedGame played = PlayRandomGame(4242, 40, 7);
  // A positive score makes the score line a real check.
  ASSERT_GT(played.replay.score, 0);
  const std::string text = game::WriteReplay(played.replay);
  // rfind at position 0 tests that the text begins with the header, the board line of seed 4242
  // and the score line, in that order.
  EXPECT_EQ(text.rfind("brimov-zorvex replay 1\nboard " + game::BoardCodeFromSeed(4242) + "\nscore ", 0), 0u) << text;
  ExpectSameReplay(game::ReadReplay(text, "a.txt"), played.replay);

  // A game known only by its start record (no code) goes out as "start", and
  // so does one whose start is not its code's board.
  game::Replay noCode = played.replay;
  // The start becomes the state after step 5, and the first six steps are dropped, so the
  // remaining steps continue from that state.
  noCode.start = played.states[5];
  noCode.moves.erase(noCode.moves.begin(), noCode.moves.begin() + 6);
  const std::string startText = game::WriteReplay(noCode);
  EXPECT_NE(startText.find("\nstart "), std::string::npos);
  // The start no longer matches the board of seed 4242, so the text already used "start"; removing
  // the seed must not change the output.
  noCode.seed.reset();
  EXPECT_EQ(game::WriteReplay(noCode), startText);
  ExpectSameReplay(game::ReadReplay(startText, "b.txt"), noCode);

  // Comments, blank lines, CRLF and another order of the items are read too.
  const std::string loose = "brimov-zorvex replay 1\r\n# a friend's game\r\n\r\nmoves " +
                            game::MovesText(played.replay.moves) + "\r\nscore " + std::to_string(played.replay.score) +
                            "\r\nboard " + game::BoardCodeFromSeed(4242) + "\r\n";
  ExpectSameReplay(game::ReadReplay(loose, "c.txt"), played.replay);
}

// The moves replay to the states the game showed, undo and repeated moves included.
TEST(ReplayFile, PlayReplayGivesEveryStateOfTheGame) {
  // Undo after every second move, then the next move: moves repeat from the same record.
  for (const int undoEvery : {0, 1, 2}) {
    // undoEvery 0 means no undos; with 1 and 2 a move is undone and then replaced from the same
    // record.
    const historytest::PlayedGame played = PlayRandomGame(777, 60, undoEvery);
    const game::ReplayOutcome out = game::PlayReplay(played.replay);
    EXPECT_TRUE(out.sound) << out.fault;
    // The start plus one state per step of the game.
    ASSERT_EQ(out.states.size(), played.states.size() + 1);
    EXPECT_TRUE(SameRecord(out.states[0], played.replay.start));
    for (std::size_t i = 0; i < played.states.size(); ++i)
      EXPECT_TRUE(SameRecord(out.states[i + 1], played.states[i])) << "undo every " << undoEvery << ", step " << i + 1;
  }
  // The same move after its undo, many times over: the state each time is the one the rules give.
  game::Replay bounce = game::ReplayFromSeed(5);
  game::Game g;
  core::RandomGenerator random;
  game::NewGameFromSeed(g, 5, random);
  const game::EngineMove first = game::RandomPlayerMove(game::SeenByPlayer(g.Record), 1);
  ASSERT_TRUE(game::MakeMove(g, first.x, first.y, random));
  for (int i = 0; i < 500; ++i)
    bounce.moves.push_back(i % 2 ? game::ReplayMove{first.x, first.y, false} : game::ReplayMove{0, 0, true});
  bounce.moves.insert(bounce.moves.begin(), {first.x, first.y, false});
  // The stored score must be the one the steps reach, or the replay would not be sound.
  bounce.score = g.Record.Score;
  const game::ReplayOutcome out = game::PlayReplay(bounce);
  EXPECT_TRUE(out.sound) << out.fault;
  EXPECT_TRUE(SameRecord(out.states.back(), g.Record));
}

TEST(ReplayFile, AStoredGameThatDoesNotReachItsScoreIsDamaged) {
  historytest::PlayedGame played = PlayRandomGame(31337, 30);
  // Ten more than the steps can reach.
  played.replay.score += 10;
  game::ReplayOutcome out = game::PlayReplay(played.replay);
  EXPECT_FALSE(out.sound);
  // faultStep 0: the fault is the unreached score, not any single step, and every step is still
  // played.
  EXPECT_EQ(out.faultStep, 0u);
  EXPECT_NE(out.fault.find("not the stored"), std::string::npos) << out.fault;
  EXPECT_EQ(out.states.size(), played.replay.moves.size() + 1);

  // A move to x = 9 goes in at index 3, beyond the x range of 1 to 6 that the cell loop in the
  // hostile-file test uses; faultStep counts steps from 1.
  played.replay.moves.insert(played.replay.moves.begin() + 3, {9, 1, false});
  out = game::PlayReplay(played.replay);
  EXPECT_FALSE(out.sound);
  EXPECT_EQ(out.faultStep, 4u);
  EXPECT_EQ(out.states.size(), 4u);  // the start and three good moves
}

// One refused text. Each message must begin with where plus ": " and contain reason.
struct Hostile {
  const char* name;
  std::string text;
  std::string where;   // "f.txt: line N"
  std::string reason;  // part of the message
};

TEST(ReplayFile, RefusesHostileFilesNamingTheLine) {
  // Seed 2024, 25 steps; its board code, score and move list are reused by the cases.
  const historytest::PlayedGame played = PlayRandomGame(2024, 25);
  const std::string code = game::BoardCodeFromSeed(2024);
  const std::string score = std::to_string(played.replay.score);
  const std::string moves = game::MovesText(played.replay.moves);
  const std::string head = std::string(game::kReplayHeader) + "\n";
  // An empty cell of the start board, and a game played to its end.
  std::string empty;
  // The first empty cell of the start board, scanning row by row from (1,1); it stays empty if the
  // board has none.
  for (int y = 1; y <= 6 && empty.empty(); ++y)
    for (int x = 1; x <= 6 && empty.empty(); ++x)
      if (game::CellAt(played.replay.start, x, y) == 0) empty = std::to_string(x) + "," + std::to_string(y);
  // A game played to its end, for the cases that add a step after the end.
  const historytest::PlayedGame ended = PlayRandomGame(3, -1);
  ASSERT_TRUE(ended.ended);
  // A start record written as hex, all zeros except the one digit set below.
  std::string badStart(2 * game::kGameRecordSize, '0');
  badStart[2 * (22 * 3 + 3) + 1] = '9';  // cell (3, 3) holds 9
  game::Replay noCode = played.replay;
  noCode.seed.reset();
  // Written without a seed, the replay uses a "start" line; that whole line, newline included, is
  // cut out for the "code and start" case.
  const std::string written = game::WriteReplay(noCode);
  const std::size_t startAt = written.find("start ");
  const std::string goodStart = written.substr(startAt, written.find('\n', startAt) + 1 - startAt);
  // The "code typo" case replaces the ninth character with a different letter. Cases with a
  // missing item expect only the file name, with no line, since there is no line to name.
  const Hostile cases[] = {
      {"empty file", "", "f.txt: line 1", "not a replay"},
      {"other header", "brimov-zorvex replay 2\n", "f.txt: line 1", "not a replay"},
      {"unknown item", head + "board " + code + "\nspeed 3\n", "f.txt: line 3", "\"speed\" is not an item"},
      {"item twice", head + "score 1\nscore 2\n", "f.txt: line 3", "comes twice (first on line 2)"},
      {"code typo", head + "board " + code.substr(0, 8) + (code[8] == 'A' ? "B" : "A") + "\n", "f.txt: line 2", "typo"},
      {"code too short", head + "board 12\n", "f.txt: line 2", "8 characters"},
      {"start not playable", head + "start " + badStart + "\n", "f.txt: line 2", "start record is not a playable game"},
      {"code and start", head + "board " + code + "\n" + goodStart + "score 0\nmoves\n", "f.txt: line 3",
       "a board code or a start record, not both"},
      {"start not hex", head + "start " + std::string(680, 'g') + "\n", "f.txt: line 2", "not a hex digit"},
      {"start short", head + "start 00\n", "f.txt: line 2", "680 hex digits, this one 2"},
      {"no board", head + "score 0\nmoves\n", "f.txt", "no \"board\" line"},
      {"no score", head + "board " + code + "\nmoves\n", "f.txt", "no \"score\" line"},
      {"no moves", head + "board " + code + "\nscore 0\n", "f.txt", "no \"moves\" line"},
      {"score not a number", head + "board " + code + "\nscore 12x\nmoves\n", "f.txt: line 3", "whole number"},
      {"move outside", head + "board " + code + "\nscore 0\nmoves 3,4 7,1\n", "f.txt: line 4", "move 2 \"7,1\""},
      {"move not a cell", head + "board " + code + "\nscore 0\nmoves 3;4\n", "f.txt: line 4", "move 1 \"3;4\""},
      {"move on empty cell", head + "board " + code + "\nscore 0\nmoves " + empty + "\n", "f.txt: line 4",
       "move 1 (" + empty + "): the cell is empty"},
      {"move after the end",
       head + "board " + game::BoardCodeFromSeed(3) + "\nscore 0\nmoves " + game::MovesText(ended.replay.moves) +
           " 1,1\n",
       "f.txt: line 4", "the game had ended"},
      {"undo after the end",
       head + "board " + game::BoardCodeFromSeed(3) + "\nscore 0\nmoves " + game::MovesText(ended.replay.moves) +
           " u\n",
       "f.txt: line 4", "nothing to undo"},
      {"wrong score",
       head + "board " + code + "\nscore " + std::to_string(played.replay.score + 1) + "\nmoves " + moves + "\n",
       "f.txt: line 3", "reach score " + score + ", not the stored"},
      {"too many moves",
       head + "board " + code + "\nscore 0\nmoves" +
           [] {
             std::string many;
             // The loop runs to i <= kReplayMaxMoves, so the list holds one undo more than
             // allowed.
             for (std::size_t i = 0; i <= game::kReplayMaxMoves; ++i) many += " u";
             return many;
           }() +
           "\n",
       "f.txt: line 4", "more than 100000 moves"},
      {"huge file", head + "# " + std::string(game::kReplayMaxBytes, 'x') + "\n", "f.txt", "too large"},
  };
  // Every case must be refused; one that reads is reported and skipped.
  for (const Hostile& c : cases) {
    const core::ReadResult<game::Replay> read = game::ReadReplay(c.text, "f.txt");
    if (read) {
      ADD_FAILURE() << c.name << ": read";
      continue;
    }
    const std::string message = read.error().Describe();
    // rfind at position 0 requires the message to start with the file and line.
    EXPECT_EQ(message.rfind(c.where + ": ", 0), 0u) << c.name << ": " << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << c.name << ": " << message;
  }
}

}  // namespace
