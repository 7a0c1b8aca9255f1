// SPDX-License-Identifier: GPL-3.0-or-later
// The engine as a coach on the main screen: taking over a replay's or the
// demo's board as a practice game (and what becomes of the player's own),
// the practice game's end outside the hiscores, the engine's race after a
// game kept in the history, and the hint's words on the line under the board.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "core/Random.h"
#include "game/BoardCode.h"
#include "game/Coach.h"
#include "game/EngineRace.h"
#include "game/HintWords.h"
#include "game/Recorder.h"
#include "game/TakeOver.h"
#include "game/UMain.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/game_screen/MessagesSeen.h"
#include "tests/rules/BoardTestSupport.h"

namespace {

using game::GameRecord;

platform::Surface CoachPicture(std::string_view name) {
  if (name == "modes\\Main\\Image") return screentest::Solid(800, 600, 0x0841);
  if (name.rfind("modes\\main\\", 0) == 0 || name.rfind("modes\\Main\\", 0) == 0)
    return screentest::Solid(48, 48, 0x1000);
  return dialogtest::DialogPicture(name);
}

using gamescreentest::g_messages;
using gamescreentest::NoteMessage;

bool Same(const GameRecord& a, const GameRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
std::string Bytes(const GameRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }

class CoachTest : public screentest::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    screentest::FakeStep() = 20;
    dialogtest::WriteDialogFiles(dir_);
    dir_.Write("modes/Main/buttons.inf", "1\r\n20 100 150 30 113 0\r\n");
    dialogtest::ResetDialogs();
    screens::MessageMode().Load();
    core::Generator().SetState(12345);
    g_messages.clear();
    core::PumpHooks hooks = core::InstalledPumpHooks();
    hooks.endOfPass = &NoteMessage;
    core::SetPumpHooks(hooks);
    game::ResetCoach();
    game::UseHistory(game::History::Open((dir_.Path() / "history.sqlite").string()));
    screens::SwitchToMode(game::MainMode());
    core::SetDispatch(true);
    IdleTick();  // the first idle tick: no saved game to offer
  }
  void TearDown() override {
    game::ResetCoach();
    ScreenFixture::TearDown();
  }
  layers::PictureLoader StandInPictures() const override { return &CoachPicture; }
  // A key as the window sends it: a key that types a character comes with it;
  // one that does not (the arrows) reaches the screen at the next idle pass.
  void Key(uint32_t vk, int character = -1) {
    Send(platform::kWmKeyDown, vk, 1);
    if (character >= 0) {
      Send(platform::kWmChar, static_cast<uint32_t>(character), 1);
    } else {
      Drain();
      core::PumpMessages();
    }
  }
  static void IdleTick() {
    core::SetDispatch(false);
    game::MainMode().Idle();
    core::SetDispatch(true);
  }
  // The first tile, column by column.
  static game::CellPos FirstTile(const GameRecord& r) {
    for (int x = 1; x <= 6; ++x)
      for (int y = 1; y <= 6; ++y)
        if (game::CellAt(r, x, y) != 0) return {x, y};
    return {};
  }
  // Moves the first tile of the player's game, as a click; then the keys
  // queued behind it (the answer to a box the move brings), then the pump.
  void ClickFirstTile(uint32_t thenKey = 0, int thenCharacter = -1) {
    const game::CellPos cell = FirstTile(game::Main().game.Record);
    const int px = game::kBoardLeft + game::kCellSize * cell.column + 24;
    const int py = game::kBoardTop + game::kCellSize * cell.row + 24;
    SendMove(px, py);
    SendClick(px, py);
    if (thenKey != 0) Key(thenKey, thenCharacter);
    Drain();
  }
  // A stored game of a few moves on seed, as a replay.
  static game::Replay PlayedReplay(uint32_t seed, int moves) {
    game::Replay replay = game::ReplayFromSeed(seed);
    core::RandomGenerator random(seed);
    game::Game g;
    game::NewGameFromSeed(g, seed, random);
    for (int i = 0; i < moves; ++i) {
      const game::CellPos cell = game::StepSelection(g.Record, {}, game::Arrow::kRight);
      replay.moves.push_back({cell.column, cell.row, false});
      game::MakeMove(g, cell.column, cell.row, random);
    }
    replay.score = g.Record.Score;
    return replay;
  }
  static game::History& Hist() { return *game::CurrentHistory(); }

