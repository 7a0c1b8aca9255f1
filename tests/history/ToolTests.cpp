// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-sim --replay, --code, --daily and zorvex-history, end to end.
#include <gtest/gtest.h>

#include <filesystem>

#include "../support/RunTool.h"
#include "../support/TempDir.h"
#include "game/BoardCode.h"
#include "game/History.h"

namespace {

using testing_support::RunTool;

// Each fixture path is made by appending a file name to this directory, so it must end with a
// slash.
const std::string kData = std::string(ZORVEX_TEST_DATA) + "/history/";

// Splits tool output on '\n'. A trailing newline adds no empty last line because the loop stops
// once pos reaches the end: "a\nb\n" gives two lines, "a\n\nb" keeps the empty middle one, and
// empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = text.find('\n', pos);
    // When no newline remains, end is npos and end - pos wraps to a huge count, which substr
    // clamps to the rest of the text.
    lines.push_back(text.substr(pos, end - pos));
    if (end == std::string::npos) break;
    pos = end + 1;
  }
  return lines;
}

TEST(SimReplay, PrintsTheFinalStateAndScoreOfAReplay) {
  // The same game given by its code and by its start record, with an undo.
  const testing_support::ToolRun byCode = RunTool("zorvex-sim", "--replay " + kData + "board-game.txt");
  const testing_support::ToolRun byStart = RunTool("zorvex-sim", "--replay " + kData + "start-record.txt --board");
  ASSERT_EQ(byCode.status, 0) << byCode.output;
  ASSERT_EQ(byStart.status, 0) << byStart.output;
  const std::vector<std::string> code = Lines(byCode.output);
  const std::vector<std::string> start = Lines(byStart.output);
  // Without --board a replay prints just two lines, the final state and then the score.
  ASSERT_EQ(code.size(), 2u) << byCode.output;
  ASSERT_EQ(start.size(), 11u) << byStart.output;  // the state, 8 rows, the counters, the score
  EXPECT_EQ(code.back(), "score 20");
  EXPECT_EQ(start.back(), "score 20");
  // The first line of each run is the final state, so replaying the game from its code and from
  // its start record must reach the same state.
  EXPECT_EQ(code[0], start[0]);
  // The moves played one by one from the code end in the same state.
  const testing_support::ToolRun played =
      RunTool("zorvex-sim", "--code 3t9h-hytq --moves '5,1 5,3 4,1 2,5 5,4 4,2 5,6 6,6'");
  // The last line printed after playing the moves is the state, compared with the state line of
  // the replay by code.
  ASSERT_EQ(played.status, 0) << played.output;
  EXPECT_EQ(Lines(played.output).back(), code[0]);
}

