// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "core/Random.h"
#include "core/Ulog.h"
#include "display/UColors.h"
#include "game/UMain.h"
#include "layers/LayerVars.h"
#include "screens/UOptions.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/TempDir.h"

namespace {

using game::CellPos;
using game::GameRecord;

constexpr uint16_t kBackground = 0x0841;
constexpr uint16_t kRed = 0xF800;

// Solid stand-ins for the game's pictures: a tile shows 0x1000 + kind, an
// animation frame 0x2000 + 0x100 * kind + variable 1, a button 0x0300 + n.
platform::Surface FakePicture(std::string_view name) {
  const std::string n(name);
  const int var1 = std::atoi(layers::LayerVar(1).c_str());
  if (n == "modes\\Main\\Image") return screentest::Solid(800, 600, kBackground);
  if (n == "modes\\main\\block") return screentest::Solid(48, 48, static_cast<uint16_t>(0x1000 + var1));
  if (n.rfind("modes\\main\\block", 0) == 0 && n.size() == 21)
    return screentest::Solid(48, 48, static_cast<uint16_t>(0x2000 + 0x100 * (n[16] - '0') + var1));
  if (n == "modes\\main\\RedFigure") return screentest::Solid(48, 48, kRed);
  if (n.rfind("modes\\Main\\but", 0) == 0)
    return screentest::Solid(20, 20, static_cast<uint16_t>(0x0300 + std::atoi(n.c_str() + 14)));
  return {};
}

int CellCentreX(int column) { return game::kBoardLeft + game::kCellSize * column + 24; }
int CellCentreY(int row) { return game::kBoardTop + game::kCellSize * row + 24; }

class MainScreenTest : public screentest::ScreenFixture {
 protected:
  layers::PictureLoader StandInPictures() const override { return &FakePicture; }
  void SetUp() override {
    ScreenFixture::SetUp();
    // New game F2, leave Escape, undo Backspace, along the left edge.
    dir_.Write("modes/Main/buttons.inf",
               "7\r\n20 100 150 30 113 0\r\n20 140 150 30 0 0\r\n20 180 150 30 0 0\r\n"
               "20 220 150 30 27 0\r\n20 300 60 30 0 0\r\n100 300 60 30 0 0\r\n20 260 150 30 8 0\r\n");
    dir_.Write("inf/gamma.inf", "0\r\n");
    core::Generator().SetState(12345);
    screens::SwitchToMode(game::MainMode());
  }
  game::Game& G() { return game::Main().game; }
  // The first inner cell holding a tile, in column order.
  CellPos AnyTile() {
    for (int x = 1; x <= 6; ++x)
      for (int y = 1; y <= 6; ++y)
        if (game::CellAt(G().Record, x, y) != 0) return {x, y};
    return {};
  }
  void ClickCell(CellPos c) {
    SendMove(CellCentreX(c.column), CellCentreY(c.row));
    SendClick(CellCentreX(c.column), CellCentreY(c.row));
    Drain();
  }
  void PressKey(uint32_t vk) {
    Send(platform::kWmKeyDown, vk, 1);
    Drain();
    core::PumpMessages();  // a key without a character arrives at the next idle pass
  }
  static bool Same(const GameRecord& a, const GameRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

  testsupport::TempDir dir_;
};

// ---- Geometry and light ------------------------------------------------------------------

TEST(SelectionGeometryTest, TheFieldsFirstPixelColumnAndRowSelectNothing) {
  struct Case {
    int x, y;
    CellPos cell;
  };
  const Case cases[] = {
      {257, 150, {}},     {258, 150, {1, 2}}, {304, 99, {1, 1}}, {305, 99, {2, 1}}, {300, 98, {}},
      {544, 385, {6, 6}}, {545, 200, {}},     {300, 386, {}},    {0, 0, {}},        {400, 300, {3, 5}},
  };
  for (const Case& c : cases) EXPECT_EQ(game::CellUnderMouse(c.x, c.y), c.cell) << c.x << "," << c.y;
}

TEST(LightTableTest, WarmestAtTheCentreAndDarkFromFortyTwoOn) {
  game::ResetMain();
  struct Case {
    int u, v, strength;
  };
  const Case cases[] = {{0, 0, 126}, {1, 0, 123}, {0, -1, 123}, {3, 4, 111},    {41, 0, 3},
                        {42, 0, 0},  {0, -42, 0}, {30, 30, 0},  {-100, 100, 0}, {29, 29, 2}};
  for (const Case& c : cases) EXPECT_EQ(game::LightTable(c.u, c.v), c.strength) << c.u << "," << c.v;
}

TEST_F(MainScreenTest, LightCellAddsWarmLightAroundThePoint) {
  display::Dx().SceneSurface.Fill(0);
  game::LightCell(2, 3, 72, 24);  // lit from the centre of the cell to its right
  const platform::Surface& scene = display::Dx().SceneSurface;
  const int left = 209 + 96, top = 50 + 144;
  EXPECT_EQ(scene.Row(top + 24)[left + 47], display::AdjustPixel(0, 5 * 51 / 4, 51, 51 / 4));  // distance 25
  EXPECT_EQ(scene.Row(top)[left], 0);                                                          // more than 42 away
  EXPECT_EQ(scene.Row(top + 24)[left - 1], 0);  // the neighbouring cell stays
}

// ---- Drawing and moves ------------------------------------------------------------------

TEST_F(MainScreenTest, TheSceneShowsBoardAndPreviewOverTheBackground) {
  const GameRecord& r = G().Record;
  for (int x = 0; x < 8; ++x)
    for (int y = 0; y < 8; ++y) {
      const int kind = game::CellAt(r, x, y);
      EXPECT_EQ(Primary(209 + 48 * x + 10, 50 + 48 * y + 10), kind ? 0x1000 + kind : kBackground) << x << "," << y;
    }
  ASSERT_EQ(r.TilesToPlace, 2);
  EXPECT_EQ(Primary(642 + 10, 118 + 10), 0x1000 + r.NextTiles[0]);
  EXPECT_EQ(Primary(700 + 10, 118 + 10), 0x1000 + r.NextTiles[1]);
  EXPECT_EQ(Primary(640, 116), platform::PenToPixel(0xB4B4B4, display::Layout()));
}

TEST_F(MainScreenTest, ThreeNextTilesStartFurtherLeft) {
  GameRecord& r = G().Record;
  r.TilesToPlace = 3;
  r.NextTiles = {4, 6, 1};
  game::MainMode().Redraw(core::Scene::Recompose);
  const uint16_t outline = platform::PenToPixel(0xB4B4B4, display::Layout());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Primary(615 + 58 * i, 118), 0x1000 + r.NextTiles[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(Primary(662 + 58 * i, 165), 0x1000 + r.NextTiles[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(Primary(613 + 58 * i, 116), outline) << i;
    EXPECT_EQ(Primary(661 + 58 * i, 164), outline) << i;
  }
}

// A third of the way through a slide (MoveProgress 32) each tile has moved 16
// pixels towards the other's cell; the selected tile is drawn over the target's.
TEST_F(MainScreenTest, TheSlidingTilesMoveHalfMoveProgressPixelsTowardsEachOther) {
  GameRecord& r = G().Record;
  r.Board.fill(0);
  game::MainMode().Redraw(core::Scene::Recompose);  // a scene with no tiles
  game::SetCell(r, 3, 3, 7);                        // down-right, towards (4, 4)
  game::SetCell(r, 4, 4, 2);
  game::Main().SelectedColumn = 3;
  game::Main().SelectedRow = 3;
  game::Main().MoveProgress = 32;
  game::MainMode().Redraw(core::Scene::Reuse);
  const int sx = 209 + 48 * 3, sy = 50 + 48 * 3;
  struct Case {
    int dx, dy;
    uint16_t shown;
  };
  const Case cases[] = {{16, 16, 0x1007}, {15, 16, kBackground}, {16, 15, kBackground}, {63, 63, 0x1007},
                        {64, 64, 0x1002}, {79, 79, 0x1002},      {80, 79, kBackground}, {32, 31, 0x1007}};
  for (const Case& c : cases) EXPECT_EQ(Primary(sx + c.dx, sy + c.dy), c.shown) << c.dx << "," << c.dy;
}

TEST_F(MainScreenTest, TheTileUnderTheMouseAnimatesAndStandsStillWithoutTheOption) {
  const CellPos c = AnyTile();
  const int kind = game::CellAt(G().Record, c.column, c.row);
  SendMove(CellCentreX(c.column), CellCentreY(c.row));
  Drain();
  EXPECT_EQ(game::Main().SelectedColumn, c.column);
  EXPECT_EQ(game::Main().SelectedRow, c.row);
  const uint16_t shown = Primary(CellCentreX(c.column), CellCentreY(c.row));
  EXPECT_EQ(shown & 0xFF00, 0x2000 + 0x100 * kind) << "an animation frame of the kind";
  screens::Options().AnimationOption = false;
  game::MainMode().Redraw(core::Scene::Reuse);
  const int frame0Var1 = (kind == 2 || kind == 4 || kind == 7 || kind == 8) ? 14 : 0;
  EXPECT_EQ(Primary(CellCentreX(c.column), CellCentreY(c.row)), 0x2000 + 0x100 * kind + frame0Var1);
  SendMove(257, CellCentreY(c.row));
  Drain();
  EXPECT_EQ(game::Main().SelectedColumn, 0);
}

TEST_F(MainScreenTest, AMoveSlidesResolvesAndPlacesThenUndoReturns) {
  const GameRecord before = G().Record;
  const int frames = host_->framesPresented;
  ClickCell(AnyTile());
  EXPECT_EQ(G().Record.MovesMade, 1);
  EXPECT_TRUE(Same(G().UndoRecord, before));
  EXPECT_EQ(game::Main().MoveProgress, 0);
  EXPECT_GT(host_->framesPresented - frames, 20) << "the slide and the flashes reach the window";
  PressKey(0x08);  // undo
  EXPECT_TRUE(Same(G().Record, before));
}

TEST_F(MainScreenTest, ClicksOnTheScreenPlayExactlyTheRules) {
  game::Game rules = G();
  core::RandomGenerator random(777);  // placements restart from RandomState, whatever this holds
  for (int move = 0; move < 6 && G().GameActive; ++move) {
    const CellPos c = AnyTile();
    ClickCell(c);
    ASSERT_TRUE(game::MakeMove(rules, c.column, c.row, random)) << move;
    EXPECT_TRUE(Same(G().Record, rules.Record)) << "after move " << move + 1;
    EXPECT_TRUE(Same(G().UndoRecord, rules.UndoRecord)) << "after move " << move + 1;
  }
  EXPECT_GE(G().Record.MovesMade, 1);
}

TEST_F(MainScreenTest, LeavingSavesTheGameAndTheNextStartResumesIt) {
  ClickCell(AnyTile());
  const GameRecord played = G().Record;
  EXPECT_THROW(PressKey(0x1B), core::ProgramExit);
  ASSERT_EQ(dir_.Read("inf/game.inf").size(), 340u);
  EXPECT_EQ(std::memcmp(dir_.Read("inf/game.inf").data(), &played, 340), 0);

  game::ResetMain();  // a new run
  screens::ResetModes();
  dialogtest::WriteDialogFiles(dir_);
  dialogtest::ResetDialogs();
  core::SetDispatch(false);  // as at start-up: nothing reaches the mode while it enters
  screens::SwitchToMode(game::MainMode());
  // The first idle tick asks "LAST GAME"; Escape answers yes.
  Send(platform::kWmKeyDown, 0x1B, 1);
  Send(platform::kWmChar, 27, 1);
  game::MainMode().Idle();
  EXPECT_TRUE(Same(G().Record, played));
  EXPECT_EQ(std::memcmp(dir_.Read("inf/game.inf").data(), &played, 340), 0) << "kept as the game in progress";
}

// Undo right after a resume keeps the resumed game, and leaving saves it again byte for byte.
TEST_F(MainScreenTest, UndoRightAfterAResumeKeepsTheResumedGame) {
  ClickCell(AnyTile());
  ClickCell(AnyTile());
  const std::string saved(reinterpret_cast<const char*>(&G().Record), sizeof(GameRecord));
  game::ResetMain();  // a new run, which generates its own game first
  dir_.Write("inf/game.inf", saved);
  core::SetDispatch(false);  // as at start-up: nothing reaches the mode while it enters
  screens::SwitchToMode(game::MainMode());
  core::SetDispatch(true);
  ASSERT_TRUE(game::LoadSavedGame());
  PressKey(0x08);  // Backspace: undo
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&G().Record), sizeof(GameRecord)), saved);
  EXPECT_TRUE(G().GameActive);
  EXPECT_THROW(PressKey(0x1B), core::ProgramExit);
  EXPECT_EQ(dir_.Read("inf/game.inf"), saved);
}

TEST_F(MainScreenTest, LeavingBeforeTheFirstMoveSavesNothing) {
  EXPECT_THROW(PressKey(0x1B), core::ProgramExit);
  EXPECT_FALSE(dir_.Exists("inf/game.inf"));
}

TEST_F(MainScreenTest, ClosingTheWindowSavesLikeLeaving) {
  ClickCell(AnyTile());
  const GameRecord played = G().Record;
  Send(platform::kWmDestroy, 0);
  EXPECT_THROW(Drain(), core::ProgramExit);
  EXPECT_EQ(std::memcmp(dir_.Read("inf/game.inf").data(), &played, 340), 0);
}

TEST_F(MainScreenTest, ClosingTheWindowDuringAMoveSavesTheGameBeforeIt) {
  ClickCell(AnyTile());
  const GameRecord beforeSecond = G().Record;
  const CellPos c = AnyTile();
  SendMove(CellCentreX(c.column), CellCentreY(c.row));
  Drain();
  Send(platform::kWmLButtonDown, platform::kMkLButton, platform::PackPoint(CellCentreX(c.column), CellCentreY(c.row)));
  Send(platform::kWmDestroy, 0);  // reaches the window while the tiles slide
  EXPECT_THROW(Drain(), core::ProgramExit);
  ASSERT_TRUE(game::Main().MoveRunning);
  EXPECT_EQ(std::memcmp(dir_.Read("inf/game.inf").data(), &beforeSecond, 340), 0);
}

TEST_F(MainScreenTest, NewGameCommandStartsAFreshBoard) {
  ClickCell(AnyTile());
  // A game with a move asks first (see GameFlowTest); Y answers yes.
  dialogtest::WriteDialogFiles(dir_);
  dialogtest::ResetDialogs();
  screens::MessageMode().Load();
  Send(platform::kWmKeyDown, 'Y', 1);
  Send(platform::kWmChar, 'y', 1);
  game::MainMode().Command(game::kCommandNewGame);
  EXPECT_EQ(G().Record.MovesMade, 0);
  EXPECT_EQ(game::EmptyInnerCells(G().Record), 11);
}

TEST_F(MainScreenTest, WebButtonsOpenTheirAddresses) {
  game::MainMode().Command(game::kCommandPublisherPage);
  game::MainMode().Command(game::kCommandOtherGamePage);
  EXPECT_EQ(host_->openedUrls, (std::vector<std::string>{game::ProjectPageUrl(), game::ProjectPageUrl()}));
  EXPECT_EQ(std::string(game::ProjectPageUrl()).find("example."), std::string::npos) << "no placeholder address";
}

// ---- Idle frames --------------------------------------------------------------------------

// The clock stands still between readings here; At sets it.
class IdleFrameTest : public MainScreenTest {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    screentest::FakeStep() = 0;
  }
  static void At(int32_t t) { screentest::FakeNow() = t; }
  // Variable 1 of animation frame f of a kind (the fake frame pictures show it).
  static int FrameVar1(int kind, int f) {
    return (kind == 2 || kind == 4 || kind == 7 || kind == 8) ? 14 - 2 * f : 2 * f;
  }
  int ShownTileVar1(CellPos c, int kind) const {
    return Primary(CellCentreX(c.column), CellCentreY(c.row)) - 0x2000 - 0x100 * kind;
  }
};