  testsupport::TempDir dir_;
};

// T at a replay's step: "no" keeps everything; "yes" makes that very state the
// player's game, a practice game on disk, and the old game is abandoned.
TEST_F(CoachTest, TakingOverAReplayStepAsksFirstThenPlaysOnFromExactlyThatState) {
  ClickFirstTile();
  ClickFirstTile();  // the player's own game: two moves, a row in the history
  const int64_t ownRow = game::RecordedGameId();
  ASSERT_NE(ownRow, 0);
  const GameRecord own = game::Main().game.Record;
  const game::Replay replay = PlayedReplay(4711, 6);
  ASSERT_TRUE(game::WatchReplay(replay));
  Key(platform::kVkSpace, ' ');  // pause
  for (int i = 0; i < 4; ++i) Key(platform::kVkRight);
  Drain();
  const game::ReplayViewer& viewer = *game::Main().replay;
  ASSERT_EQ(viewer.shownStep, 4u);
  const GameRecord atStep = viewer.outcome.states[viewer.shownStep];
  EXPECT_EQ(game::TakeOverHint(viewer), "Paused: T plays on from this move, as practice");

  Key(game::kTakeOverKey, 't');
  Key('N', 'n');  // the answer to the question T brings
  Drain();
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0][1].text, "Start a new game?");
  EXPECT_TRUE(game::Main().replay.has_value()) << "no: the replay goes on";
  EXPECT_TRUE(Same(game::Main().game.Record, own));
  EXPECT_EQ(dir_.Read("inf/game.inf"), Bytes(own));

  Key(game::kTakeOverKey, 't');
  Key('Y', 'y');
  Drain();
  EXPECT_FALSE(game::Main().replay.has_value());
  const game::Game& g = game::Main().game;
  EXPECT_TRUE(Same(g.Record, atStep)) << "the very state, its generator too";
  EXPECT_TRUE(Same(g.UndoRecord, atStep));
  EXPECT_TRUE(g.GameActive);
  EXPECT_EQ(game::RecordedKind(), game::GameKind::Practice);
  EXPECT_FALSE(game::RecordedSeed().has_value());
  EXPECT_EQ(dir_.Read("inf/game.inf"), Bytes(atStep)) << "the practice game is the game in progress";
  EXPECT_EQ(Hist().FindGame(ownRow)->how, game::EndHow::Abandoned);

  // Played on, it gets the arrivals the replayed game would have had.
  ClickFirstTile();
  const game::CellPos first = FirstTile(atStep);
  game::Game expected;
  expected.Record = atStep;
  expected.GameActive = true;
  core::RandomGenerator random(0);
  game::MakeMove(expected, first.column, first.row, random);
  EXPECT_TRUE(Same(g.Record, expected.Record));
  const std::optional<game::GameInfo> row = Hist().FindGame(game::RecordedGameId());
  ASSERT_TRUE(row.has_value());
  EXPECT_EQ(row->kind, game::GameKind::Practice);
}

// A game without moves gives way at once; the step after the game's end cannot be taken.
TEST_F(CoachTest, AGameWithoutMovesGivesWayAndAnEndedStepIsNotTaken) {
  game::Replay replay = PlayedReplay(99, 3);
  ASSERT_TRUE(game::WatchReplay(replay));
  Key(platform::kVkSpace, ' ');
  Key(platform::kVkRight);
  Key(game::kTakeOverKey, 't');
  Drain();
  EXPECT_TRUE(g_messages.empty()) << "nothing to lose: no question";
  EXPECT_FALSE(game::Main().replay.has_value());
  EXPECT_EQ(game::Main().game.Record.MovesMade, 1);

  // A finished game's last state has nothing left to play.
  game::ReplayViewer ended;
  ended.outcome.states = {game::testing::HopelessBoard()};
  ended.outcome.active = {false};
  EXPECT_FALSE(game::TakeOverPoint(&ended, nullptr).has_value());
  EXPECT_EQ(game::TakeOverHint(ended), "");
}

