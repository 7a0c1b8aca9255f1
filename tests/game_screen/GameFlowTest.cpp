// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen with its dialogs: the "LAST GAME" question, the hiscores
// and options commands, and the end of a game into the name entry and the
// table or the "GAME OVER" box.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/Random.h"
#include "core/Timing.h"
#include "game/BoardCode.h"
#include "game/ChallengeCode.h"
#include "game/EndOfGame.h"
#include "game/Engine.h"
#include "game/FileNotices.h"
#include "game/History.h"
#include "game/MainAssist.h"
#include "game/Recorder.h"
#include "game/UHelp.h"
#include "game/UMain.h"
#include "layers/LayerVars.h"
#include "platform/Files.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/game_screen/MessagesSeen.h"
#include "tests/rules/BoardTestSupport.h"

namespace {

using game::GameRecord;

platform::Surface FlowPicture(std::string_view name) {
  if (name == "modes\\Main\\Image") return screentest::Solid(800, 600, 0x0841);
  if (name.rfind("modes\\main\\", 0) == 0 || name.rfind("modes\\Main\\", 0) == 0)
    return screentest::Solid(48, 48, 0x1000);
  return dialogtest::DialogPicture(name);
}

using gamescreentest::g_messages;
using gamescreentest::NoteMessage;

class GameFlowTest : public screentest::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    screentest::FakeStep() = 20;  // transitions in a dozen frames
    dialogtest::WriteDialogFiles(dir_);
    dir_.Write("modes/Main/buttons.inf",
               "4\r\n20 100 150 30 113 0\r\n20 140 150 30 115 0\r\n20 180 150 30 116 0\r\n"
               "20 220 150 30 27 0\r\n");
    dialogtest::ResetDialogs();
    core::Generator().SetState(12345);
    g_messages.clear();
    core::PumpHooks hooks = core::InstalledPumpHooks();
    hooks.endOfPass = &NoteMessage;
    core::SetPumpHooks(hooks);
    screens::SwitchToMode(game::MainMode());
    core::SetDispatch(true);
  }
  layers::PictureLoader StandInPictures() const override { return &FlowPicture; }
  void ClickButton(const screens::tmode& m, int n) {
    const screens::tbutton& b = m.Button(n);
    const int x = m.X + b.X + b.Width / 2, y = m.Y + b.Y + b.Height / 2;
    SendMove(x, y);
    SendClick(x, y);
  }
  void QueueKey(uint32_t vk, int character = -1) {
    Send(platform::kWmKeyDown, vk, 1);
    if (character >= 0) Send(platform::kWmChar, static_cast<uint32_t>(character), 1);
  }
  // An idle tick of the main screen, as the pump gives it.
  static void IdleTick() {
    core::SetDispatch(false);
    game::MainMode().Idle();
    core::SetDispatch(true);
  }
  // A saved game that differs from the one on the board.
  GameRecord SaveOtherGame() {
    GameRecord saved = game::Main().game.Record;
    saved.MovesMade = 7;
    saved.Score = 321;
    dir_.Write("inf/game.inf", std::string(reinterpret_cast<const char*>(&saved), sizeof saved));
    return saved;
  }
  static bool Same(const GameRecord& a, const GameRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

  testsupport::TempDir dir_;
};

TEST_F(GameFlowTest, TheLastGameQuestionComesOnceAndTheFileGoesWhateverTheAnswer) {
  struct Case {
    const char* what;
    int button;  // 2 yes, 3 no, 0 the Escape key
    bool loads;
  };
  const Case cases[] = {{"yes", 2, true}, {"no", 3, false}, {"Escape", 0, true}};
  screens::MessageMode().Load();
  for (const Case& c : cases) {
    game::ResetMain();
    core::SetDispatch(false);  // as at start-up: no idle tick while the screen enters
    screens::SwitchToMode(game::MainMode());
    core::SetDispatch(true);
    const GameRecord generated = game::Main().game.Record;
    const GameRecord saved = SaveOtherGame();
    g_messages.clear();
    if (c.button != 0)
      ClickButton(screens::MessageMode(), c.button);
    else
      QueueKey(0x1B, 27);
    IdleTick();
    ASSERT_EQ(g_messages.size(), 1u) << c.what;
    const auto& texts = g_messages[0];
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "LAST GAME");
    EXPECT_EQ(texts[1].text, "Do you want to load");
    EXPECT_EQ(texts[2].text, "your last game?");
    EXPECT_TRUE(Same(game::Main().game.Record, c.loads ? saved : generated)) << c.what;
    // "No" deletes the saved game; a resumed one stays on disk as the game in progress.
    if (c.loads)
      EXPECT_EQ(dir_.Read("inf/game.inf"), std::string(reinterpret_cast<const char*>(&saved), sizeof saved));
    else
      EXPECT_FALSE(dir_.Exists("inf/game.inf")) << c.what;
    EXPECT_EQ(screens::CurrentMode(), &game::MainMode());
    IdleTick();
    EXPECT_EQ(g_messages.size(), 1u) << c.what << ": asked once";
  }
}