// Idle ticks redraw whenever more than 25 ms have passed since the last frame,
// so a new tile frame (every 50 ms) shows at the first such redraw, not earlier.
TEST_F(IdleFrameTest, TheTileTurnsOnlyAtRedrawsMoreThanTwentyFiveMillisecondsApart) {
  const CellPos c = AnyTile();
  const int kind = game::CellAt(G().Record, c.column, c.row);
  SendMove(CellCentreX(c.column), CellCentreY(c.row));
  Drain();
  enum Step { kRedraw, kIdle, kMove };
  struct Case {
    int32_t time;
    Step step;
    int frame;
    const char* what;
  };
  const Case cases[] = {
      {4000, kRedraw, 0, "frame 0 from 4000 on"},
      {4026, kIdle, 0, "26 ms later: redrawn, still frame 0"},
      {4050, kMove, 0, "24 ms after that redraw a move within the cell draws nothing"},
      {4051, kIdle, 0, "25 ms after it: no redraw yet, frame 1 waits"},
      {4052, kIdle, 1, "26 ms: frame 1"},
      {4078, kIdle, 1, "redrawn on time, frame 1"},
      {4100, kIdle, 1, "22 ms: nothing"},
      {4104, kMove, 2, "26 ms: a move within the cell draws frame 2"},
  };
  int dx = 0;
  for (const Case& k : cases) {
    At(k.time);
    if (k.step == kRedraw) game::MainMode().Redraw(core::Scene::Reuse);
    if (k.step == kIdle) game::MainMode().Idle();
    if (k.step == kMove) game::MainMode().MouseMove(CellCentreX(c.column) + ++dx, CellCentreY(c.row));
    EXPECT_EQ(ShownTileVar1(c, kind), FrameVar1(kind, k.frame)) << k.time << ": " << k.what;
  }
}

