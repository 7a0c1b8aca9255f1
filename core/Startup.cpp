#include "core/Startup.h"

#include <exception>

#include "core/PrMessages.h"
#include "core/Random.h"
#include "core/Ulog.h"
#include "controlfiles/MyServis.h"
#include "display/DxImages.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "display/UEffects.h"
#include "game/UMain.h"
#include "layers/LoadSurface.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "screens/UModes.h"
#include "sound/USound.h"

namespace core {
namespace {

constexpr const char* kWindowTitle = "Brimov Zorvex";

void CursorPosition(int& x, int& y) {
  x = display::Dx().MouseX;
  y = display::Dx().MouseY;
}

// The window is going away (closed from the desktop): keep the game in progress.
void SaveBeforeDestroy() {
  if (!game::SaveGameInProgress()) WriteLog("inf\\game.inf cannot be written");
}

void InstallHooks() {
  PumpHooks hooks;
  hooks.currentMode = &screens::CurrentReceiver;
  hooks.mouseMoved = &display::MouseMoved;
  hooks.mousePosition = &CursorPosition;
  hooks.restoreDisplay = &display::Restore;
  hooks.endOfPass = &display::ShowOnWindow;
  hooks.beforeDestroy = &SaveBeforeDestroy;
  SetPumpHooks(hooks);
  display::SetRedrawHook(&screens::RedrawCurrentMode);
}

}  // namespace

void ModuleSetup() {
  controlfiles::InitStopwatches();
  ResetPumpForTests();             // input queue flags and an empty queue
  display::BuildGammaTable();      // pixel formats: the gamma curve
  display::BuildTransitionMaps();  // drawn while the generator still holds 0
  CreateLog();
  screens::ResetModesForTests();   // empty mode stack, caret visible
  game::CreateMainMode();          // seeds, creates the mode, seeds again, light table
  layers::InstallPictureLoader();
  display::SetCacheReleaseHook(&display::ReleaseSurfaceCache);
  RegisterExitHook([] { display::Shutdown(); });
  RegisterExitHook([] { sound::StopSound(); });
}

// TEMPORARY until the init mode exists: what its first activation does for
// the main screen (load it, drop early input, show the cursor) and the switch.
void EnterFirstMode() {
  game::tMainMode& main = game::MainMode();
  main.Load();
  DiscardQueue();
  display::Dx().CursorShown = true;
  display::SetCursorShape(1);
  screens::Modes().ModeMouseX = 400;
  screens::Modes().ModeMouseY = 300;
  screens::SwitchToMode(main);
}

void StartUp() {
  display::EmptySurfaceCache();
  display::DisplaySetup();
  InstallHooks();
  // No input or idle tick reaches a mode while the first one is entered.
  Pump().DispatchEnabled = false;
  try {
    EnterFirstMode();
  } catch (const ProgramExit&) {
    throw;
  } catch (const std::exception& e) {
    DxClose(e.what());  // a failure while loading names itself in Error.rep
  }
  Pump().DisplayReady = true;
  Pump().DispatchEnabled = true;
}

int RunGame() {
  platform::ChangeToProgramFolder();
  ModuleSetup();
  platform::RemoveFile("Error.rep");
  SeedRandomFromClock();
  std::unique_ptr<platform::Host> host = platform::MakeSdlHost();
  if (!host || !host->OpenWindow(kWindowTitle)) return 255;
  platform::SetHost(std::move(host));
  platform::CurrentHost().RaisePriority();
  try {
    StartUp();
    for (;;) {
      PumpMessages();
      platform::SleepMs(5);
    }
  } catch (const ProgramExit&) {
    throw;
  } catch (...) {
    DxClose("Internal error");
  }
}

}  // namespace core
