// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard play, the hint and the demo on the main game screen.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/Random.h"
#include "game/Engine.h"
#include "game/MainAssist.h"
#include "game/UMain.h"
#include "layers/LayerVars.h"
#include "tests/rules/BoardTestSupport.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/TempDir.h"

namespace {

using game::Arrow;
using game::CellPos;
using game::GameRecord;

// ---- Selection rules -----------------------------------------------------------------

TEST(KeyboardSelectionTest, ArrowsSkipEmptyCellsAndWrapAtTheEdges) {
  // Columns 1 .. 6, rows 1 .. 6 of the field.
  const GameRecord r = game::testing::RecordFromRows({"........",
                                                      ".1..2.3.",  // row 1: tiles in columns 1, 4, 6
                                                      "........",  // row 2: empty
                                                      "...4....",  // row 3: a tile alone in its row (column 3)
                                                      ".5......",  // row 4: column 1
                                                      "........",
                                                      "....6...",  // row 6: column 4
                                                      "........"});
  // Each case starts from `from`, where an empty CellPos means nothing is selected, presses one
  // arrow and expects `to`.
  struct Case {
    const char* what;
    CellPos from;
    Arrow arrow;
    CellPos to;
  };
  // Traced on the board above: (3,3) is the only tile in row 3, so Right goes on to the next tile
  // in reading order, (1,4), and Left goes back to the last tile of row 1, (6,1). Column 3 holds
  // only that tile, so Down goes to the first tile of column 4, (4,1), and Up skips the empty
  // column 2 to the last tile of column 1, (1,4).
  const Case cases[] = {
      {"right skips the empty columns 2 and 3", {1, 1}, Arrow::kRight, {4, 1}},
      {"right from the last tile of the row wraps to its first", {6, 1}, Arrow::kRight, {1, 1}},
      {"left wraps the other way", {1, 1}, Arrow::kLeft, {6, 1}},
      {"down skips the empty rows 2 and 3", {1, 1}, Arrow::kDown, {1, 4}},
      {"up from row 1 wraps to the column's last tile", {1, 1}, Arrow::kUp, {1, 4}},
      {"down in column 4 skips rows 2 to 5", {4, 1}, Arrow::kDown, {4, 6}},
      {"down from the column's last tile wraps to its first", {4, 6}, Arrow::kDown, {4, 1}},
      {"alone in its row: right goes on in reading order", {3, 3}, Arrow::kRight, {1, 4}},
      {"alone in its row: left goes back in reading order", {3, 3}, Arrow::kLeft, {6, 1}},
      {"alone in its column: down goes on column by column", {3, 3}, Arrow::kDown, {4, 1}},
      {"alone in its column: up goes back column by column", {3, 3}, Arrow::kUp, {1, 4}},
      {"no selection: right starts at the first tile", {}, Arrow::kRight, {1, 1}},
      {"no selection: left starts at the last tile", {}, Arrow::kLeft, {4, 6}},
      {"no selection: down starts at the first tile by columns", {}, Arrow::kDown, {1, 1}},
      {"no selection: up starts at the last tile by columns", {}, Arrow::kUp, {6, 1}},
      {"from an empty cell (the tile just moved away) along its row", {2, 1}, Arrow::kRight, {4, 1}},
  };
  // StepSelection depends only on the record, the start cell and the arrow, so each case can run
  // against the same record.
  for (const Case& c : cases) EXPECT_EQ(game::StepSelection(r, c.from, c.arrow), c.to) << c.what;
}

// The second board has one tile inside the field at (2,2) and one at column 0, row 7, outside the
// field's 1..6 range; the arrows must ignore the outer tile, so every arrow lands on (2,2).
TEST(KeyboardSelectionTest, ALoneTileStaysAndAnEmptyFieldSelectsNothing) {
  const GameRecord one = game::testing::RecordFromRows(
      {"........", "........", "..3.....", "........", "........", "........", "........", "8......."});
  for (const Arrow a : {Arrow::kLeft, Arrow::kRight, Arrow::kUp, Arrow::kDown}) {
    // Stepping from the lone tile has nowhere else to go, so the selection stays where it is.
    EXPECT_EQ(game::StepSelection(one, {2, 2}, a), (CellPos{2, 2}));
    // With no selection, every arrow starts at the only tile.
    EXPECT_EQ(game::StepSelection(one, {}, a), (CellPos{2, 2}));
  }
  // This board's only tile is at (0,0), outside the field, so the field counts as empty.
  const GameRecord none = game::testing::RecordFromRows(
      {"1.......", "........", "........", "........", "........", "........", "........", "........"});
  // An empty field gives the empty CellPos, never a cell outside the field.
  EXPECT_EQ(game::StepSelection(none, {}, Arrow::kRight), CellPos{});
  // SelectionAfterMove on an empty field also gives the empty CellPos, even for a start cell
  // inside the field.
  EXPECT_EQ(game::SelectionAfterMove(none, {3, 3}), CellPos{});
}

// The tiles are at (1,1), (4,1) and (6,6), and no case starts after the last of them. A start cell
// that still holds a tile is kept. An empty start cell goes forward in reading order: (2,1)
// reaches (4,1), and (5,4), (1,6) and (3,6) all reach (6,6).
TEST(KeyboardSelectionTest, AfterAMoveTheSelectionStaysOrGoesToTheNextTile) {
  const GameRecord r = game::testing::RecordFromRows(
      {"........", ".1..2...", "........", "........", "........", "........", "......3.", "........"});
  EXPECT_EQ(game::SelectionAfterMove(r, {4, 1}), (CellPos{4, 1}));
  EXPECT_EQ(game::SelectionAfterMove(r, {2, 1}), (CellPos{4, 1}));
  EXPECT_EQ(game::SelectionAfterMove(r, {6, 6}), (CellPos{6, 6}));
  EXPECT_EQ(game::SelectionAfterMove(r, {5, 4}), (CellPos{6, 6}));
  EXPECT_EQ(game::SelectionAfterMove(r, {1, 6}), (CellPos{6, 6}));
  EXPECT_EQ(game::SelectionAfterMove(r, {3, 6}), (CellPos{6, 6}));
}

// ---- The hooks alone: state in, action out ------------------------------------------------

using game::AssistAction;

// NewGame draws from a generator seeded with `seed`, so one seed always gives the same board.
game::Game PlayableGame(uint32_t seed) {
  game::Game g;
  core::RandomGenerator random(seed);
  game::NewGame(g, random);
  return g;
}

// Every key goes through AssistKeyPress with the time 5000, and the expected actions come from the
// same selection and engine functions the screen uses.
TEST(AssistHooksTest, KeysAnswerWithTheActionTheScreenCarriesOut) {
  const game::Game g = PlayableGame(7);
  game::Game ended = g;
  ended.GameActive = false;
  const CellPos first = game::StepSelection(g.Record, {}, Arrow::kRight);
  const game::EngineMove best = game::BestMove(game::SeenByPlayer(g.Record));
  // `game` is a reference to `g` or `ended`, both of which outlive the cases array.
  struct Case {
    const char* what;
    const game::Game& game;
    CellPos selected;
    bool demo;
    int key;
    AssistAction action;
  };
  // While the demo runs, every key answers kStopDemo and nothing else, Backspace included. In an
  // ended game the assist keys answer kNone, and a key the assist does not handle answers kPass.
  const Case cases[] = {
      {"an arrow selects", g, {}, false, game::kKeyRight, {AssistAction::kSelect, first}},
      {"Enter moves the selection", g, first, false, game::kKeyEnter, {AssistAction::kMoveTile, first}},
      {"Space moves the selection", g, first, false, game::kKeySpace, {AssistAction::kMoveTile, first}},
      {"Enter with nothing selected", g, {}, false, game::kKeyEnter, {AssistAction::kNone, {}}},
      {"H hints", g, {}, false, game::kKeyHint, {AssistAction::kHint, {best.x, best.y}}},
      {"H in an ended game", ended, {}, false, game::kKeyHint, {AssistAction::kNone, {}}},
      {"H during the demo only stops it", g, {}, true, game::kKeyHint, {AssistAction::kStopDemo, {}}},
      {"an arrow in an ended game", ended, {}, false, game::kKeyRight, {AssistAction::kNone, {}}},
      {"Enter in an ended game", ended, first, false, game::kKeyEnter, {AssistAction::kNone, {}}},
      {"another key is the screen's", g, first, false, 0x71, {AssistAction::kPass, {}}},
      {"any key stops the demo", g, first, true, game::kKeyEnter, {AssistAction::kStopDemo, {}}},
      {"even Backspace only stops the demo", g, {}, true, 0x08, {AssistAction::kStopDemo, {}}},
  };
  // A fresh AssistState for each case keeps a hint from one case out of the next.
  for (const Case& c : cases) {
    game::AssistState state;
    const game::AssistView view{c.game, c.selected, c.demo, false};
    EXPECT_EQ(game::AssistKeyPress(state, view, c.key, 5000), c.action) << c.what;
    // Every key counts as input, even one answered with kNone or kPass, so each one restarts the
    // quiet time before the demo.
    EXPECT_EQ(state.lastInput, 5000) << c.what;
    // Only the hint action stores the cell and its start time, and the flash is later timed from
    // that start time.
    if (c.action.kind == AssistAction::kHint) {
      EXPECT_EQ(state.hint, (CellPos{best.x, best.y})) << c.what;
      EXPECT_EQ(state.hintStart, 5000);
    }
  }
}

// The ticks are 100 ms apart. Every tick up to 59900 answers kNone, the tick at 60000 is skipped
// because a move is shown, and the one at 60100 starts the demo. The demo's generator starts from
// the record's RandomState, so the demo draws the same arrivals the player would.
TEST(AssistHooksTest, TheDemoStartsAfterAQuietMinuteMovesEverySecondAndRestartsAnEndedCopy) {
  const game::Game g = PlayableGame(11);
  game::AssistState state;
  auto idle = [&](const game::Game& shown, bool demo, int32_t now, bool moving = false) {
    return game::AssistIdle(state, game::AssistView{shown, {}, demo, moving}, now);
  };
  int32_t now = 0;
  for (; now < 60000; now += 100) ASSERT_EQ(idle(g, false, now).kind, AssistAction::kNone) << now;
  EXPECT_EQ(idle(g, false, now, true).kind, AssistAction::kNone) << "never during a move";
  now += 100;
  EXPECT_EQ(idle(g, false, now).kind, AssistAction::kStartDemo);
  EXPECT_EQ(state.demoRandom.State(), g.Record.RandomState);
  // 900 ms after the start is too soon for a move, and at 1000 ms the demo plays the engine's best
  // move on what the player sees.
  EXPECT_EQ(idle(g, true, now + 900).kind, AssistAction::kNone);
  const game::EngineMove best = game::BestMove(game::SeenByPlayer(g.Record));
  EXPECT_EQ(idle(g, true, now + 1000), (AssistAction{AssistAction::kDemoMove, {best.x, best.y}}));
  game::Game ended = g;
  ended.GameActive = false;
  // An ended copy in the demo is restarted rather than left on screen.
  EXPECT_EQ(idle(ended, true, now + 2000).kind, AssistAction::kRestartDemo);

  // A pause between ticks (a dialog was up) is no quiet time.
  game::AssistState fresh;
  fresh.lastIdle = 0;
  EXPECT_EQ(game::AssistIdle(fresh, game::AssistView{g, {}, false, false}, 59000).kind, AssistAction::kNone);
  EXPECT_EQ(fresh.lastInput, 59000);
  game::Game over = g;
  over.GameActive = false;
  // A game that has already ended never starts the demo, even after more than a minute of quiet
  // ticks.
  game::AssistState quiet;
  EXPECT_EQ(game::AssistIdle(quiet, game::AssistView{over, {}, false, false}, 400).kind, AssistAction::kNone);
  EXPECT_EQ(game::AssistIdle(quiet, game::AssistView{over, {}, false, false}, 61000).kind, AssistAction::kNone)
      << "no demo of an ended game";
}

// Only a change of mouse position counts: the second move to (10,10) passes and leaves lastInput
// at 100. A press stops the demo and also clears any hint.
TEST(AssistHooksTest, TheMouseStopsTheDemoOnlyWhenItMoves) {
  const game::Game g = PlayableGame(3);
  game::AssistState state;
  const game::AssistView demo{g, {}, true, false}, play{g, {}, false, false};
  EXPECT_EQ(game::AssistMouseMove(state, demo, 10, 10, 100).kind, AssistAction::kStopDemo);
  EXPECT_EQ(game::AssistMouseMove(state, demo, 10, 10, 200).kind, AssistAction::kPass) << "the same place";
  EXPECT_EQ(state.lastInput, 100);
  EXPECT_EQ(game::AssistMouseMove(state, play, 11, 10, 300).kind, AssistAction::kPass);
  state.hint = {2, 2};
  EXPECT_EQ(game::AssistMouseDown(state, demo, 400).kind, AssistAction::kStopDemo);
  EXPECT_EQ(state.hint, CellPos{});
  EXPECT_EQ(game::AssistMouseDown(state, play, 500).kind, AssistAction::kPass);
}

// ---- On the screen -------------------------------------------------------------------------

constexpr uint16_t kBackground = 0x0841;

// Each picture is a solid colour, so a single pixel tells what was drawn. A still tile is 0x1000
// plus layer variable 1, and any other picture whose name starts with "modes\main\block" is 0x2000
// plus that variable. Names not listed give an empty surface.
platform::Surface FakePicture(std::string_view name) {
  const std::string n(name);
  const int var1 = std::atoi(layers::LayerVar(1).c_str());
  if (n == "modes\\Main\\Image") return screentest::Solid(800, 600, kBackground);
  if (n == "modes\\main\\block") return screentest::Solid(48, 48, static_cast<uint16_t>(0x1000 + var1));
  if (n.rfind("modes\\main\\block", 0) == 0) return screentest::Solid(48, 48, static_cast<uint16_t>(0x2000 + var1));
  if (n == "modes\\main\\RedFigure") return screentest::Solid(48, 48, 0xF800);
  if (n.rfind("modes\\Main\\but", 0) == 0) return screentest::Solid(20, 20, 0x0300);
  return {};
}

int CentreX(CellPos c) { return game::kBoardLeft + game::kCellSize * c.column + 24; }
int CentreY(CellPos c) { return game::kBoardTop + game::kCellSize * c.row + 24; }

class MainAssistTest : public screentest::ScreenFixture {
 protected:
  layers::PictureLoader StandInPictures() const override { return &FakePicture; }
  void SetUp() override {
    ScreenFixture::SetUp();
    // A count of seven, then one line for each of the main screen's buttons.
    dir_.Write("modes/Main/buttons.inf",
               "7\r\n20 100 150 30 113 0\r\n20 140 150 30 0 0\r\n20 180 150 30 0 0\r\n"
               "20 220 150 30 27 0\r\n20 300 60 30 0 0\r\n100 300 60 30 0 0\r\n20 260 150 30 8 0\r\n");
    dir_.Write("inf/gamma.inf", "0\r\n");
    // A fixed generator state gives the same starting board in every test.
    core::Generator().SetState(4242);
    screens::SwitchToMode(game::MainMode());
    // The mouse is parked off the board so that it takes no selection before the keyboard does.
    Away();
  }
  game::Game& G() { return game::Main().game; }
  // Shown() is what the screen draws, which is the demo's copy while the demo runs and otherwise
  // the player's game, G().
  game::Game& Shown() { return game::Main().Shown(); }
  CellPos Selected() const { return {game::Main().SelectedColumn, game::Main().SelectedRow}; }
  void Away() {
    SendMove(700, 560);
    Drain();
  }
  // Only WM_KEYDOWN is sent, so the key reaches the screen on the extra idle pass.
  void PressKey(uint32_t vk) {
    Send(platform::kWmKeyDown, vk, 1);
    Drain();
    core::PumpMessages();  // a key without a character arrives at the next idle pass
  }
  // Arrow right until the selection is c.
  void SelectWithKeys(CellPos c) {
    // The loop is bounded, so a tile that Right never reaches fails the ASSERT instead of hanging
    // the test.
    for (int i = 0; i < 40 && Selected() != c; ++i) PressKey(game::kKeyRight);
    ASSERT_EQ(Selected(), c);
  }
  CellPos AnyTile() {
    for (int y = 1; y <= 6; ++y)
      for (int x = 1; x <= 6; ++x)
        if (game::CellAt(G().Record, x, y) != 0) return {x, y};
    return {};
  }
  static bool Same(const GameRecord& a, const GameRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
  // Idle ticks every 100 ms from now for ms milliseconds, as the pump gives them.
  void IdleFor(int32_t ms) {
    const int32_t end = screentest::FakeNow() + ms;
    while (screentest::FakeNow() < end) {
      screentest::FakeNow() += 100;
      game::MainMode().Idle();
    }
  }

  testsupport::TempDir dir_;
};

// The click's result is the reference. Each key then replays the same move from the same start and
// must match both the record and the undo record.
TEST_F(MainAssistTest, EnterOrSpaceOnTheSelectionMovesExactlyLikeAClick) {
  const game::Game start = G();
  const CellPos c = AnyTile();
  SendMove(CentreX(c), CentreY(c));
  SendClick(CentreX(c), CentreY(c));
  Drain();
  const game::Game clicked = G();
  ASSERT_EQ(clicked.Record.MovesMade, 1);

  for (const uint32_t key : {game::kKeyEnter, game::kKeySpace}) {
    G() = start;
    Away();
    const int frames = host_->framesPresented;
    SelectWithKeys(c);
    PressKey(key);
    EXPECT_TRUE(Same(G().Record, clicked.Record)) << key;
    EXPECT_TRUE(Same(G().UndoRecord, clicked.UndoRecord)) << key;
    // More than 20 presented frames means the slide and the flashes were animated, not just drawn
    // once.
    EXPECT_GT(host_->framesPresented - frames, 20) << "the same slide and flashes";
    // The keyboard keeps a selection for the next move.
    EXPECT_NE(game::CellAt(G().Record, Selected().column, Selected().row), 0);
  }
}

// Right selects the first tile, and Down after each move picks the next one. MovesMade must rise
// by one with every Enter, until the game ends or four moves are made.
TEST_F(MainAssistTest, TheKeyboardAlonePlaysSeveralMoves) {
  PressKey(game::kKeyRight);
  for (int move = 1; move <= 4 && G().GameActive; ++move) {
    PressKey(game::kKeyEnter);
    EXPECT_EQ(G().Record.MovesMade, move);
    PressKey(game::kKeyDown);
  }
}

TEST_F(MainAssistTest, TheSelectedTileTurnsAsUnderTheMouse) {
  PressKey(game::kKeyRight);
  const CellPos c = Selected();
  ASSERT_NE(c, CellPos{});
  EXPECT_EQ(Primary(CentreX(c), CentreY(c)) & 0xF000, 0x2000) << "an animation frame, not the still tile";
}

// A move of the mouse that lands on no tile leaves the keyboard's selection alone. A move onto a
// tile takes the selection over, and after that, leaving the tile drops it.
TEST_F(MainAssistTest, TheMouseTakesTheSelectionOverOnlyByMovingOntoATile) {
  PressKey(game::kKeyRight);
  const CellPos keyed = Selected();
  ASSERT_NE(keyed, CellPos{});
  SendMove(30, 580);  // nowhere near the board
  Drain();
  EXPECT_EQ(Selected(), keyed);
  SendMove(257, 150);  // the field's first pixel column: no cell
  Drain();
  EXPECT_EQ(Selected(), keyed);
  CellPos other = game::StepSelection(G().Record, keyed, Arrow::kRight);
  ASSERT_NE(other, keyed);
  SendMove(CentreX(other), CentreY(other));
  Drain();
  EXPECT_EQ(Selected(), other);
  Away();  // now the mouse's: leaving the tile drops it
  EXPECT_EQ(Selected(), CellPos{});
}

// Clicks that hit no tile must change neither the record nor the keyboard's selection, so Enter
// would still move the keyed tile.
TEST_F(MainAssistTest, AClickMovesOnlyTheTileItIsOnNeverTheKeyboardsSelection) {
  PressKey(game::kKeyRight);
  const CellPos keyed = Selected();
  ASSERT_NE(keyed, CellPos{});
  CellPos empty;
  for (int y = 1; y <= 6 && empty == CellPos{}; ++y)
    for (int x = 1; x <= 6 && empty == CellPos{}; ++x)
      if (game::CellAt(G().Record, x, y) == 0) empty = {x, y};
  ASSERT_NE(empty, CellPos{});
  struct Case {
    const char* what;
    int x, y;
  };
  const Case cases[] = {
      {"the Undo button", 60, 270},
      {"beside the board", 700, 560},
      {"an empty cell", CentreX(empty), CentreY(empty)},
      {"the ring around the field", game::kBoardLeft + 10, game::kBoardTop + 10},
  };
  const GameRecord before = G().Record;
  for (const Case& c : cases) {
    SendMove(c.x, c.y);
    SendClick(c.x, c.y);
    Drain();
    EXPECT_TRUE(Same(G().Record, before)) << c.what;
    EXPECT_EQ(Selected(), keyed) << c.what << ": the keyboard's selection stays for Enter";
  }
  // A click on another tile moves that tile, as a click always does.
  const CellPos other = game::StepSelection(G().Record, keyed, Arrow::kDown) == keyed
                            ? game::StepSelection(G().Record, keyed, Arrow::kRight)
                            : game::StepSelection(G().Record, keyed, Arrow::kDown);
  ASSERT_NE(other, keyed);
  // The expected result is the same move made on a copy of the game. The match is of the record,
  // which carries its own random state.
  game::Game expected = G();
  core::RandomGenerator random(1);
  ASSERT_TRUE(game::MakeMove(expected, other.column, other.row, random));
  SendClick(CentreX(other), CentreY(other));  // no movement first: the click alone decides
  Drain();
  EXPECT_TRUE(Same(G().Record, expected.Record));
}

// The hint outline is read at the cell's top-left pixel and the tile at its centre; `still` is the
// top-left pixel before the hint.
TEST_F(MainAssistTest, HintFlashesTheEnginesBestTileForASecond) {
  screentest::FakeStep() = 0;
  const game::EngineMove best = game::BestMove(game::SeenByPlayer(G().Record));
  const CellPos c{best.x, best.y};
  const int left = game::kBoardLeft + game::kCellSize * c.column, top = game::kBoardTop + game::kCellSize * c.row;
  const uint16_t still = Primary(left, top);
  screentest::FakeNow() = 10000;
  PressKey(game::kKeyHint);
  EXPECT_EQ(game::Main().assist.hint, c);
  const uint16_t flash = Primary(left, top);
  EXPECT_NE(flash, still) << "the outline on the cell's edge";
  EXPECT_EQ(Primary(left + 24, top + 24), still) << "the tile itself stays";
  struct Case {
    int32_t at;
    bool lit;
  };
  // Samples across the second after the key show that the outline blinks on and off, and that by
  // 11030 it is no longer drawn.
  for (const Case k : {Case{10130, false}, Case{10260, true}, Case{10990, false}, Case{11030, false}}) {
    screentest::FakeNow() = k.at;
    game::MainMode().Idle();
    EXPECT_EQ(Primary(left, top) == flash, k.lit) << k.at;
  }
  EXPECT_EQ(game::MainMode().ShownLook.assist, -1) << "the flash is over";
}

// G() and the generator's state are taken after the player's move and checked after the demo. The
// demo must change neither, and the saved file must still hold the player's record.
TEST_F(MainAssistTest, TheDemoPlaysACopyAndAnyKeyBringsThePlayersGameBack) {
  // One move of the player's own first, so that there is something to save and undo.
  const CellPos c = AnyTile();
  SendMove(CentreX(c), CentreY(c));
  SendClick(CentreX(c), CentreY(c));
  Drain();
  Away();
  const game::Game mine = G();
  const uint32_t generator = core::Generator().State();

  // The click just before counts as input, so at 59 s the minute has not passed yet, and 1.2 s
  // later it has.
  IdleFor(59000);
  EXPECT_FALSE(game::Main().demoShown) << "not before 60 s";
  IdleFor(1200);
  ASSERT_TRUE(game::Main().demoShown);
  // At one move a second, 3.1 s gives the demo's copy at least two moves beyond the player's.
  IdleFor(3100);
  EXPECT_GE(Shown().Record.MovesMade, mine.Record.MovesMade + 2) << "a move a second";
  EXPECT_TRUE(Same(G().Record, mine.Record)) << "the demo never writes the player's game";
  EXPECT_TRUE(Same(game::Main().game.Record, mine.Record));

  PressKey(0x08);  // Backspace (undo) only ends the demo
  EXPECT_FALSE(game::Main().demoShown);
  EXPECT_TRUE(Same(G().Record, mine.Record));
  EXPECT_TRUE(Same(G().UndoRecord, mine.UndoRecord));
  EXPECT_EQ(G().GameActive, mine.GameActive);
  EXPECT_EQ(core::Generator().State(), generator) << "the demo drew from its own generator";
  // The first 340 bytes of the save file are compared with the player's record, so no demo move
  // reached the file.
  EXPECT_EQ(std::memcmp(dir_.Read("inf/game.inf").data(), &mine.Record, 340), 0) << "the demo's moves are not saved";
}

// A click during the demo only ends it and makes no move. Destroying the window during a later
// demo ends the program, and the save file holds the player's record, not the demo's.
TEST_F(MainAssistTest, AClickEndsTheDemoAndClosingTheWindowSavesThePlayersGame) {
  const CellPos c = AnyTile();
  SendMove(CentreX(c), CentreY(c));
  SendClick(CentreX(c), CentreY(c));
  Drain();
  Away();
  const game::Game mine = G();
  IdleFor(64000);
  ASSERT_TRUE(game::Main().demoShown);
  ASSERT_NE(Shown().Record.MovesMade, mine.Record.MovesMade);
  SendClick(CentreX(c), CentreY(c));
  Drain();
  EXPECT_FALSE(game::Main().demoShown);
  EXPECT_TRUE(Same(G().Record, mine.Record)) << "the click made no move";

  IdleFor(64000);
  ASSERT_TRUE(game::Main().demoShown);
  Send(platform::kWmDestroy, 0);
  EXPECT_THROW(Drain(), core::ProgramExit);
  EXPECT_EQ(std::memcmp(dir_.Read("inf/game.inf").data(), &mine.Record, 340), 0);
}

// The demo's copy that ends never reaches the end-of-game flow (no dialog
// over the main screen); the demo starts the copy again from the player's game.
TEST_F(MainAssistTest, TheDemosEndedCopyStartsAgainWithoutTheEndOfGameFlow) {
  // On the hopeless board the demo's first move ends its copy. The screen stays on the main mode
  // with no end-of-game dialog, and the next demo tick restarts the copy from the player's record.
  // Space then ends the demo and leaves the player's game active.
  const GameRecord full = game::testing::HopelessBoard();
  G().Record = full;
  G().UndoRecord = full;
  game::MainMode().Redraw(core::Scene::Recompose);
  IdleFor(60500);
  ASSERT_TRUE(game::Main().demoShown);
  IdleFor(1000);
  ASSERT_FALSE(Shown().GameActive) << "the demo's first move ended its copy";
  EXPECT_TRUE(G().GameActive) << "the player's game is untouched";
  EXPECT_EQ(screens::CurrentMode(), &game::MainMode());
  IdleFor(1100);
  EXPECT_TRUE(game::Main().demoShown);
  EXPECT_TRUE(Shown().GameActive);
  EXPECT_TRUE(Same(Shown().Record, full)) << "the copy starts again";
  PressKey(game::kKeySpace);
  EXPECT_TRUE(Same(G().Record, full));
  EXPECT_TRUE(G().GameActive);
}

}  // namespace