TEST_F(IdleFrameTest, TheFrameIsReadFromTheClockAfterLastFrameTime) {
  const CellPos c = AnyTile();
  const int kind = game::CellAt(G().Record, c.column, c.row);
  SendMove(CellCentreX(c.column), CellCentreY(c.row));
  Drain();
  screentest::FakeStep() = 2;
  At(4046);
  game::MainMode().Redraw(core::Scene::Reuse);  // LastFrameTime reads 4048 (frame 0), the frame reading 4050 (frame 1)
  EXPECT_EQ(game::MainMode().LastFrameTime, 4048);
  EXPECT_EQ(ShownTileVar1(c, kind), FrameVar1(kind, 1));
}

// With no tile selected the idle redraw still shows what changed without a
// hover change: the left button held over the hovered button presses it.
TEST_F(IdleFrameTest, AnIdleRedrawShowsTheHoveredButtonPressedOnceTheLeftButtonIsDown) {
  game::MainMode().Button(1).PressedImage = screentest::Solid(20, 20, 0x0401);
  At(5000);
  SendMove(25, 105);  // button 1
  Drain();
  EXPECT_EQ(Primary(30, 110), 0x0301);
  At(5010);
  SendMove(27, 107, platform::kMkLButton);  // held down, still over button 1: nothing drawn
  Drain();
  EXPECT_EQ(Primary(30, 110), 0x0301);
  At(5020);
  game::MainMode().Idle();
  EXPECT_EQ(Primary(30, 110), 0x0301) << "20 ms after the last frame";
  At(5026);
  game::MainMode().Idle();
  EXPECT_EQ(Primary(30, 110), 0x0401);
}