// "Yes" never takes the saved game off the disk: it is there while the
// question is open, stays when writing it again fails, and is the resumed
// game byte for byte afterwards.
TEST_F(GameFlowTest, AResumedGameStaysOnDiskEvenWhenItCannotBeWrittenAgain) {
  struct Case {
    const char* what;
    bool writeFails;  // the save's temporary name is taken by a folder
  };
  const Case cases[] = {{"written again", false}, {"the write fails", true}};
  screens::MessageMode().Load();
  const std::filesystem::path blocker = dir_.Path() / ("inf/game.inf.new-" + std::to_string(::getpid()));
  for (const Case& c : cases) {
    game::ResetMain();
    core::SetDispatch(false);
    screens::SwitchToMode(game::MainMode());
    core::SetDispatch(true);
    const GameRecord saved = SaveOtherGame();
    const std::string bytes(reinterpret_cast<const char*>(&saved), sizeof saved);
    if (c.writeFails) std::filesystem::create_directories(blocker);
    ClickButton(screens::MessageMode(), 2);               // yes
    if (c.writeFails) QueueKey(platform::kVkReturn, 13);  // acknowledges the message about the folder
    IdleTick();
    std::filesystem::remove(blocker);
    ASSERT_TRUE(Same(game::Main().game.Record, saved)) << c.what;
    ASSERT_TRUE(dir_.Exists("inf/game.inf")) << c.what;
    EXPECT_EQ(dir_.Read("inf/game.inf"), bytes) << c.what;
    // The next finished move replaces it with the game one move on.
    game::MainMode().Command(game::kCommandUndo);
    EXPECT_EQ(dir_.Read("inf/game.inf"), bytes) << c.what << ": undo right after the resume keeps it";
  }
}

// The window closed (or SIGTERM) while "LAST GAME" is asked: the game on the
// board is the one generated at start-up, the saved game stays for the next start.
TEST_F(GameFlowTest, AnEndWhileTheQuestionIsOpenKeepsTheSavedGame) {
  screens::MessageMode().Load();
  game::ResetMain();
  core::SetDispatch(false);
  screens::SwitchToMode(game::MainMode());
  core::SetDispatch(true);
  const GameRecord saved = SaveOtherGame();
  Send(platform::kWmDestroy, 0);  // arrives inside the question's own pump
  EXPECT_THROW(IdleTick(), core::ProgramExit);
  EXPECT_TRUE(game::Main().savedGame.offering) << "the end came while the question was open";
  EXPECT_EQ(dir_.Read("inf/game.inf"), std::string(reinterpret_cast<const char*>(&saved), sizeof saved));
}

// Temporary files of saves that a kill cut short go at the next start; the
// running copy's own name, folders and other names stay.
TEST_F(GameFlowTest, TemporaryFilesOfAKilledSaveGoAtTheNextStart) {
  struct Entry {
    std::string name;
    bool folder;
    bool stays;
  };
  const std::string own = std::to_string(::getpid());
  const Entry entries[] = {
      {"inf/game.inf.new-4242", false, false}, {"inf/Options.inf.new-7", false, false},
      {"inf/game.inf.new-" + own, true, true}, {"inf/game.inf.new-99", true, true},
      {"inf/notes.new-draft", false, true},    {"inf/game.inf.new-", false, true},
      {"inf/scores.inf", false, true},
  };
  game::ResetMain();
  core::SetDispatch(false);
  screens::SwitchToMode(game::MainMode());
  core::SetDispatch(true);
  for (const Entry& e : entries) {
    if (e.folder)
      std::filesystem::create_directories(dir_.Path() / e.name);
    else
      dir_.Write(e.name, "partial");
  }
  IdleTick();  // no saved game: nothing is asked, the folder is still looked over
  for (const Entry& e : entries) EXPECT_EQ(std::filesystem::exists(dir_.Path() / e.name), e.stays) << e.name;
  EXPECT_TRUE(g_messages.empty());
}

