// SPDX-License-Identifier: GPL-3.0-or-later
// What the main screen tells and shows the player: an undo that cannot act
// says why under the board, New game and Undo during a replay go back to the
// player's game first, the web buttons without a browser show the address,
// the board's code under the counters, moves without animation, arrivals
// apart from removals, and the selection's outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Random.h"
#include "display/DirectText.h"
#include "display/UColors.h"
#include "game/BoardCode.h"
#include "game/Engine.h"
#include "game/MainNotices.h"
#include "game/Recorder.h"
#include "game/UMain.h"
#include "layers/LayerVars.h"
#include "platform/Desktop.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/game_screen/MessagesSeen.h"
#include "tests/replay_screens/ReplaySupport.h"

namespace {

using game::CellPos;
using game::GameRecord;

constexpr uint16_t kBackground = 0x0841;
constexpr uint16_t kRed = 0xF800;

// A tile shows 0x1000 + kind, an animation frame 0x2000 + 0x100 * kind; the burst is red.
platform::Surface FeedbackPicture(std::string_view name) {
  const std::string n(name);
  if (n == "modes\\Main\\Image") return screentest::Solid(800, 600, kBackground);
  if (n == "modes\\main\\block")
    return screentest::Solid(48, 48, static_cast<uint16_t>(0x1000 + std::atoi(layers::LayerVar(1).c_str())));
  if (n.rfind("modes\\main\\block", 0) == 0 && n.size() == 21)
    return screentest::Solid(48, 48, static_cast<uint16_t>(0x2000 + 0x100 * (n[16] - '0')));
  if (n == "modes\\main\\RedFigure") return screentest::Solid(48, 48, kRed);
  if (n.rfind("modes\\Main\\but", 0) == 0) return screentest::Solid(20, 20, 0x0300);
  return dialogtest::DialogPicture(name);
}

using gamescreentest::g_messages;
using gamescreentest::NoteMessage;

int CellX(int column) { return game::kBoardLeft + game::kCellSize * column; }
int CellY(int row) { return game::kBoardTop + game::kCellSize * row; }

class MainFeedbackTest : public screentest::ScreenFixture {
 protected:
  layers::PictureLoader StandInPictures() const override { return &FeedbackPicture; }
  void SetUp() override {
    ScreenFixture::SetUp();
    dialogtest::WriteDialogFiles(dir_);
    // New game F2, leave, web pages, undo Backspace, as the real screen binds them.
    dir_.Write("modes/Main/buttons.inf",
               "7\r\n20 100 150 30 113 0\r\n20 140 150 30 0 0\r\n20 180 150 30 0 0\r\n"
               "20 220 150 30 0 0\r\n20 300 60 30 0 0\r\n100 300 60 30 0 0\r\n20 260 150 30 8 0\r\n");
    dialogtest::ResetDialogs();
    screens::MessageMode().Load();
    core::Generator().SetState(12345);
    g_messages.clear();
    core::PumpHooks hooks = core::InstalledPumpHooks();
    hooks.endOfPass = &NoteMessage;
    core::SetPumpHooks(hooks);
    screens::SwitchToMode(game::MainMode());
    core::SetDispatch(true);
    game::Main().savedGame.offered = true;  // no saved game to offer
  }
  static game::Game& G() { return game::Main().game; }
  void Key(uint32_t vk, int character = -1) {
    Send(platform::kWmKeyDown, vk, 1);
    if (character >= 0) Send(platform::kWmChar, static_cast<uint32_t>(character), 1);
    Drain();
    core::PumpMessages();
  }
  void ClickAt(int x, int y) {
    SendMove(x, y);
    SendClick(x, y);
    Drain();
  }
  CellPos AnyTile() const {
    for (int x = 1; x <= 6; ++x)
      for (int y = 1; y <= 6; ++y)
        if (game::CellAt(G().Record, x, y) != 0) return {x, y};
    return {};
  }
  void ClickCell(CellPos c) { ClickAt(CellX(c.column) + 24, CellY(c.row) + 24); }
  static const char* PlaqueNow() { return game::MainMode().LookAt(screentest::FakeNow()).plaque; }
  static bool Same(const GameRecord& a, const GameRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

  testsupport::TempDir dir_;
};

// ---- Undo that cannot act -----------------------------------------------------------------

TEST_F(MainFeedbackTest, AnUndoThatCannotActSaysWhyUnderTheBoardForAWhile) {
  struct Case {
    const char* what;
    int movesFirst;  // moves made before
    int undosFirst;  // undos made before
    bool ended;
    const char* said;  // null: the undo acts
  };
  const Case cases[] = {
      {"a fresh game", 0, 0, false, game::kNoMoveToUndo},          {"after a move", 1, 0, false, nullptr},
      {"the first move undone", 1, 1, false, game::kNoMoveToUndo}, {"a second undo", 2, 1, false, game::kUndoOnlyOnce},
      {"an ended game", 1, 0, true, game::kEndedNoUndo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::StartNewGame(1234);
    game::ResetNotices();
    for (int i = 0; i < c.movesFirst; ++i) ClickCell(AnyTile());
    for (int i = 0; i < c.undosFirst; ++i) Key(0x08);
    if (c.ended) G().GameActive = false;
    const GameRecord before = G().Record;
    const int32_t pressed = screentest::FakeNow();
    Key(0x08);  // Backspace: undo
    const int32_t after = screentest::FakeNow();
    if (!c.said) {
      EXPECT_FALSE(Same(G().Record, before)) << "undone";
      EXPECT_EQ(game::NoticeAt(screentest::FakeNow()), nullptr);
      continue;
    }
    EXPECT_TRUE(Same(G().Record, before)) << "nothing changed";
    EXPECT_EQ(game::MainMode().ShownLook.plaque, c.said) << "drawn at once";
    ASSERT_LT(after - pressed, 1000);
    screentest::FakeNow() = pressed + game::kNoticeMs - 1;  // the notice came between pressed and after
    EXPECT_EQ(PlaqueNow(), c.said) << "still there";
    screentest::FakeNow() = after + game::kNoticeMs;
    EXPECT_NE(PlaqueNow(), c.said) << "gone after a while";
    game::MainMode().Idle();
    EXPECT_NE(game::MainMode().ShownLook.plaque, c.said) << "the idle tick takes it away";
  }
}

// ---- New game and Undo while a replay is watched ------------------------------------------

TEST_F(MainFeedbackTest, NewGameDuringAReplayGoesBackToThePlayersGameFirst) {
  struct Case {
    const char* what;
    bool withMove;  // the player's game has a move: New game asks first
    bool byButton;  // the New game button, else F2
    bool answerYes;
  };
  const Case cases[] = {
      {"F2, a game without moves: a new game at once", false, false, true},
      {"the button, a game with a move, answered no", true, true, false},
      {"F2, a game with a move, answered yes", true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::StartNewGame(4321);
    if (c.withMove) ClickCell(AnyTile());
    const GameRecord before = G().Record;
    ASSERT_TRUE(game::WatchReplay(replaytest::PlayedReplay(77, 6)));
    g_messages.clear();
    if (c.byButton) {
      SendMove(30, 110);
      SendClick(30, 110);
    }
    if (c.withMove) {  // the question's answer, after the command that asks it
      const int answer = c.answerYes ? 'Y' : 'N';
      Send(platform::kWmKeyDown, static_cast<uint32_t>(answer), 1);
      Send(platform::kWmChar, static_cast<uint32_t>(answer + 32), 1);
    }
    if (c.byButton)
      Drain();
    else
      game::MainMode().KeyPress(0x71, -1);  // F2, as the pump hands it over
    EXPECT_FALSE(game::Main().replay) << "the replay is closed";
    EXPECT_EQ(g_messages.size(), c.withMove ? 1u : 0u) << "asked only for a game with moves";
    EXPECT_EQ(Same(G().Record, before), c.withMove && !c.answerYes);
    if (c.answerYes) {
      EXPECT_EQ(G().Record.MovesMade, 0);
    }
  }
}

TEST_F(MainFeedbackTest, UndoDuringAReplayGoesBackAndTheNextUndoTakesTheMoveBack) {
  ClickCell(AnyTile());
  const GameRecord afterMove = G().Record, beforeMove = G().UndoRecord;
  ASSERT_TRUE(game::WatchReplay(replaytest::PlayedReplay(77, 6)));
  Key(0x08);
  EXPECT_FALSE(game::Main().replay);
  EXPECT_TRUE(Same(G().Record, afterMove)) << "the game is shown as it was, not changed unseen";
  EXPECT_EQ(game::MainMode().ShownLook.plaque, game::kReplayClosedForUndo);
  Key(0x08);
  EXPECT_TRUE(Same(G().Record, beforeMove));
}

// ---- Web pages without a browser ------------------------------------------------------------

TEST_F(MainFeedbackTest, TheWebButtonsWithoutABrowserShowTheAddress) {
  for (const bool browser : {true, false}) {
    SCOPED_TRACE(browser ? "a browser" : "no browser");
    host_->urlsOpen = browser;
    host_->openedUrls.clear();
    g_messages.clear();
    for (const int command : {game::kCommandPublisherPage, game::kCommandOtherGamePage}) {
      g_messages.clear();
      if (!browser) Send(platform::kWmKeyDown, 0x0D, 1);  // Enter acknowledges the box
      game::MainMode().Command(command);
      ASSERT_EQ(g_messages.size(), browser ? 0u : 1u) << command;
      for (const auto& texts : g_messages) {
        ASSERT_EQ(texts.size(), 3u);
        EXPECT_EQ(texts[0].text, game::kNoBrowserTitle);
        EXPECT_EQ(texts[2].text, game::ProjectPageUrl()) << "the address, to type in elsewhere";
      }
      EXPECT_EQ(screens::CurrentMode(), &game::MainMode()) << "the game goes on";
    }
    EXPECT_EQ(host_->openedUrls.size(), browser ? 2u : 0u);
  }
}

// An address too wide for the box's line is shown whole over both lines, parted after a '/'.
TEST(NoBrowserLinesTest, AnAddressTooWideIsPartedNeverCut) {
  const auto tenEach = [](std::string_view text) { return 10 * static_cast<int>(text.size()); };
  struct Case {
    std::string url;
    std::string first, second;  // first empty: the explanation, then the address
  };
  const Case cases[] = {
      {"file:///a", "", "file:///a"},
      {"https://x.y/zz/READ", "https://x.", "y/zz/READ"},  // no '/' leaves a rest that fits
      {"file:///u/READ.md", "file:///u/", "READ.md"},
      {"abcdefghijklmno", "abcdefghij", "klmno"},
  };
  for (const Case& c : cases) {
    const auto lines = game::NoBrowserLines(c.url, tenEach, 100);
    if (c.first.empty()) {
      EXPECT_EQ(lines[0], game::kNoBrowserLine) << c.url;
      EXPECT_EQ(lines[1], c.url);
      continue;
    }
    EXPECT_EQ(lines[0], c.first) << c.url;
    EXPECT_EQ(lines[1], c.second) << c.url;
    EXPECT_EQ(lines[0] + lines[1], c.url) << "nothing of the address is lost";
  }
}

// ---- The board's code ---------------------------------------------------------------------

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The caption under the counters: where the board has a code, it is drawn
// there (in the real font) and names it; a game without one shows none.
TEST_F(MainFeedbackTest, TheBoardsCodeIsShownUnderTheCounters) {
  ASSERT_GT(display::RegisterSmoothFont(ReadAll(std::string(ZORVEX_GAME_DIR) + "/Fonts/rfont2.fnt")), 0);
  auto captionInk = [this] {
    game::MainMode().Redraw(core::Scene::Recompose);
    int ink = 0;
    for (int y = 292; y < 316; ++y)
      for (int x = 606; x < 796; ++x) ink += Primary(x, y) != kBackground;
    return ink;
  };
  game::StartNewGame(0xC0FFEEu);
  EXPECT_EQ(game::RecordedSeed(), 0xC0FFEEu);
  EXPECT_EQ(game::BoardCodeCaption(game::RecordedSeed()), "Board " + game::BoardCodeFromSeed(0xC0FFEEu));
  EXPECT_GT(captionInk(), 100) << "the caption is drawn";

  // A saved game the history does not know has no code.
  GameRecord saved = G().Record;
  saved.MovesMade = 3;
  game::RecordResumed(saved);
  EXPECT_EQ(game::RecordedSeed(), std::nullopt);
  EXPECT_EQ(captionInk(), 0);

  // A replay names its own board on the plaque: the caption steps aside.
  game::StartNewGame(77);
  ASSERT_TRUE(game::WatchReplay(replaytest::PlayedReplay(78, 3)));
  EXPECT_EQ(captionInk(), 0);
}

// ---- Moves with and without animation ------------------------------------------------------

// What every frame of a move showed, cell by cell (the board's 8 x 8).
struct CellLook {
  bool red = false;      // the burst
  bool growing = false;  // a tile drawn smaller than its cell: its middle a tile, its edge the background
};
std::vector<std::array<CellLook, 64>> g_frames;
void NoteFrame() {
  display::ShowOnWindow();
  std::array<CellLook, 64> look{};
  const platform::Surface& p = display::Dx().PrimarySurface;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      const uint16_t middle = p.Row(CellY(y) + 24)[CellX(x) + 24], edge = p.Row(CellY(y) + 2)[CellX(x) + 24];
      look[static_cast<size_t>(8 * x + y)] = {middle == kRed, (middle & 0xF000) == 0x1000 && edge == kBackground};
    }
  g_frames.push_back(look);
}

// Two arrows pointing right in one row, one cell apart: moving the first
// makes them touch, so they burst, and new tiles arrive.
struct MatchMove {
  GameRecord record;
  CellPos moved;
};
MatchMove MatchingMove() {
  int right = 0;
  for (int k = 1; k <= game::kKinds; ++k)
    if (game::DirectionOf(k).dx == 1 && game::DirectionOf(k).dy == 0) right = k;
  GameRecord r = game::Main().game.Record;
  r.Board.fill(0);
  game::SetCell(r, 2, 3, right);
  game::SetCell(r, 4, 3, right);
  game::SetCell(r, 6, 6, right == 1 ? 2 : 1);
  r.NextTiles = {3, 4, 5};
  return {r, {2, 3}};
}

TEST_F(MainFeedbackTest, AMoveWithoutAnimationSlidesBurstsAndFlashesNothing) {
  core::PumpHooks hooks = core::InstalledPumpHooks();
  hooks.endOfPass = &NoteFrame;
  core::SetPumpHooks(hooks);
  for (const bool animated : {true, false}) {
    SCOPED_TRACE(animated ? "animated" : "still");
    screens::Options().AnimationOption = animated;
    const MatchMove m = MatchingMove();
    G().Record = m.record;
    G().GameActive = true;
    game::MainMode().Redraw(core::Scene::Recompose);
    SendMove(CellX(m.moved.column) + 24, CellY(m.moved.row) + 24);
    Drain();
    g_frames.clear();
    const int32_t start = screentest::FakeNow();
    const int frames = host_->framesPresented;
    SendClick(CellX(m.moved.column) + 24, CellY(m.moved.row) + 24);
    Drain();
    ASSERT_EQ(G().Record.MovesMade, m.record.MovesMade + 1);
    ASSERT_EQ(game::CellAt(G().Record, 3, 3), 0) << "the pair burst";
    bool sawRed = false, sawGrowing = false;
    for (const auto& frame : g_frames)
      for (const CellLook& cell : frame) sawRed |= cell.red, sawGrowing |= cell.growing;
    EXPECT_EQ(sawRed, animated) << "the burst";
    EXPECT_EQ(sawGrowing, animated) << "the arrivals grow";
    if (!animated) {
      EXPECT_LT(screentest::FakeNow() - start, 100) << "nothing waits";
      EXPECT_LE(host_->framesPresented - frames, 8) << "each step drawn once";
    } else {
      EXPECT_GT(screentest::FakeNow() - start, 400) << "the slide, the burst and the arrival take their time";
    }
    g_frames.clear();
  }
}

// Arriving tiles never burst: they grow in their cells, after the removal's burst is over.
TEST_F(MainFeedbackTest, ArrivingTilesGrowAfterTheBurstAndNeverFlashRed) {
  core::PumpHooks hooks = core::InstalledPumpHooks();
  hooks.endOfPass = &NoteFrame;
  core::SetPumpHooks(hooks);
  const MatchMove m = MatchingMove();
  G().Record = m.record;
  game::MainMode().Redraw(core::Scene::Recompose);
  g_frames.clear();
  ClickCell(m.moved);
  std::vector<int> arrivals;
  for (int x = 1; x <= 6; ++x)
    for (int y = 1; y <= 6; ++y)
      if (game::CellAt(m.record, x, y) == 0 && game::CellAt(G().Record, x, y) != 0 && !(x == 3 && y == 3))
        arrivals.push_back(8 * x + y);
  ASSERT_GE(arrivals.size(), 2u);
  size_t lastRed = 0, firstGrowing = g_frames.size();
  for (size_t f = 0; f < g_frames.size(); ++f)
    for (int c = 0; c < 64; ++c) {
      if (g_frames[f][static_cast<size_t>(c)].red) lastRed = f;
      if (g_frames[f][static_cast<size_t>(c)].growing) firstGrowing = std::min(firstGrowing, f);
    }
  for (const int c : arrivals) {
    bool grew = false;
    for (const auto& frame : g_frames) {
      EXPECT_FALSE(frame[static_cast<size_t>(c)].red) << "arrival at " << c / 8 << "," << c % 8;
      grew |= frame[static_cast<size_t>(c)].growing;
    }
    EXPECT_TRUE(grew) << "arrival at " << c / 8 << "," << c % 8;
  }
  EXPECT_GT(firstGrowing, lastRed) << "the arrivals begin once the burst is over";
}

TEST(ArrivalTest, ATileGrowsFromADotToItsCellCentred) {
  EXPECT_EQ(game::ArrivalSide(0), 8);
  EXPECT_EQ(game::ArrivalSide(game::kArrivalGrowMs / 2), 28);
  EXPECT_EQ(game::ArrivalSide(game::kArrivalGrowMs), 48);
  EXPECT_EQ(game::ArrivalSide(game::kArrivalGrowMs * 5), 48);
  for (int32_t t = 0; t <= game::kArrivalGrowMs; ++t) {
    EXPECT_EQ(game::ArrivalSide(t) % 2, 0) << t;
    EXPECT_LE(game::ArrivalSide(t), game::ArrivalSide(t + 1)) << t;
  }
}

// Without animation the hint's ring does not flash: it stays lit for its second.
TEST_F(MainFeedbackTest, WithoutAnimationTheHintRingStaysLitInsteadOfFlashing) {
  screentest::FakeStep() = 0;
  const game::EngineMove best = game::BestMove(game::SeenByPlayer(G().Record));
  const int left = CellX(best.x), top = CellY(best.y);
  for (const bool animated : {true, false}) {
    SCOPED_TRACE(animated ? "animated" : "still");
    screens::Options().AnimationOption = animated;
    game::MainMode().Redraw(core::Scene::Recompose);
    const uint16_t unlit = Primary(left, top);
    screentest::FakeNow() = animated ? 10000 : 20000;
    const int32_t start = screentest::FakeNow();
    Key('H');
    const uint16_t lit = Primary(left, top);
    ASSERT_NE(lit, unlit);
    struct Case {
      int32_t at;
      bool litAnimated, litStill;
    };
    for (const Case k :
         {Case{130, false, true}, Case{260, true, true}, Case{990, false, true}, Case{1030, false, false}}) {
      screentest::FakeNow() = start + k.at;
      game::MainMode().Idle();
      EXPECT_EQ(Primary(left, top) == lit, animated ? k.litAnimated : k.litStill) << k.at;
    }
  }
}

// ---- A reduced-motion desktop --------------------------------------------------------------

TEST_F(MainFeedbackTest, AReducedMotionDesktopStartsWithoutAnimationUnlessTheOptionsSayOtherwise) {
  struct Case {
    const char* what;
    const char* settings;  // gtk-3.0/settings.ini, or null
    const char* options;   // Inf/Options.inf, or null
    bool animation;
  };
  const Case cases[] = {
      {"no settings, no options", nullptr, nullptr, true},
      {"animations off, no options", "[Settings]\ngtk-enable-animations=false\n", nullptr, false},
      {"animations on, no options", "[Settings]\ngtk-enable-animations = true\n", nullptr, true},
      {"animations off, options say on", "[Settings]\ngtk-enable-animations=0\n", "\1\0\0\0\6\0\0\0", true},
  };
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", (dir_.Path() / "config").c_str(), 1);
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_.Path() / "config");
    std::filesystem::remove(dir_.Path() / "Inf" / "Options.inf");
    if (c.settings) dir_.Write("config/gtk-3.0/settings.ini", c.settings);
    if (c.options) dir_.Write("Inf/Options.inf", std::string(c.options, 8));
    screens::LoadOptions();
    EXPECT_EQ(screens::Options().AnimationOption, c.animation) << c.what;
  }
  if (old)
    ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

// ---- The selection's outline ---------------------------------------------------------------

// The keyboard's selection (and the mouse's) has a two-tone outline along
// its cell's edge: white outside, black inside, the tile within untouched.
TEST_F(MainFeedbackTest, TheSelectedCellHasAWhiteAndBlackOutline) {
  screens::Options().AnimationOption = false;
  Key(0x27);  // Right: the first tile
  const CellPos c{game::Main().SelectedColumn, game::Main().SelectedRow};
  ASSERT_NE(c, CellPos{});
  const uint16_t white = platform::PenToPixel(game::kSelectionOuter.Pen(), display::Layout());
  const uint16_t black = platform::PenToPixel(game::kSelectionInner.Pen(), display::Layout());
  const int left = CellX(c.column), top = CellY(c.row);
  const int kind = game::CellAt(G().Record, c.column, c.row);
  const auto tile = static_cast<uint16_t>(0x2000 + 0x100 * kind);  // its still frame
  struct Case {
    int dx, dy;
    uint16_t shown;
  };
  const Case cases[] = {{0, 0, white},  {1, 24, white}, {47, 30, white}, {20, 46, white}, {2, 2, black},
                        {3, 40, black}, {45, 9, black}, {30, 44, black}, {4, 24, tile},   {24, 24, tile}};
  for (const Case& k : cases) EXPECT_EQ(Primary(left + k.dx, top + k.dy), k.shown) << k.dx << "," << k.dy;
  EXPECT_NE(Primary(left - 1, top + 24), white) << "the neighbour's cell is left alone";
}

}  // namespace
