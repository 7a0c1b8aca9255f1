// SPDX-License-Identifier: GPL-3.0-or-later
// What each choice of the statistics dialog asks the main screen to do, and
// the daily board's request: plain values, checked without the screen.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "app/Wiring.h"
#include "game/BoardCode.h"
#include "game/PlayRequests.h"
#include "platform/Files.h"
#include "tests/support/TempDir.h"

namespace {

using game::MainRequest;
using game::MessageRequest;
using screens::StatsChoice;

class PlayRequestsTest : public ::testing::Test {
 protected:
  // Each test gets a fresh fixture, and so an empty player folder. That is why the export cases
  // below can expect file numbers that start at 1.
  void SetUp() override {
    app::ResetModules();
    platform::SetPlayerFolder(dir_.Path().string());
  }
  // Resetting here too keeps module state set by a test, such as a start request, from reaching
  // the next test.
  void TearDown() override { app::ResetModules(); }
  testsupport::TempDir dir_;
};

TEST_F(PlayRequestsTest, EachStatisticsChoiceAsksForItsRequest) {
  constexpr uint32_t kSeed = 4711;
  const game::Replay seeded = game::ReplayFromSeed(kSeed);
  // Same steps without a seed. For this game the export is expected to write START instead of a
  // board code, and playing its board is expected to be refused.
  game::Replay seedless = seeded;
  seedless.seed.reset();
  const std::string code = game::BoardCodeFromSeed(kSeed);
  // A missing replay stands for a game the history could not read. Every choice except kNone is
  // expected to answer with this message.
  const MessageRequest unreadable{"HISTORY", "This game cannot be read", "from the history."};
  struct Case {
    const char* what;
    StatsChoice choice;
    std::optional<game::Replay> replay;
    MainRequest request;
    bool missingFolder = false;  // the player's folder is gone: an export fails
  };
  // The order of the cases matters. The first seeded export writes number 1 and the next finds it
  // and takes 2. The seedless export has its own name and starts at 1. The missing-folder case
  // expects 1 because the folder it points at holds no replays yet.
  const Case cases[] = {
      {"closed without a choice", StatsChoice::kNone, seeded, game::NoRequest{}},
      {"closed, the game unreadable", StatsChoice::kNone, std::nullopt, game::NoRequest{}},
      {"watch", StatsChoice::kWatch, seeded, game::WatchRequest{seeded}},
      {"watch an unreadable game", StatsChoice::kWatch, std::nullopt, unreadable},
      {"play the board again", StatsChoice::kPlayBoard, seeded,
       game::StartBoardRequest{kSeed, game::GameKind::Board, 0}},
      {"play a board without a code", StatsChoice::kPlayBoard, seedless,
       MessageRequest{"PLAY THIS BOARD", "This game began from a saved game;", "its board has no code."}},
      {"play an unreadable game", StatsChoice::kPlayBoard, std::nullopt, unreadable},
      {"export", StatsChoice::kExport, seeded,
       MessageRequest{"REPLAY SAVED", "Saved in your folder as", "replay-" + code + "-1.txt"}},
      {"export again: the next number", StatsChoice::kExport, seeded,
       MessageRequest{"REPLAY SAVED", "Saved in your folder as", "replay-" + code + "-2.txt"}},
      {"export a board without a code", StatsChoice::kExport, seedless,
       MessageRequest{"REPLAY SAVED", "Saved in your folder as", "replay-START-1.txt"}},
      {"export into a folder that is gone", StatsChoice::kExport, seeded,
       MessageRequest{"NOT SAVED", "The replay could not be saved:", "replay-" + code + "-1.txt cannot be written"},
       true},
      {"export an unreadable game", StatsChoice::kExport, std::nullopt, unreadable},
  };
  for (const Case& c : cases) {
    if (c.missingFolder) platform::SetPlayerFolder((dir_.Path() / "gone").string());
    const MainRequest got = game::ChoiceRequest(c.choice, c.replay);
    platform::SetPlayerFolder(dir_.Path().string());
    // ASSERT stops the case on a wrong alternative, so the std::get calls below only run when both
    // variants hold the same type.
    ASSERT_EQ(got.index(), c.request.index()) << c.what;
    // A watch request is checked by its seed and moves, the fields that decide what is shown.
    if (const auto* watch = std::get_if<game::WatchRequest>(&got)) {
      EXPECT_EQ(watch->replay.seed, seeded.seed) << c.what;
      EXPECT_EQ(watch->replay.moves, seeded.moves) << c.what;
    } else if (const auto* board = std::get_if<game::StartBoardRequest>(&got)) {
      EXPECT_EQ(*board, std::get<game::StartBoardRequest>(c.request)) << c.what;
    } else if (const auto* message = std::get_if<MessageRequest>(&got)) {
      EXPECT_EQ(*message, std::get<MessageRequest>(c.request)) << c.what;
      // For a successful export, also check that the file named on the last line really exists in
      // the folder.
      if (message->title == "REPLAY SAVED") {
        EXPECT_TRUE(dir_.Exists(message->line2)) << c.what;
      }
    }
  }
}

TEST_F(PlayRequestsTest, TheDailyBoardIsTheDaysSeedAndDate) {
  for (const int day : {20261217, 20270101}) {
    const MainRequest got = game::DailyBoardRequest(day);
    EXPECT_EQ(std::get<game::StartBoardRequest>(got),
              (game::StartBoardRequest{game::DailySeedOfDate(day), game::GameKind::Daily, day}));
  }
}

TEST_F(PlayRequestsTest, TheStartRequestIsHandedOverOnce) {
  game::RequestAtStart(game::StartBoardRequest{99, game::GameKind::Board, 0});
  EXPECT_TRUE(std::holds_alternative<game::StartBoardRequest>(game::TakeStartRequest()));
  EXPECT_TRUE(std::holds_alternative<game::NoRequest>(game::TakeStartRequest()));
  EXPECT_TRUE(std::holds_alternative<game::NoRequest>(game::PendingStartRequest()));
}

}  // namespace