TEST_F(GameFlowTest, CommandsTwoAndThreeShowTheHiscoresAndTheOptions) {
  screens::HiscoresMode().Load();
  screens::OptionsMode().Load();
  ClickButton(screens::HiscoresMode(), 1);
  game::MainMode().Command(game::kCommandHiscores);
  EXPECT_EQ(screens::CurrentMode(), &game::MainMode());
  EXPECT_EQ(screens::Modes().PreviousMode, &screens::HiscoresMode());
  ClickButton(screens::OptionsMode(), 4);  // louder
  ClickButton(screens::OptionsMode(), 2);  // OK
  game::MainMode().Command(game::kCommandOptions);
  EXPECT_EQ(screens::Modes().PreviousMode, &screens::OptionsMode());
  EXPECT_EQ(dir_.Read("inf/Options.inf"), std::string("\1\0\0\0\7\0\0\0", 8));
}

TEST_F(GameFlowTest, AScoreEqualToTheTenthEntryEndsWithGameOver) {
  screens::MessageMode().Load();
  ClickButton(screens::MessageMode(), 1);
  game::Game ended;
  ended.Record.Score = 50;
  game::RunEndOfGame(ended);
  ASSERT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(g_messages[0][0].text, "GAME OVER");
  EXPECT_EQ(g_messages[0][1].text, "You have got 50 scores");
  EXPECT_EQ(screens::Hiscores(), screens::DefaultHiscores());
  EXPECT_FALSE(dir_.Exists("inf/scores.inf"));
  EXPECT_EQ(screens::CurrentMode(), &game::MainMode());
}

TEST_F(GameFlowTest, AGoodScoreAsksForANameEntersItAndShowsTheTable) {
  screens::NewNameMode().Load();
  screens::HiscoresMode().Load();
  dir_.Write("inf/scores.inf", std::string(400, '\0') + "tail");
  screens::Hiscores() = screens::DefaultHiscores();
  QueueKey(8, 8);
  for (char c : std::string("Ann")) QueueKey(static_cast<uint32_t>(std::toupper(c)), c);
  ClickButton(screens::NewNameMode(), 1);
  ClickButton(screens::HiscoresMode(), 1);
  game::Game ended;
  ended.Record.Score = 1200;
  game::RunEndOfGame(ended);
  EXPECT_EQ(screens::HiscorePlace(), 3);
  EXPECT_EQ(screens::NewNameMode().Texts()[1].text, "and gain 3 place!");
  EXPECT_EQ(screens::Modes().PreviousMode, &screens::HiscoresMode()) << "the table was shown last";
  EXPECT_EQ(screens::Hiscores()[2].Name(), "Ann");
  EXPECT_EQ(screens::Hiscores()[2].Score(), 1200);
  EXPECT_EQ(screens::Hiscores()[3].Name(), "Brenquo");
  EXPECT_EQ(screens::Hiscores()[9].Name(), "Abrach");
  EXPECT_EQ(screens::HiscoresMode().Texts()[6].colour, 0xC02020u);
  const std::string file = dir_.Read("inf/scores.inf");
  ASSERT_EQ(file.size(), 404u);
  EXPECT_EQ(file.substr(80, 4), std::string("\3Ann", 4));
  EXPECT_EQ(file.substr(400), "tail");
}