// ---- Counters at their limit -------------------------------------------------------------

// A saved game whose counters are at (or one step below) the largest 32-bit
// value: resumed through the real file, one move that pushes a tile off the
// board (2 points, 1 tile, 1 move) holds each counter at the limit, and the
// game stays saved after the move and on leaving.
TEST_F(MainScreenTest, CountersAtTheirLimitStopThereAndTheGameIsKept) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  struct Case {
    const char* what;
    int32_t moves, score, tiles;
  };
  const Case cases[] = {
      {"moves at the limit", kMax, 10, 5}, {"moves one below", kMax - 1, 10, 5},
      {"score at the limit", 7, kMax, 5},  {"score one below", 7, kMax - 1, 5},
      {"tiles at the limit", 7, 10, kMax}, {"every counter at the limit", kMax, kMax, kMax},
  };
  int leftwards = 0;  // the kind whose arrow points left
  for (int k = 1; k <= game::kKinds; ++k)
    if (game::DirectionOf(k).dx == -1 && game::DirectionOf(k).dy == 0) leftwards = k;
  ASSERT_NE(leftwards, 0);
  auto upTo = [](int32_t value, int32_t add) {
    return static_cast<int32_t>(std::min<int64_t>(int64_t{value} + add, kMax));
  };
  for (const Case& c : cases) {
    GameRecord saved{};
    game::SetCell(saved, 1, 3, leftwards);  // one step from the ring
    saved.TilesToPlace = 2;
    saved.NextTiles = {1, 2, 3};
    saved.RandomState = 12345;
    saved.MovesMade = c.moves;
    saved.Score = c.score;
    saved.TilesCollected = c.tiles;
    // A new run: the saved game is offered at the first idle tick; Escape answers yes.
    game::ResetMain();
    screens::ResetModes();
    dialogtest::WriteDialogFiles(dir_);
    dialogtest::ResetDialogs();
    core::SetDispatch(false);
    screens::SwitchToMode(game::MainMode());
    dir_.Write("inf/game.inf", std::string(reinterpret_cast<const char*>(&saved), sizeof saved));
    Send(platform::kWmKeyDown, 0x1B, 1);
    Send(platform::kWmChar, 27, 1);
    game::MainMode().Idle();
    core::SetDispatch(true);
    ASSERT_TRUE(Same(G().Record, saved)) << c.what;
    ClickCell({1, 3});
    const GameRecord& r = G().Record;
    EXPECT_TRUE(G().GameActive) << c.what;
    EXPECT_EQ(r.MovesMade, upTo(c.moves, 1)) << c.what;
    EXPECT_GE(r.Score, upTo(c.score, 2)) << c.what;
    EXPECT_GE(r.TilesCollected, upTo(c.tiles, 1)) << c.what;
    EXPECT_EQ(dir_.Read("inf/game.inf"), std::string(reinterpret_cast<const char*>(&r), sizeof r))
        << c.what << ": kept after the move";
    const GameRecord played = r;
    EXPECT_THROW(PressKey(0x1B), core::ProgramExit) << c.what;
    EXPECT_EQ(dir_.Read("inf/game.inf"), std::string(reinterpret_cast<const char*>(&played), sizeof played))
        << c.what << ": kept on leaving";
  }
}

