// SPDX-License-Identifier: GPL-3.0-or-later
// What the command line asks for at the start (--board, --daily, --replay,
// --date), refused with a clear reason when it is wrong; and exported replays.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <variant>

#include <string>
#include <vector>

#include "app/Startup.h"
#include "app/Wiring.h"
#include "game/BoardCode.h"
#include "game/ChallengeCode.h"
#include "game/PlayRequests.h"
#include "game/Recorder.h"
#include "platform/Files.h"
#include "tests/replay_screens/ReplaySupport.h"
#include "tests/support/TempDir.h"

namespace {

// Every test starts and ends with the modules reset, so a request left pending by one test cannot
// reach the next.
class StartRequestTest : public ::testing::Test {
 protected:
  void SetUp() override { app::ResetModules(); }
  void TearDown() override {
    // The --daily --date case sets the history's today, so it is set back to 0 here before the
    // modules are reset.
    game::SetHistoryToday(0);
    app::ResetModules();
  }
  // What the game says of these arguments: a parse error first, as RunGame does.
  std::string Prepare(std::vector<const char*> args) {
    // ParseCommandLine takes argv as main gets it, so the program name is put in front as argument
    // zero.
    args.insert(args.begin(), "brimov-zorvex");
    const core::CommandLine line = core::ParseCommandLine(static_cast<int>(args.size()), args.data());
    // An empty string means the arguments were accepted and plan_ was filled; nothing reaches
    // PendingStartRequest until ApplyStartPlan runs.
    return line.error.empty() ? app::PrepareStart(line, plan_) : line.error;
  }
  app::StartPlan plan_;
  testsupport::TempDir dir_;
};

TEST_F(StartRequestTest, BadInputIsRefusedWithItsReason) {
  const std::string good = game::BoardCodeFromSeed(1234);
  std::string typo = good;
  // Swaps the third character between 'A' and 'B', so the typo differs from a valid code by one
  // character and must be caught.
  typo[2] = typo[2] == 'A' ? 'B' : 'A';
  dir_.Write("bad-move.txt", "brimov-zorvex replay 1\nboard " + good + "\nscore 0\nmoves 9,9\n");
  // Ten bytes over kReplayMaxBytes, so the size check must refuse the file.
  dir_.Write("huge.txt", std::string(game::kReplayMaxBytes + 10, '#'));
  dir_.Write("not-a-replay.txt", "hello\n");
  struct Case {
    std::vector<const char*> args;
    const char* says;  // a part of the reason
  };
  const std::string typoArg = typo;
  const std::string forged = game::ChallengeCodeOf(1234, {{6, 6, false}}, 99999);  // a score no move reaches
  const Case cases[] = {
      {{"--board", "ZZ"}, "--board ZZ: "},
      {{"--board", typoArg.c_str()}, typoArg.c_str()},
      {{"--board"}, "--board needs a value"},
      {{"--date", "2026-02-30"}, "not a date"},
      {{"--date", "17.12.2026"}, "not a date"},
      {{"--daily", "--board", good.c_str()}, "choose one of"},
      {{"--replay", "missing.txt"}, "missing.txt: cannot be read"},
      {{"--replay", "huge.txt"}, "larger than a replay"},
      {{"--replay", "bad-move.txt"}, "bad-move.txt: line 4"},
      {{"--replay", "not-a-replay.txt"}, "not-a-replay.txt: line 1"},
      {{"--challenge", "1Z"}, "--challenge: the challenge code has a typo"},
      {{"--challenge", forged.c_str()}, "--challenge: the game proves nothing"},
      {{"--challenge", "X", "--replay", "r.txt"}, "choose one of"},
  };
  // The reason only has to contain the expected part; the whole text is printed when it does not.
  for (const Case& c : cases) {
    const std::string why = Prepare(c.args);
    EXPECT_NE(why.find(c.says), std::string::npos) << c.args[0] << ": " << why;
    // Applying a refused plan must hand nothing over, so every case still leaves NoRequest
    // pending.
    app::ApplyStartPlan(plan_);
    EXPECT_TRUE(std::holds_alternative<game::NoRequest>(game::PendingStartRequest())) << c.args[0];
  }
}

TEST_F(StartRequestTest, GoodInputIsHandedToTheMainScreen) {
  const std::string code = game::BoardCodeFromSeed(987654321);
  EXPECT_EQ(Prepare({"--board", code.c_str()}), "");
  // Preparing fills only plan_, so until ApplyStartPlan the request stays NoRequest.
  EXPECT_TRUE(std::holds_alternative<game::NoRequest>(game::PendingStartRequest())) << "handed over only when applied";
  app::ApplyStartPlan(plan_);
  EXPECT_EQ(std::get<game::StartBoardRequest>(game::PendingStartRequest()),
            (game::StartBoardRequest{987654321u, game::GameKind::Board, 0}));

  std::string lower = code;
  // Lower-cases the code to show that case is ignored, here also in the --board=value form.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  const std::string lowerArg = "--board=" + lower;
  EXPECT_EQ(Prepare({lowerArg.c_str()}), "") << "typed in lower case";

  // --daily with --date asks for that day's board, seeded by DailySeedOfDate of the date as a
  // year, month, day integer, and it also becomes the history's today.
  EXPECT_EQ(Prepare({"--daily", "--date", "2026-12-17"}), "");
  app::ApplyStartPlan(plan_);
  EXPECT_EQ(std::get<game::StartBoardRequest>(game::PendingStartRequest()),
            (game::StartBoardRequest{game::DailySeedOfDate(20261217), game::GameKind::Daily, 20261217}));
  EXPECT_EQ(game::HistoryToday(), 20261217);

  // With seed 4242, six moves and withUndo, the replay holds an undo entry, so writing it to r.txt
  // and reading it back must keep the undo as well as the score.
  const game::Replay replay = replaytest::PlayedReplay(4242, 6, true);
  dir_.Write("r.txt", game::WriteReplay(replay));
  EXPECT_EQ(Prepare({"--replay", "r.txt"}), "");
  app::ApplyStartPlan(plan_);
  ASSERT_TRUE(std::holds_alternative<game::WatchRequest>(game::PendingStartRequest()));
  EXPECT_EQ(std::get<game::WatchRequest>(game::PendingStartRequest()).replay.moves, replay.moves);
  EXPECT_EQ(std::get<game::WatchRequest>(game::PendingStartRequest()).replay.score, replay.score);

  // A challenge code built from the same replay must give the same watch request as the replay
  // file.
  const std::string challenge = game::ChallengeCodeOf(replay);
  EXPECT_EQ(Prepare({"--challenge", challenge.c_str()}), "");
  app::ApplyStartPlan(plan_);
  ASSERT_TRUE(std::holds_alternative<game::WatchRequest>(game::PendingStartRequest()));
  EXPECT_EQ(std::get<game::WatchRequest>(game::PendingStartRequest()).replay.moves, replay.moves);
  EXPECT_EQ(std::get<game::WatchRequest>(game::PendingStartRequest()).replay.score, replay.score);
}

TEST_F(StartRequestTest, AnExportTakesTheFirstFreeNumberAndReadsBack) {
  const game::Replay replay = replaytest::PlayedReplay(55, 5);
  const std::string code = game::BoardCodeFromSeed(55);
  std::string why;
  // Each export takes the next unused number, so the first call gives -1 and the second -2; the
  // second file is then read back from dir_.
  EXPECT_EQ(game::ExportReplay(replay, &why), "replay-" + code + "-1.txt") << why;
  EXPECT_EQ(game::ExportReplay(replay, &why), "replay-" + code + "-2.txt") << why;
  const core::ReadResult<game::Replay> read = game::ReadReplay(dir_.Read("replay-" + code + "-2.txt"), "replay.txt");
  ASSERT_TRUE(read) << read.error().Describe();
  const game::Replay& back = *read;
  EXPECT_EQ(back.seed, replay.seed);
  EXPECT_EQ(back.moves, replay.moves);
  EXPECT_EQ(back.score, replay.score);
  // A folder in the way of every name is a failure told, not a crash.
  dir_.Write("replay-" + code + "-3.txt/x", "");
  ::chmod(dir_.Path().c_str(), 0500);
  const std::string name = game::ExportReplay(replay, &why);
  ::chmod(dir_.Path().c_str(), 0700);
  // Root ignores permission bits, so the export can succeed there and the failure is only checked
  // for other users.
  if (::geteuid() != 0) {
    EXPECT_EQ(name, "");
    EXPECT_NE(why.find("cannot be written"), std::string::npos) << why;
  }
}

}  // namespace