TEST_F(GameFlowTest, AnEndedGameIsProvedByItsStepsAndItsLastMove) {
  game::UseHistory(game::History::Open(game::History::kFileName));
  ASSERT_TRUE(game::CurrentHistory());
  // A greedy game with an undo now and then, recorded as the screen records it:
  // the last move is not in the history yet when the game ends.
  game::Game g;
  core::RandomGenerator random;
  game::NewGameFromSeed(g, 777, random);
  game::RecordNewGame(g, 777u, game::GameKind::Board);
  for (int m = 0; g.GameActive; ++m) {
    const game::EngineMove move = game::GreedyPlayerMove(game::SeenByPlayer(g.Record), static_cast<uint64_t>(m));
    ASSERT_TRUE(game::MakeMove(g, move.x, move.y, random));
    if (!g.GameActive) break;
    game::RecordMove(move.x, move.y, g);
    if (m % 9 == 4) {
      ASSERT_TRUE(game::Undo(g));
      game::RecordUndo(g);
    }
  }
  const std::string code = game::ProofOfEndedGame(g);
  ASSERT_FALSE(code.empty());
  const core::ReadResult<game::Replay> proved = game::ReadChallengeCode(code);
  ASSERT_TRUE(proved) << proved.error().reason;
  EXPECT_EQ(proved->score, g.Record.Score);
  EXPECT_EQ(game::ScoreProvedBy(code), g.Record.Score);
  // A game the history does not hold whole has no proof.
  game::Game other = g;
  other.UndoRecord.Score += 1;
  EXPECT_EQ(game::ProofOfEndedGame(other), "");
  game::UseHistory(nullptr);
  EXPECT_EQ(game::ProofOfEndedGame(g), "");
}

TEST_F(GameFlowTest, LeavingWritesTheSavedGameWholeOrKeepsTheOldOne) {
  game::Main().game.Record.MovesMade = 2;
  dir_.Write("inf/game.inf", "old");
  const std::string temporary = "inf/game.inf.new-" + std::to_string(::getpid());
  std::filesystem::create_directories(dir_.Path() / temporary);
  EXPECT_FALSE(game::SaveGameInProgress());
  EXPECT_EQ(dir_.Read("inf/game.inf"), "old");
  std::filesystem::remove(dir_.Path() / temporary);
  EXPECT_TRUE(game::SaveGameInProgress());
  EXPECT_EQ(dir_.Read("inf/game.inf").size(), 340u);
}

// The game in progress is on disk after every finished move, so a kill loses
// at most the move in flight; undo follows it; an ended game is never offered.
TEST_F(GameFlowTest, EveryFinishedMoveIsOnDiskAndAnEndedGameIsNot) {
  screens::MessageMode().Load();
  game::Game& g = game::Main().game;
  auto onDisk = [&] { return dir_.Exists("inf/game.inf") ? dir_.Read("inf/game.inf") : std::string("(none)"); };
  auto bytes = [](const GameRecord& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); };
  auto clickTile = [&](bool drain = true) {
    for (int x = 1; x <= 6; ++x)
      for (int y = 1; y <= 6; ++y)
        if (game::CellAt(g.Record, x, y) != 0) {
          const int px = game::kBoardLeft + game::kCellSize * x + 24, py = game::kBoardTop + game::kCellSize * y + 24;
          SendMove(px, py);
          SendClick(px, py);
          if (drain) Drain();
          return;
        }
  };
  clickTile();
  ASSERT_EQ(g.Record.MovesMade, 1);
  EXPECT_EQ(onDisk(), bytes(g.Record)) << "after the first move";
  clickTile();
  EXPECT_EQ(onDisk(), bytes(g.Record)) << "after the second move";
  game::MainMode().Command(game::kCommandUndo);
  ASSERT_EQ(g.Record.MovesMade, 1);
  EXPECT_EQ(onDisk(), bytes(g.Record)) << "after undo";

  // A move that ends the game: the file goes before the "GAME OVER" box shows.
  g.Record = game::testing::HopelessBoard();
  g.UndoRecord = g.Record;
  game::MainMode().Redraw(core::Scene::Recompose);
  clickTile(false);
  ClickButton(screens::MessageMode(), 1);  // acknowledges the box when it comes
  Drain();
  EXPECT_FALSE(g.GameActive);
  EXPECT_EQ(onDisk(), "(none)");
}

// A close that comes before the saved game was offered (a kill while the
// screen comes up) keeps that saved game for the next start.
TEST_F(GameFlowTest, AnEndBeforeTheOfferKeepsTheSavedGame) {
  game::ResetMain();
  core::SetDispatch(false);
  screens::SwitchToMode(game::MainMode());
  const GameRecord saved = SaveOtherGame();
  Send(platform::kWmDestroy, 0);
  EXPECT_THROW(Drain(), core::ProgramExit);
  EXPECT_EQ(dir_.Read("inf/game.inf"), std::string(reinterpret_cast<const char*>(&saved), sizeof saved));
}