// Each bad input must end with exit status 2 and output containing its message, which names the
// file and, for a fault in its content, the line and the move.
TEST(SimReplay, RefusesBadInputNamingIt) {
  testsupport::TempDir dir;
  dir.Write("wrong-score.txt", "brimov-zorvex replay 1\nboard 3T9H-HYTQ\nscore 21\nmoves 5,1\n");
  dir.Write("empty-cell.txt", "brimov-zorvex replay 1\nboard 3T9H-HYTQ\nscore 0\nmoves 1,1\n");
  struct Case {
    std::string args;
    std::string message;
  };
  // An option besides --board next to --replay is refused, a code that fails its check is reported
  // as a typo, and 20261232 is refused as a date.
  const Case cases[] = {
      {"--replay wrong-score.txt", "zorvex-sim: wrong-score.txt: line 3: the moves reach score"},
      {"--replay empty-cell.txt", "zorvex-sim: empty-cell.txt: line 4: move 1 (1,1): the cell is empty"},
      {"--replay missing.txt", "zorvex-sim: cannot open \"missing.txt\""},
      {"--replay wrong-score.txt --seed 1", "--replay takes only --board"},
      {"--code 3T9H-HYTR", "--code \"3T9H-HYTR\": the board code has a typo"},
      {"--daily 20261232", "--daily needs a date YYYYMMDD"},
  };
  for (const Case& c : cases) {
    const testing_support::ToolRun run = RunTool("zorvex-sim", c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    // Only a substring is checked, so text around the message does not fail the case.
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << ":\n" << run.output;
  }
}

// The same seed given directly, as a board code or through DailySeed must print the same output; a
// daily board must repeat for its date and differ on the next one.
TEST(SimReplay, CodesAndDailyBoardsAreTheirSeeds) {
  const uint32_t seed = 3141592653u;
  const testing_support::ToolRun bySeed = RunTool("zorvex-sim", "--seed " + std::to_string(seed));
  const testing_support::ToolRun byCode = RunTool("zorvex-sim", "--code " + game::BoardCodeFromSeed(seed));
  ASSERT_EQ(bySeed.status, 0);
  EXPECT_EQ(bySeed.output, byCode.output);
  const testing_support::ToolRun today = RunTool("zorvex-sim", "--daily 20261217");
  const testing_support::ToolRun again = RunTool("zorvex-sim", "--daily 20261217");
  const testing_support::ToolRun tomorrow = RunTool("zorvex-sim", "--daily 20261218");
  EXPECT_EQ(today.output, again.output);
  EXPECT_NE(today.output, tomorrow.output);
  EXPECT_EQ(today.output, RunTool("zorvex-sim", "--seed " + std::to_string(game::DailySeed(2026, 12, 17))).output);
}

TEST(HistoryTool, ExportsGamesAndReplays) {
  testsupport::TempDir dir;
  ASSERT_EQ(RunTool("zorvex-history", "--generate 12 --seed 4 h.sqlite").status, 0);
  const testing_support::ToolRun csv = RunTool("zorvex-history", "--export csv h.sqlite");
  ASSERT_EQ(csv.status, 0) << csv.output;
  const std::vector<std::string> rows = Lines(csv.output);
  // Twelve generated games give a header row plus twelve CSV rows; the JSON export has "[", twelve
  // object lines and "]".
  ASSERT_EQ(rows.size(), 13u);
  EXPECT_EQ(rows[0], "id,kind,daily_date,board,start_time,end_time,ended,score,moves,tiles,steps,assists,resumes");
  // rfind from position 0 only matches at the start, so this checks that the first data row has id
  // 1.
  EXPECT_EQ(rows[1].rfind("1,", 0), 0u);
  const testing_support::ToolRun json = RunTool("zorvex-history", "--export json h.sqlite");
  ASSERT_EQ(json.status, 0);
  const std::vector<std::string> objects = Lines(json.output);
  ASSERT_EQ(objects.size(), 14u);
  EXPECT_EQ(objects.front(), "[");
  EXPECT_EQ(objects.back(), "]");
  EXPECT_EQ(objects[12].back(), '}');  // the last object has no comma
  EXPECT_EQ(objects[11].back(), ',');

  // Every stored game goes out as a replay that zorvex-sim checks to its stored score.
  auto history = game::History::OpenExisting("h.sqlite");
  ASSERT_TRUE(history);
  for (const game::GameInfo& g : history->AllGames()) {
    // The shell redirect writes the exported replay to game.txt, which the next run reads back.
    const testing_support::ToolRun exported = testing_support::RunCommand(
        testing_support::ToolPath("zorvex-history") + " --replay " + std::to_string(g.id) + " h.sqlite > game.txt");
    ASSERT_EQ(exported.status, 0) << g.id;
    const testing_support::ToolRun checked = RunTool("zorvex-sim", "--replay game.txt");
    ASSERT_EQ(checked.status, 0) << checked.output;
    // The checked replay's last line must equal the score stored for that game.
    EXPECT_EQ(Lines(checked.output).back(), "score " + std::to_string(g.score));
  }
}

TEST(HistoryTool, NeverCreatesOrSetsAsideAFile) {
  testsupport::TempDir dir;
  dir.Write("junk.sqlite", std::string(4096, 'x'));
  struct Case {
    std::string args;
    std::string message;
  };
  const Case cases[] = {
      {"--export csv none.sqlite", "\"none.sqlite\" cannot be used"},
      {"--export csv junk.sqlite", "\"junk.sqlite\" cannot be used"},
      {"--export xml junk.sqlite", "--export takes csv or json"},
      {"--replay x junk.sqlite", "--replay needs a game id"},
  };
  for (const Case& c : cases) {
    const testing_support::ToolRun run = RunTool("zorvex-history", c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << c.args << ":\n" << run.output;
  }
  // After the refusals, no file exists for the missing name, the junk file keeps all of its bytes,
  // and no set-aside copy of it exists.
  EXPECT_FALSE(dir.Exists("none.sqlite"));
  EXPECT_EQ(dir.Read("junk.sqlite"), std::string(4096, 'x'));
  EXPECT_FALSE(dir.Exists("junk.sqlite.set-aside-1"));
}

}  // namespace
