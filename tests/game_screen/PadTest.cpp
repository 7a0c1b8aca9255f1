// SPDX-License-Identifier: GPL-3.0-or-later
// A gamepad through the real SDL window of the game (SDL's dummy video
// driver) and SDL's virtual joystick: no device is needed. The pad's buttons
// reach the main screen and the dialogs as the keys of the pad table.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>

#include "core/Random.h"
#include "game/UMain.h"
#include "platform/Host.h"
#include "screens/KeyTable.h"
#include "screens/UOptions.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

platform::Surface PadPicture(std::string_view name) {
  if (name == "modes\\Main\\Image") return screentest::Solid(800, 600, 0x0841);
  if (name.rfind("modes\\main\\", 0) == 0 || name.rfind("modes\\Main\\", 0) == 0)
    return screentest::Solid(48, 48, 0x1000);
  return dialogtest::DialogPicture(name);
}

// The virtual pad's button held down while the options are open (set by a test).
SDL_Joystick* g_pad = nullptr;
bool g_optionsSeen = false;
void PressBInOptions() {
  display::ShowOnWindow();
  if (screens::CurrentMode() != &screens::OptionsMode() || !core::Pump().DispatchEnabled || g_optionsSeen) return;
  g_optionsSeen = true;
  SDL_JoystickSetVirtualButton(g_pad, SDL_CONTROLLER_BUTTON_B, 1);
}

class PadTest : public screentest::ScreenFixture {
 protected:
  layers::PictureLoader StandInPictures() const override { return &PadPicture; }
  void SetUp() override {
    ScreenFixture::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The dummy driver's window never has the focus, without which SDL drops pad input.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::string failure;
    std::unique_ptr<platform::Host> host =
        platform::MakeSdlHost({.fullscreen = false, .pads = screens::PadKeys()}, failure);
    ASSERT_TRUE(host) << failure;
    ASSERT_TRUE(host->OpenWindow("pad test")) << host->FailureReason();
    sdl_ = host.get();
    platform::SetHost(std::move(host));
    host_ = nullptr;  // the fixture's headless host is gone

    dialogtest::WriteDialogFiles(dir_);
    dir_.Write("modes/Main/buttons.inf", "1\r\n16 136 176 52 113 0\r\n");
    dialogtest::ResetDialogs();
    core::Generator().SetState(4242);
    screens::SwitchToMode(game::MainMode());
    core::SetDispatch(true);
    game::Main().savedGame.offered = true;

    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(index)) << "SDL maps its virtual pads as game controllers";
    pad_ = SDL_JoystickOpen(index);
    ASSERT_NE(pad_, nullptr) << SDL_GetError();
    g_pad = pad_;
    ASSERT_TRUE(PumpUntil([&] { return sdl_->PadConnected(); })) << "the pad was not noticed";
  }
  void TearDown() override {
    if (pad_) SDL_JoystickClose(pad_);
    SDL_JoystickDetachVirtual(0);
    g_pad = nullptr;
    ScreenFixture::TearDown();  // the SDL host goes with the modules' reset
  }
  // Pumps until done() holds; false when it never does.
  template <class Done>
  bool PumpUntil(Done done) {
    for (int i = 0; i < 400; ++i) {
      if (done()) return true;
      core::PumpMessages();
      SDL_Delay(1);
    }
    return done();
  }
  // Presses and releases a button, and lets the game see both.
  void Press(SDL_GameControllerButton button, bool (*until)()) {
    SDL_JoystickSetVirtualButton(pad_, button, 1);
    EXPECT_TRUE(PumpUntil(until)) << SDL_GameControllerGetStringForButton(button);
    SDL_JoystickSetVirtualButton(pad_, button, 0);
    for (int i = 0; i < 5; ++i) core::PumpMessages();
  }

  testsupport::TempDir dir_;
  platform::Host* sdl_ = nullptr;
  SDL_Joystick* pad_ = nullptr;
};

TEST_F(PadTest, TheDPadSelectsATileAMovesItAndBClosesADialog) {
  game::MainState& s = game::Main();
  ASSERT_EQ(s.SelectedColumn, 0);
  Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, [] { return game::Main().SelectedColumn != 0; });
  EXPECT_TRUE(s.assist.keyboardSelection) << "the pad's selection is the keyboard's";
  const int column = s.SelectedColumn, row = s.SelectedRow;
  const game::Direction d = game::DirectionOf(game::CellAt(s.game.Record, column, row));
  const game::GameRecord before = s.game.Record;

  Press(SDL_CONTROLLER_BUTTON_A, [] { return game::Main().game.Record.MovesMade == 1; });
  game::GameRecord swapped = before;  // the move of the selected tile, as the rules make it
  core::RandomGenerator random(0);
  game::Game expected;
  expected.Record = before;
  expected.GameActive = true;
  ASSERT_TRUE(game::MakeMove(expected, column, row, random));
  EXPECT_EQ(std::memcmp(&s.game.Record, &expected.Record, sizeof swapped), 0)
      << "A moved the tile at " << column << "," << row << " towards " << d.dx << "," << d.dy;

  // Start opens the options; B, pressed while they are open, closes them.
  g_optionsSeen = false;
  core::PumpHooks hooks = core::InstalledPumpHooks();
  hooks.endOfPass = &PressBInOptions;
  core::SetPumpHooks(hooks);
  Press(SDL_CONTROLLER_BUTTON_START, [] { return g_optionsSeen; });
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_B, 0);
  EXPECT_TRUE(g_optionsSeen) << "Start opened no options";
  EXPECT_EQ(screens::CurrentMode(), &game::MainMode()) << "B closed the options";
  EXPECT_EQ(s.game.Record.MovesMade, 1) << "B on the main screen after the dialog left nothing behind";
}

TEST_F(PadTest, BOnTheMainScreenNeitherLeavesNorChangesTheGame) {
  const game::GameRecord before = game::Main().game.Record;
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_B, 1);
  for (int i = 0; i < 50; ++i) {
    core::PumpMessages();  // a leave would end the program here (ProgramExit)
    SDL_Delay(1);
  }
  SDL_JoystickSetVirtualButton(pad_, SDL_CONTROLLER_BUTTON_B, 0);
  EXPECT_EQ(std::memcmp(&game::Main().game.Record, &before, sizeof before), 0);
  EXPECT_EQ(screens::CurrentMode(), &game::MainMode());
}

TEST_F(PadTest, TheFirstPadShowsItsHintOnThePlaqueForAWhile) {
  core::PumpMessages();  // an idle tick notices the pad
  game::tMainMode& m = game::MainMode();
  const int32_t start = game::Main().padHintStart;
  ASSERT_TRUE(game::Main().padHintShown);
  EXPECT_EQ(m.LookAt(start + 1).plaque, game::kPadHint);
  EXPECT_NE(m.LookAt(start + game::kPadHintMs + 1).plaque, game::kPadHint);
}

}  // namespace