// New game asks first when the game has moves to lose; Y, N and Escape answer.
TEST_F(GameFlowTest, NewGameAsksOnlyWhenThereIsAGameToLose) {
  screens::MessageMode().Load();
  game::Game& g = game::Main().game;
  struct Case {
    const char* what;
    int32_t moves;
    bool active;
    uint32_t answerKey;  // 0: no question expected
    bool newGame;
  };
  const Case cases[] = {
      {"moves made, N", 3, true, 'N', false}, {"moves made, Escape", 3, true, 0x1B, false},
      {"moves made, Y", 3, true, 'Y', true},  {"no moves", 0, true, 0, true},
      {"an ended game", 9, false, 0, true},
  };
  for (const Case& c : cases) {
    g.Record.MovesMade = c.moves;
    g.GameActive = c.active;
    g_messages.clear();
    if (c.answerKey != 0) QueueKey(c.answerKey, c.answerKey == 0x1B ? 27 : std::tolower(static_cast<int>(c.answerKey)));
    game::MainMode().Command(game::kCommandNewGame);
    EXPECT_EQ(g.Record.MovesMade == 0 && g.GameActive, c.newGame) << c.what;
    ASSERT_EQ(g_messages.size(), c.answerKey != 0 ? 1u : 0u) << c.what;
    if (c.answerKey != 0) {
      const auto& texts = g_messages[0];
      ASSERT_EQ(texts.size(), 3u);
      EXPECT_EQ(texts[1].text, "Start a new game?");
      EXPECT_EQ(texts[2].text, "The current game will be lost.");
    }
    EXPECT_EQ(screens::CurrentMode(), &game::MainMode()) << c.what;
  }
}

// Leaving with a game that cannot be saved asks; only Yes loses it.
TEST_F(GameFlowTest, LeavingAGameThatCannotBeSavedAsksFirst) {
  screens::MessageMode().Load();  // the loading screen loads every dialog first
  game::Main().game.Record.MovesMade = 2;
  dir_.Write("inf/game.inf", "old");
  std::filesystem::create_directories(dir_.Path() / ("inf/game.inf.new-" + std::to_string(::getpid())));
  for (const auto& [vk, character] :
       {std::pair{uint32_t{'N'}, int{'n'}}, std::pair{uint32_t{platform::kVkEscape}, 27}}) {
    QueueKey(vk, character);
    core::SetDispatch(false);  // inside the command
    game::MainMode().Command(game::kCommandLeave);
    EXPECT_EQ(screens::CurrentMode(), &game::MainMode()) << "No and Escape stay";
    ASSERT_FALSE(g_messages.empty());
    EXPECT_EQ(g_messages.back()[0].text, "NOT SAVED");
  }
  EXPECT_EQ(dir_.Read("inf/game.inf"), "old");
  QueueKey('Y', 'y');
  core::SetDispatch(false);
  EXPECT_THROW(game::MainMode().Command(game::kCommandLeave), core::ProgramExit) << "Yes leaves";
  EXPECT_EQ(dir_.Read("inf/game.inf"), "old");
}

}  // namespace

