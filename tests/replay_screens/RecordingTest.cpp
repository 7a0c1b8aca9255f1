// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's games in the history: each move, undo and end as it
// happens, a resumed game in its own row, the demo never, and a history that
// cannot be used told once while play goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/BoardCode.h"
#include "game/History.h"
#include "game/PlayRequests.h"
#include "game/Recorder.h"
#include "game/UMain.h"
#include "platform/Files.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

platform::Surface FlowPicture(std::string_view name) {
  if (name == "modes\\Main\\Image") return screentest::Solid(800, 600, 0x0841);
  if (name.rfind("modes\\main\\", 0) == 0 || name.rfind("modes\\Main\\", 0) == 0)
    return screentest::Solid(48, 48, 0x1000);
  return dialogtest::DialogPicture(name);
}

std::vector<std::string> g_titles;  // message boxes shown, by title
void NoteMessage() {                // also answers what the test queued
  display::ShowOnWindow();
  if (screens::CurrentMode() == &screens::MessageMode()) {
    const auto texts = screens::MessageMode().Texts();
    if (!texts.empty() && (g_titles.empty() || g_titles.back() != texts[0].text)) g_titles.push_back(texts[0].text);
  }
}

int64_t Now() { return 1'800'000'000; }

class RecordingTest : public screentest::ScreenFixture {
 protected:
  layers::PictureLoader StandInPictures() const override { return &FlowPicture; }
  int64_t (*StandInHistoryClock() const)() override { return &Now; }
  void SetUp() override {
    ScreenFixture::SetUp();
    screentest::FakeStep() = 20;
    dialogtest::WriteDialogFiles(dir_);
    dir_.Write("modes/Main/buttons.inf", "0\r\n");
    dialogtest::ResetDialogs();
    screens::MessageMode().Load();
    core::Generator().SetState(4321);
    g_titles.clear();
    core::PumpHooks hooks = core::InstalledPumpHooks();
    hooks.endOfPass = &NoteMessage;
    core::SetPumpHooks(hooks);
    game::OpenHistory();
    core::SetDispatch(false);
    screens::SwitchToMode(game::MainMode());
    core::SetDispatch(true);
  }
  // Clicks the first tile that can move; returns its cell.
  game::CellPos ClickTile() {
    const game::Game& g = game::Main().Shown();
    for (int x = 1; x <= 6; ++x)
      for (int y = 1; y <= 6; ++y)
        if (game::CanMove(g, x, y)) {
          const int px = game::kBoardLeft + game::kCellSize * x + 24, py = game::kBoardTop + game::kCellSize * y + 24;
          core::SetDispatch(false);  // as the pump hands a click over
          game::MainMode().MouseMove(px, py);
          game::MainMode().MouseDown(1, px, py);
          core::SetDispatch(true);
          return {x, y};
        }
    return {};
  }
  static game::GameInfo Row(int64_t id) {
    const auto info = game::CurrentHistory()->FindGame(id);
    EXPECT_TRUE(info.has_value()) << "game " << id;
    return info.value_or(game::GameInfo{});
  }
  // Answers the next question yes.
  void QueueKeyYes() {
    Send(platform::kWmKeyDown, 'Y', 1);
    Send(platform::kWmChar, 'y', 1);
  }
  static bool Same(const game::GameRecord& a, const game::GameRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  // The next run: a fresh screen and recorder on the same history, and yes
  // to the saved game it offers.
  void ResumeInTheNextRun() {
    game::ResetMain();
    game::OpenHistory();
    core::SetDispatch(false);
    screens::SwitchToMode(game::MainMode());
    core::SetDispatch(true);
    QueueKeyYes();
    core::SetDispatch(false);
    game::MainMode().Idle();  // offers the saved game; yes resumes it
    core::SetDispatch(true);
  }

  testsupport::TempDir dir_;
};

TEST_F(RecordingTest, MovesUndoAndTheEndAreInTheGamesRowAsTheyHappen) {
  ASSERT_NE(game::CurrentHistory(), nullptr);
  EXPECT_EQ(game::RecordedGameId(), 0) << "no row before the first move";
  const game::CellPos first = ClickTile();
  const int64_t id = game::RecordedGameId();
  ASSERT_NE(id, 0);
  game::GameInfo row = Row(id);
  EXPECT_EQ(row.steps, 1);
  EXPECT_EQ(row.moves, 1);
  EXPECT_EQ(row.how, game::EndHow::Playing);
  EXPECT_FALSE(row.Assisted());
  ClickTile();
  game::MainMode().Command(game::kCommandUndo);
  row = Row(id);
  EXPECT_EQ(row.steps, 3);
  EXPECT_EQ(row.moves, 1);
  EXPECT_TRUE(row.assists & static_cast<unsigned>(game::Assist::Undo));

  // The stored game replays to what the board shows.
  const auto replay = game::CurrentHistory()->LoadReplay(id);
  ASSERT_TRUE(replay.has_value());
  ASSERT_EQ(replay->moves.size(), 3u);
  EXPECT_EQ(replay->moves[0], (game::ReplayMove{first.column, first.row, false}));
  EXPECT_TRUE(replay->moves[2].undo);
  const game::ReplayOutcome outcome = game::PlayReplay(*replay);
  EXPECT_TRUE(outcome.sound) << outcome.fault;
  EXPECT_TRUE(Same(outcome.states.back(), game::Main().game.Record));

  // A new game (answered yes) leaves the old row abandoned and begins none yet.
  QueueKeyYes();
  game::MainMode().Command(game::kCommandNewGame);
  EXPECT_EQ(Row(id).how, game::EndHow::Abandoned);
  EXPECT_EQ(game::RecordedGameId(), 0);
  ClickTile();
  EXPECT_NE(game::RecordedGameId(), id);
  EXPECT_EQ(Row(game::RecordedGameId()).kind, game::GameKind::Normal);
}

TEST_F(RecordingTest, TheDemoIsNeverRecordedAsThePlayersGame) {
  ClickTile();
  const int64_t id = game::RecordedGameId();
  game::MainMode().Carry({game::AssistAction::kStartDemo, {}});
  ASSERT_TRUE(game::Main().demoShown);
  for (int i = 0; i < 3; ++i) {
    const game::Game& copy = game::Main().demoCopy;
    for (int x = 1, done = 0; x <= 6 && !done; ++x)
      for (int y = 1; y <= 6 && !done; ++y)
        if (game::CanMove(copy, x, y)) {
          game::MainMode().Carry({game::AssistAction::kDemoMove, {x, y}});
          done = 1;
        }
  }
  game::MainMode().Carry({game::AssistAction::kStopDemo, {}});
  EXPECT_EQ(game::RecordedGameId(), id);
  EXPECT_EQ(Row(id).steps, 1) << "the demo's moves are not the player's";
  EXPECT_TRUE(Row(id).assists & static_cast<unsigned>(game::Assist::Demo));
}

TEST_F(RecordingTest, ALeftGameResumedContinuesItsOwnRow) {
  ClickTile();
  ClickTile();
  const int64_t id = game::RecordedGameId();
  ASSERT_TRUE(game::SaveGameInProgress());
  game::RecordLeave(game::Main().game);
  EXPECT_EQ(Row(id).how, game::EndHow::Left);
  const game::GameRecord saved = game::Main().game.Record;

  ResumeInTheNextRun();
  ASSERT_TRUE(Same(game::Main().game.Record, saved));
  EXPECT_EQ(game::RecordedGameId(), id);
  ClickTile();
  const game::GameInfo row = Row(id);
  EXPECT_EQ(row.steps, 3);
  EXPECT_EQ(row.resumes, 1);
  EXPECT_EQ(row.how, game::EndHow::Playing);
  EXPECT_EQ(game::CurrentHistory()->RecentGames(10).size(), 1u) << "one game, one row";
}

// Three moves, leave, resume, Backspace (nothing to undo: the resumed game is
// its own undo copy), two moves: the stored game replays to the board.
TEST_F(RecordingTest, AnUndoRightAfterResumingIsNoStepAndTheGameReplays) {
  for (int i = 0; i < 3; ++i) ClickTile();
  const int64_t id = game::RecordedGameId();
  ASSERT_TRUE(game::SaveGameInProgress());
  game::RecordLeave(game::Main().game);
  const game::GameRecord saved = game::Main().game.Record;

  ResumeInTheNextRun();
  ASSERT_TRUE(Same(game::Main().game.Record, saved));
  ASSERT_EQ(game::RecordedGameId(), id);
  game::MainMode().Command(game::kCommandUndo);
  EXPECT_TRUE(Same(game::Main().game.Record, saved)) << "nothing to undo";
  ClickTile();
  ClickTile();

  const game::GameInfo row = Row(id);
  EXPECT_EQ(row.steps, 5);
  EXPECT_EQ(row.moves, 5);
  EXPECT_FALSE(row.assists & static_cast<unsigned>(game::Assist::Undo)) << "an undo of nothing is no help";
  const auto replay = game::CurrentHistory()->LoadReplay(id);
  ASSERT_TRUE(replay.has_value());
  EXPECT_EQ(std::count_if(replay->moves.begin(), replay->moves.end(), [](const game::ReplayMove& m) { return m.undo; }),
            0);
  const game::ReplayOutcome outcome = game::PlayReplay(*replay);
  EXPECT_TRUE(outcome.sound) << outcome.fault;
  EXPECT_TRUE(Same(outcome.states.back(), game::Main().game.Record));
  // Watching it opens the viewer (no "damaged" message), and its export reads back.
  EXPECT_TRUE(game::WatchReplay(*replay));
  EXPECT_NO_THROW((void)game::ReadReplay(game::WriteReplay(*replay), "replay.txt"));
}

// The history's replay of a row is checked against the recorder's log at
// every end of the row: a step written past the log (a second account of the
// game) is logged with the game and the step where they part.
TEST_F(RecordingTest, ARowThatPartsFromTheLogIsLoggedAtItsEndWithItsStep) {
  ClickTile();
  ClickTile();
  const int64_t id = game::RecordedGameId();
  EXPECT_EQ(game::CheckRecordedGame(), "") << "the row agrees after every step";
  EXPECT_EQ(game::RecordedLog().Steps().size(), 2u);
  game::MainMode().Command(game::kCommandUndo);
  game::MainMode().Command(game::kCommandUndo);  // a second undo changes nothing
  EXPECT_EQ(game::RecordedLog().Steps().size(), 3u);
  EXPECT_EQ(game::CheckRecordedGame(), "");

  // A step the log never took: the stored game now goes one step further.
  game::GameRecord other = game::Main().game.Record;
  other.Score += 1;
  ASSERT_TRUE(game::CurrentHistory()->RecordUndo(id, other));
  core::CreateLog();  // the log is off in tests until made
  const std::string fault = game::CheckRecordedGame();
  EXPECT_NE(fault.find("game " + std::to_string(id)), std::string::npos) << fault;
  EXPECT_NE(fault.find("step 4"), std::string::npos) << fault;
  game::RecordLeave(game::Main().game);
  EXPECT_NE(dir_.Read("Log.txt").find("History: " + fault), std::string::npos) << "told in the log at the row's end";
  EXPECT_EQ(Row(id).how, game::EndHow::Left) << "the row itself is left as it is";
}

// A resumed game's log continues the stored one: the whole game is checked.
TEST_F(RecordingTest, AResumedGamesLogHoldsItsStoredStepsToo) {
  for (int i = 0; i < 3; ++i) ClickTile();
  game::MainMode().Command(game::kCommandUndo);
  ASSERT_TRUE(game::SaveGameInProgress());
  game::RecordLeave(game::Main().game);
  ResumeInTheNextRun();
  ClickTile();
  EXPECT_EQ(game::RecordedLog().Steps().size(), 5u);
  EXPECT_EQ(game::RecordedLog().Offset(), 0u);
  EXPECT_EQ(game::CheckRecordedGame(), "");
}

// The end of the program closes the history: its log and index files go.
TEST_F(RecordingTest, ClosingTheHistoryLeavesOnlyTheDatabase) {
  ClickTile();
  ClickTile();
  const int64_t id = game::RecordedGameId();
  EXPECT_TRUE(dir_.Exists("history.sqlite-wal"));
  game::RecordLeave(game::Main().game);
  game::CloseHistory();
  EXPECT_EQ(game::CurrentHistory(), nullptr);
  ClickTile();  // after the close: nothing recorded, nothing breaks
  for (const char* left : {"history.sqlite-wal", "history.sqlite-shm", "history.sqlite-journal"})
    EXPECT_FALSE(dir_.Exists(left)) << left;
  const auto history = game::History::OpenExisting("history.sqlite");
  ASSERT_TRUE(history);
  EXPECT_EQ(history->FindGame(id)->moves, 2);
  EXPECT_EQ(history->FindGame(id)->how, game::EndHow::Left);
}

TEST_F(RecordingTest, BoardsAndTheDailyBoardAreRecordedWithTheirKind) {
  game::SetHistoryToday(20261217);
  game::MainMode().Carry(game::DailyBoardRequest(game::HistoryToday()));
  ClickTile();
  game::GameInfo row = Row(game::RecordedGameId());
  EXPECT_EQ(row.kind, game::GameKind::Daily);
  EXPECT_EQ(row.dailyDate, 20261217);
  ASSERT_TRUE(row.seed.has_value());
  EXPECT_EQ(*row.seed, game::DailySeedOfDate(20261217));
  QueueKeyYes();
  ASSERT_TRUE(game::StartBoard(777, game::GameKind::Board));
  ClickTile();

  row = Row(game::RecordedGameId());
  EXPECT_EQ(row.kind, game::GameKind::Board);
  EXPECT_EQ(row.seed, std::optional<uint32_t>(777));
  game::SetHistoryToday(0);
}

TEST_F(RecordingTest, AHistoryThatCannotBeKeptIsToldOnceAndPlayGoesOn) {
  game::ResetMain();
  // A player folder whose history file's folder is a file: no history can be made there.
  dir_.Write("blocked", "");
  platform::SetPlayerFolder((dir_.Path() / "blocked" / "player").string());
  game::OpenHistory();
  platform::SetPlayerFolder("");
  EXPECT_EQ(game::CurrentHistory(), nullptr);
  core::SetDispatch(false);
  screens::SwitchToMode(game::MainMode());
  core::SetDispatch(true);
  Send(platform::kWmKeyDown, platform::kVkReturn, 1);
  Send(platform::kWmChar, 13, 1);
  core::SetDispatch(false);
  game::MainMode().Idle();
  game::MainMode().Idle();
  core::SetDispatch(true);
  EXPECT_EQ(g_titles, std::vector<std::string>{"HISTORY"});
  ClickTile();
  EXPECT_EQ(game::Main().game.Record.MovesMade, 1) << "play goes on without a history";
}

}  // namespace
