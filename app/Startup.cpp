#include "app/Startup.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "app/Wiring.h"
#include "core/PrMessages.h"
#include "core/Random.h"
#include "core/Ulog.h"
#include "display/DirectText.h"
#include "display/DxImages.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "display/UEffects.h"
#include "game/UMain.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/Mixer.h"
#include "screens/UModes.h"
#include "sound/USound.h"

namespace app {
namespace {

constexpr const char* kWindowTitle = "Brimov Zorvex";

}  // namespace

void ModuleSetup() {
  ResetModules();                  // each module's start state, in set-up order (reads the stopwatch frequency)
  display::BuildGammaTable();      // pixel formats: the gamma curve
  display::BuildTransitionMaps();  // drawn while the generator still holds 0
  core::CreateLog();
  game::CreateMainMode();          // seeds, creates the mode, seeds again, light table
}

// TEMPORARY until the options dialog exists: the stored options volume
// (Inf\Options.inf, 8 bytes, signed 32-bit volume at offset 4), 6 without it.
int StoredVolume() {
  constexpr int kDefaultVolume = 6;
  std::optional<std::vector<uint8_t>> bytes = platform::ReadWholeFile("Inf\\Options.inf", 8);
  if (!bytes || bytes->size() != 8) return kDefaultVolume;
  int32_t volume = 0;
  std::memcpy(&volume, bytes->data() + 4, sizeof(volume));
  return volume >= 1 && volume <= 8 ? volume : kDefaultVolume;
}

// TEMPORARY until the init mode exists: what its first activation does for
// the main screen (register the smooth fonts, start the sound, load the screen,
// set the sound level from the options, drop early input, show the cursor) and
// the switch.
void EnterFirstMode() {
  for (const char* file : display::kSmoothFontFiles)
    if (display::LoadSmoothFont(file) == 0) core::WriteLog(std::string(file) + " cannot be read");
  game::tMainMode& main = game::MainMode();
  sound::StartSound();
  main.Load();
  sound::SetSoundLevel(StoredVolume() - 1);
  sound::PlaySound(1);
  core::DiscardQueue();
  display::Dx().CursorShown = true;
  display::SetCursorShape(1);
  screens::Modes().ModeMouseX = 400;
  screens::Modes().ModeMouseY = 300;
  screens::SwitchToMode(main);
}

void StartUp() {
  display::EmptySurfaceCache();
  for (const char* file : display::kPaletteFontFiles) display::LoadPaletteFont(file);  // a missing one is skipped
  display::DisplaySetup();
  // No input or idle tick reaches a mode while the first one is entered.
  core::Pump().DispatchEnabled = false;
  try {
    EnterFirstMode();
  } catch (const core::ProgramExit&) {
    throw;
  } catch (const std::exception& e) {
    core::DxClose(e.what());  // a failure while loading names itself in Error.rep
  }
  core::Pump().DisplayReady = true;
  core::Pump().DispatchEnabled = true;
}

int RunGame() {
  platform::ChangeToProgramFolder();
  ModuleSetup();
  platform::RemoveFile("Error.rep");
  core::SeedRandomFromClock();
  std::string failure;
  std::unique_ptr<platform::Host> host = platform::MakeSdlHost(platform::WindowChoice{}, failure);
  if (!host || !host->OpenWindow(kWindowTitle)) return 255;
  WireHooks({.host = std::move(host), .mixer = platform::MakeSdlMixer()});
  platform::CurrentHost().RaisePriority();
  try {
    StartUp();
    for (;;) {
      core::PumpMessages();
      platform::SleepMs(5);
    }
  } catch (const core::ProgramExit&) {
    throw;
  } catch (...) {
    core::DxClose("Internal error");
  }
}

}  // namespace app