namespace {

// A save that fails is told once, naming the folder and what to do; the next
// failures say nothing while the mark stays, and only a failure after a save
// that worked is told again.
TEST_F(GameFlowTest, AFailedSaveIsToldOnceAndAgainOnlyAfterSavesWorked) {
  screens::MessageMode().Load();
  IdleTick();  // the saved game looked at (there is none)
  game::Main().game.Record.MovesMade = 2;
  const std::filesystem::path blocked = dir_.Path() / ("inf/game.inf.new-" + std::to_string(::getpid()));
  std::filesystem::create_directories(blocked);
  g_messages.clear();
  EXPECT_FALSE(game::SaveGameInProgress());
  QueueKey(platform::kVkReturn, 13);
  IdleTick();
  ASSERT_EQ(g_messages.size(), 1u);
  ASSERT_EQ(g_messages[0].size(), 3u);
  EXPECT_EQ(g_messages[0][0].text, "NOT SAVED");
  EXPECT_EQ(g_messages[0][1].text, (dir_.Path() / "inf").string());
  EXPECT_EQ(g_messages[0][2].text, "Free some space or make it writable.");
  EXPECT_EQ(screens::CurrentMode(), &game::MainMode()) << "play goes on";
  EXPECT_TRUE(platform::PlayerWriteState().failing) << "the mark stays";

  EXPECT_FALSE(game::SaveGameInProgress());
  IdleTick();
  EXPECT_EQ(g_messages.size(), 1u) << "not told again for every move";
  EXPECT_FALSE(game::TellFileNotices()) << "the mark was already up";

  std::filesystem::remove(blocked);
  EXPECT_TRUE(game::SaveGameInProgress());
  EXPECT_TRUE(game::TellFileNotices()) << "the mark goes";
  EXPECT_FALSE(platform::PlayerWriteState().failing);
  EXPECT_EQ(g_messages.size(), 1u);

  std::filesystem::create_directories(blocked);
  g_messages.clear();
  EXPECT_FALSE(game::SaveGameInProgress());
  QueueKey(platform::kVkReturn, 13);
  IdleTick();
  EXPECT_EQ(g_messages.size(), 1u) << "failing again after working is told again";
}

// The files that came along into a new folder are told once, with the folder.
TEST_F(GameFlowTest, TheNewFolderOfThePlayersFilesIsToldOnce) {
  screens::MessageMode().Load();
  IdleTick();
  game::NoteFilesMoved("/srv/players/ann/brimov-zorvex");
  g_messages.clear();
  QueueKey(platform::kVkReturn, 13);
  IdleTick();
  ASSERT_EQ(g_messages.size(), 1u);
  ASSERT_EQ(g_messages[0].size(), 3u);
  EXPECT_EQ(g_messages[0][0].text, "NEW FOLDER");
  EXPECT_EQ(g_messages[0][1].text, "Your files now live in");
  EXPECT_EQ(g_messages[0][2].text, "/srv/players/ann/brimov-zorvex");
  IdleTick();
  EXPECT_EQ(g_messages.size(), 1u);
}

TEST(FolderForLine, HomeBecomesTildeAndALongFolderKeepsItsEnd) {
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  ::setenv("HOME", "/home/ann", 1);
  const auto tenPixelsEach = [](std::string_view text) { return static_cast<int>(text.size()) * 10; };
  struct Case {
    const char* folder;
    int width;
    const char* shown;
  };
  const Case cases[] = {
      {"/home/ann/.local/share/bz", 400, "~/.local/share/bz"},
      {"/home/ann", 400, "~"},
      {"/home/anna/games", 400, "/home/anna/games"},  // another user's home
      {"/home/ann/.local/share/bz", 100, "...hare/bz"},
      {"/srv/\xd0\xbf\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0", 400, "/srv/?????"},  // letters the fonts lack
      {"/srv", 20, "..."},
  };
  for (const Case& c : cases) EXPECT_EQ(game::FolderForLine(c.folder, c.width, tenPixelsEach), c.shown) << c.folder;
  if (oldHome)
    ::setenv("HOME", savedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
}

// An idle main screen rests until what it shows next would change, or its
// timers are due, and never longer than the pump's longest rest.
TEST_F(GameFlowTest, AnIdleMainScreenRestsUntilItsNextChange) {
  IdleTick();            // the saved game looked at
  game::NoteHelpSeen();  // no reminder blinking under the board
  screentest::FakeStep() = 0;
  game::MainState& s = game::Main();
  const int32_t now = core::GetTimeMs();
  game::MainMode().Redraw(core::Scene::Reuse);
  s.assist.lastInput = now;
  EXPECT_EQ(core::QuietRestMs(), core::kLongestRestMs) << "the demo a minute away";
  s.assist.lastInput = now - (game::kDemoAfterMs - 40);
  EXPECT_EQ(core::QuietRestMs(), 40) << "the demo's start";
  s.assist.lastInput = now;
  s.assist.hint = {3, 3};
  s.assist.hintStart = now;
  game::MainMode().Redraw(core::Scene::Reuse);
  EXPECT_EQ(core::QuietRestMs(), 130) << "the hint's flash turns at 125 ms, seen on the next frame";
  s.assist.hintStart = now - 5000;  // shown, not yet drawn away
  EXPECT_GT(core::QuietRestMs(), 0);
  EXPECT_LE(core::QuietRestMs(), core::kFrameIntervalMs + 1) << "a change not drawn yet is due at the next frame";
}

}  // namespace