// T during the demo: the demo's board at its move becomes the practice game.
TEST_F(CoachTest, TakingOverTheDemoPlaysOnFromTheDemosBoard) {
  game::MainMode().Carry(game::AssistAction{game::AssistAction::kStartDemo, {}});
  const game::CellPos cell = game::StepSelection(game::Main().demoCopy.Record, {}, game::Arrow::kRight);
  game::MainMode().Carry(game::AssistAction{game::AssistAction::kDemoMove, cell});
  ASSERT_TRUE(game::Main().demoShown);
  const GameRecord demo = game::Main().demoCopy.Record;
  ASSERT_GE(demo.MovesMade, 1);
  EXPECT_EQ(game::CoachLine(nullptr, game::Main().game, true, {}), game::kDemoTakeOverLine);
  game::MainMode().KeyPress(game::kTakeOverKey, 't');  // at once: the demo moves on at idle ticks
  EXPECT_FALSE(game::Main().demoShown);
  EXPECT_TRUE(g_messages.empty()) << "the player's game had no move";
  EXPECT_TRUE(Same(game::Main().game.Record, demo));
  EXPECT_EQ(game::RecordedKind(), game::GameKind::Practice);
  // Outside a replay and the demo, T is no key of the board.
  const GameRecord before = game::Main().game.Record;
  Key(game::kTakeOverKey, 't');
  Drain();
  EXPECT_TRUE(Same(game::Main().game.Record, before));
}

// A practice game ends in "GAME OVER", whatever its score, and the table stays.
TEST_F(CoachTest, APracticeGameNeverEntersTheHiscores) {
  screens::Hiscores() = screens::DefaultHiscores();
  Key(platform::kVkReturn, 13);
  game::Game ended;
  ended.Record.Score = 999999;
  game::RunEndOfGame(ended, true);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0][0].text, "GAME OVER");
  EXPECT_EQ(g_messages[0][2].text, game::kPracticeNotInHiscores);
  EXPECT_EQ(screens::Hiscores(), screens::DefaultHiscores());
  EXPECT_FALSE(dir_.Exists("inf/scores.inf"));
}

// The end of a game on a board code starts the engine's race; its score
// goes into the history with the game and onto the line under the board.
TEST_F(CoachTest, TheRaceAfterAGameIsKeptWithItInTheHistory) {
  constexpr uint32_t kSeed = 4711;
  game::StartNewGame(kSeed, game::GameKind::Board);
  ClickFirstTile();
  const int64_t row = game::RecordedGameId();
  ASSERT_NE(row, 0);
  game::Game& g = game::Main().game;
  g.Record = game::testing::HopelessBoard();
  g.UndoRecord = g.Record;
  ClickFirstTile(platform::kVkReturn, 13);  // the move ends the game; Enter acknowledges "GAME OVER"
  ASSERT_FALSE(g.GameActive);
  EXPECT_NE(game::RaceLine(), "") << "the race runs beside the end-of-game flow";
  game::FinishRaceForTests();
  IdleTick();
  const int32_t engine = *game::RaceEngine(kSeed, {game::kRaceBudgetMs, 0});
  EXPECT_EQ(game::RaceLine(), "The engine scored " + std::to_string(engine) + " on this board");
  EXPECT_EQ(game::CoachLine(nullptr, g, false, {}), game::RaceLine()) << "under the board, first for a whole turn";
  const std::optional<game::GameInfo> info = Hist().FindGame(row);
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->engineScore, engine);
  // The statistics list carries it.
  EXPECT_EQ(Hist().RecentGames(1).front().engineScore, engine);
}

// A game begun from a record (a practice game) has no board to race on.
TEST_F(CoachTest, AGameWithoutACodeGetsNoRace) {
  game::Game& g = game::Main().game;
  g.Record = game::testing::HopelessBoard();
  g.UndoRecord = g.Record;
  game::RecordNewGame(g, std::nullopt, game::GameKind::Practice);
  ClickFirstTile(platform::kVkReturn, 13);
  ASSERT_FALSE(g.GameActive);
  EXPECT_EQ(game::RaceLine(), "");
}

// H: the line under the board says why, from the rules, until the move.
TEST_F(CoachTest, TheHintSaysWhyOnTheLineUnderTheBoard) {
  Key('H', 'h');
  Drain();
  const game::CellPos hint = game::Main().assist.hint;
  ASSERT_NE(hint, game::CellPos{});
  const std::string line = game::CoachLine(nullptr, game::Main().game, false, hint);
  EXPECT_EQ(line, game::HintLine(game::Main().game.Record, hint.column, hint.row));
  EXPECT_EQ(line.rfind("Hint: ", 0), 0u) << line;
  EXPECT_NE(line.find("free cell"), std::string::npos) << line;
}

}  // namespace
