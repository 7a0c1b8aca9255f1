#include "app/Startup.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "app/Wiring.h"
#include "core/PrMessages.h"
#include "core/Random.h"
#include "core/Timing.h"
#include "core/Ulog.h"
#include "core/Version.h"
#include "core/WindowChoice.h"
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
#include "screens/UAbout.h"
#include "screens/UHiscores.h"
#include "screens/UInit.h"
#include "screens/UMessage.h"
#include "screens/UModes.h"
#include "screens/UNewName.h"
#include "screens/UOptions.h"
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
  screens::CreateMessageMode();
  screens::CreateHiscoresMode();  // and the score table
  screens::CreateOptionsMode();   // and the options
  game::CreateMainMode();         // seeds, creates the mode, seeds again, light table
  screens::CreateNewNameMode();
  screens::CreateAboutMode();
  screens::CreateInitMode(game::MainMode());
}

void StartUp() {
  display::EmptySurfaceCache();
  for (const char* file : display::kPaletteFontFiles) display::LoadPaletteFont(file);  // a missing one is skipped
  display::DisplaySetup();
  // No input or idle tick reaches a mode while the first one is entered.
  core::SetDispatch(false);
  try {
    screens::SwitchToMode(screens::InitMode());  // it loads everything and hands over to the main screen
  } catch (const core::ProgramExit&) {
    throw;
  } catch (const std::exception& e) {
    core::DxClose(e.what());  // a failure while loading names itself in Error.rep
  }
  core::MarkDisplayReady();
  core::SetDispatch(true);
}

namespace {

// The window cannot be opened: say why where a newcomer looks (the terminal,
// a message box when there is a desktop at all, Error.rep) and end non-zero.
[[noreturn]] void StartFailed(const std::string& reason) {
  const std::string message = "Brimov Zorvex cannot open its window: " + reason;
  std::fprintf(stderr, "%s\n", message.c_str());
  (void)platform::ShowErrorBox("Error", message);
  core::DxClose(message, 1);
}

void RememberWindowMode(bool fullscreen) {
  if (!core::SaveWindowSetting(fullscreen)) core::WriteLog("Inf\\Window.inf cannot be written");
}

constexpr const char* kUsage =
    "usage: brimov-zorvex [--fullscreen | --windowed] [--version] [--help]\n"
    "  --fullscreen  start on the whole screen\n"
    "  --windowed    start in a window (F11 or Alt+Enter switches at any time)\n"
    "  --version     print the version and end\n"
    "  --help        print this and end\n"
    "keys: F1 about the game, F2 new game, H hint, arrows and Enter play,\n"
    "      Backspace undo, Esc save and leave\n";

}  // namespace

int RunGame(int argc, const char* const* argv) {
  const core::CommandLine line = core::ParseCommandLine(argc, argv);
  if (line.help || !line.error.empty()) {
    if (!line.error.empty()) std::fprintf(stderr, "brimov-zorvex: %s\n", line.error.c_str());
    std::fputs(kUsage, line.help ? stdout : stderr);
    return line.help ? 0 : 2;
  }
  if (line.version) {
    std::printf("brimov-zorvex %s\n", core::GameVersion());
    return 0;
  }
  const platform::GameFolder folder = platform::ChangeToGameFolder();
  std::string homeFailure;
  const std::string player = platform::ChoosePlayerFolder(folder.installed, homeFailure);
  platform::SetPlayerFolder(player);
  ModuleSetup();
  core::WriteLog("Game folder: " + folder.path);
  core::WriteLog("Player's files: " + (player.empty() ? folder.path : player));
  if (!homeFailure.empty()) core::WriteLog(homeFailure);
  platform::RemoveFile("Error.rep");
  core::SeedRandomFromClock();
  platform::WindowChoice choice;
  choice.fullscreen = core::StartFullscreen(line, core::LoadWindowSetting());
  choice.modeChanged = &RememberWindowMode;
  std::string failure;
  std::unique_ptr<platform::Host> host = platform::MakeSdlHost(choice, failure);
  if (host && !host->OpenWindow(kWindowTitle)) {
    failure = host->FailureReason();
    host.reset();
  }
  if (!host) StartFailed(failure);
  WireHooks({.host = std::move(host), .mixer = platform::MakeSdlMixer()});
  platform::CurrentHost().RaisePriority();
  try {
    StartUp();
    // A pass that handled nothing and showed no new frame rests longer (input
    // still wakes it at once): an idle screen then costs next to nothing.
    constexpr uint32_t kBusyWaitMs = 5, kQuietWaitMs = 40;
    for (;;) {
      const uint64_t frames = display::FramesShown();
      const bool handled = core::PumpMessages();
      const bool quiet = !handled && display::FramesShown() == frames;
      platform::CurrentHost().WaitForMessage(quiet ? kQuietWaitMs : kBusyWaitMs);
    }
  } catch (const core::ProgramExit&) {
    throw;
  } catch (...) {
    core::DxClose("Internal error");
  }
}

}  // namespace app