// ---- Damaged saved games -----------------------------------------------------------------

TEST_F(MainScreenTest, DamagedSavedGamesAreDeletedWithoutLoading) {
  GameRecord valid = G().Record;
  valid.MovesMade = 3;
  const std::string validBytes(reinterpret_cast<const char*>(&valid), sizeof valid);
  struct Case {
    const char* what;
    std::string bytes;
    std::string logged;  // the log line names the file, the byte and the reason
  };
  std::vector<Case> cases = {
      {"empty", "", "inf\\game.inf: a saved game is 340 bytes, this one has 0; deleted"},
      {"one byte short", validBytes.substr(0, 339), "inf\\game.inf: a saved game is 340 bytes, this one has 339"},
      {"one byte long", validBytes + "x", "inf\\game.inf: unreadable or longer than a saved game, deleted"},
      {"far too long", std::string(1 << 20, '\x01'), "inf\\game.inf: unreadable or longer"},
      {"cell kind 9", validBytes, "inf\\game.inf: byte 69: cell (3, 3) holds 9, not a tile kind 0 to 8; deleted"},
      {"TilesToPlace 7", validBytes, "inf\\game.inf: byte 312: TilesToPlace is 7, not 2 or 3"},
      {"next tile 0", validBytes, "inf\\game.inf: byte 328: NextTiles[1] is 0"},
      {"all 0xFF", std::string(340, '\xFF'), "inf\\game.inf: byte 0: cell (0, 0) holds 255"},
  };
  cases[4].bytes[22 * 3 + 3] = 9;
  cases[5].bytes[312] = 7;
  std::memset(&cases[6].bytes[328], 0, 4);
  const GameRecord current = G().Record;
  for (const Case& c : cases) {
    core::CreateLog();
    game::Main().savedGame.offered = false;  // each case as a fresh start
    dir_.Write("inf/game.inf", c.bytes);
    game::MainMode().Idle();
    EXPECT_FALSE(dir_.Exists("inf/game.inf")) << c.what;
    EXPECT_TRUE(Same(G().Record, current)) << c.what;
    const std::string log = dir_.Read("Log.txt");
    EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << "\n" << log;
  }
  dir_.Write("inf/game.inf", validBytes);
  EXPECT_TRUE(game::LoadSavedGame());
  EXPECT_TRUE(Same(G().Record, valid));
}

}  // namespace
