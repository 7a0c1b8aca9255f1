// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Wiring.h"

#include "core/Language.h"
#include "core/PrMessages.h"
#include "core/Random.h"
#include "core/Timing.h"
#include "display/DirectText.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "display/UEffects.h"
#include "game/Coach.h"
#include "game/EndOfGame.h"
#include "game/FileNotices.h"
#include "game/MainWake.h"
#include "game/Recorder.h"
#include "game/UHelp.h"
#include "game/UMain.h"
#include "layers/LayerVars.h"
#include "layers/LoadSurface.h"
#include "layers/PictureCache.h"
#include "platform/Files.h"
#include "resources/data5.h"
#include "screens/HiscoreProofs.h"
#include "screens/UAbout.h"
#include "screens/UHiscores.h"
#include "screens/UInit.h"
#include "screens/UMessage.h"
#include "screens/UModes.h"
#include "screens/UNewName.h"
#include "screens/UOptions.h"
#include "screens/UShortcuts.h"
#include "screens/UStats.h"
#include "sound/USound.h"

namespace app {
namespace {

void CursorPosition(int& x, int& y) {
  const display::Point at = display::MousePosition();
  x = at.x;
  y = at.y;
}

// The current screen's next due tick: the main screen knows its own timers.
int32_t ScreenDueIn(int32_t now) {
  screens::tmode* mode = screens::CurrentMode();
  if (!mode) return core::kLongestRestMs;
  if (const auto* main = dynamic_cast<const game::tMainMode*>(mode)) {
    const game::MainState& s = game::Main();
    game::MainClock clock;
    clock.offered = s.savedGame.offered;
    clock.replayShown = s.replay.has_value();
    clock.replayBusy = s.replay && game::ViewerBusy(*s.replay);
    clock.demoShown = s.demoShown;
    clock.gameActive = s.game.GameActive;
    clock.lastDemoMove = s.assist.lastDemoMove;
    clock.lastInput = s.assist.lastInput;
    clock.lastFrameTime = main->LastFrameTime;
    clock.changesAt = [main](int32_t t) { return main->LookAt(t) != main->ShownLook; };
    return game::MainScreenDueIn(clock, now);
  }
  return mode->MsUntilDue(now);
}

// The window is going away (closed from the desktop): keep the game in progress.
void SaveBeforeDestroy() {
  if (!game::SaveGameInProgress()) core::WriteLog("inf\\game.inf cannot be written");
  game::RecordLeave(game::Main().game);
}

}  // namespace

// A new module with a hook wires it here, and only here; its default is the
// real module, and a stand-in, if tests need one, goes into StandIns.
void WireHooks(StandIns standIns) {
  if (standIns.host) platform::SetHost(std::move(standIns.host));
  if (standIns.mixer) platform::SetMixer(std::move(standIns.mixer));
  core::UseClock(standIns.clock);
  if (standIns.historyClock) game::SetHistoryClock(standIns.historyClock);
  if (standIns.historyToday != 0) game::SetHistoryToday(standIns.historyToday);
  if (standIns.history) game::UseHistory(std::move(standIns.history));
  core::SetExitMode(standIns.exitMode);

  core::PumpHooks pump;
  pump.currentMode = &screens::CurrentReceiver;
  pump.mouseMoved = &display::MouseMoved;
  pump.mousePosition = &CursorPosition;
  pump.restoreDisplay = &display::Restore;
  pump.endOfPass = &display::ShowOnWindow;
  pump.beforeDestroy = &SaveBeforeDestroy;
  pump.framesShown = &display::FramesShown;
  pump.msUntilDue = &ScreenDueIn;
  core::SetPumpHooks(pump);

  display::SetRedrawHook(&screens::RedrawCurrentMode);
  layers::SetPictureLoader(standIns.pictures);
  screens::SetProofChecker(&game::ScoreProvedBy);  // the hiscores' proofs are played by the rules

  // DxClose runs these newest first: the sound stops, then the surface cache
  // and the display go.
  if (standIns.releaseAtExit)
    core::RegisterExitHook([] {
      layers::EmptySurfaceCache();
      display::Shutdown();
    });
  core::RegisterExitHook([] { sound::StopSound(); });
}

void ResetModules() {
  core::ResetRandom();          // the generator's initial state 0
  core::ResetLanguage();        // English, no catalogue
  display::ResetText();         // no palette font loaded, no smooth font registered
  resources::ResetArchives();   // resource codecs and archives
  core::ResetTiming();          // the stopwatches
  core::ResetPump();            // input queue flags and an empty queue
  display::ResetColors();       // identity gamma, 565
  display::ResetEffects();      // no transition maps
  core::ResetLog();             // logging off, no exit hooks
  screens::ResetModes();        // empty mode stack, caret visible
  screens::ResetMessageMode();  // the dialogs: no mode objects, default scores and options
  screens::ResetHiscores();
  screens::ResetOptions();
  // The engine's race is stopped before the recorder it writes to goes.
  game::ResetCoach();
  game::ResetMain();  // the main game screen, with the recorder (clock, date, history) and the play request
  game::ResetHelp();  // and its help
  screens::ResetNewNameMode();
  screens::ResetStatsMode();  // the statistics, the About box and the keys overlay
  screens::ResetAboutMode();
  screens::ResetShortcutsMode();
  screens::ResetInitMode();
  layers::ResetLayerVars();  // picture loader and its variables
  layers::ResetLoader();     // and the script work limit
  display::ResetDisplay();   // display defaults
  layers::EmptySurfaceCache();
  sound::ResetSound();
  core::UseClock(nullptr);
  platform::SetHost(nullptr);
  platform::SetMixer(nullptr);
  platform::SetPlayerFolder("");  // the player's files in the working folder
  platform::ForgetFolderListings();
  platform::ForgetPlayerWrites();  // no write has failed yet
  game::ResetFileNotices();
}

}  // namespace app
