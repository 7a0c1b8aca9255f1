// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/Wiring.h"
#include "core/PrMessages.h"
#include "core/Random.h"
#include "core/Timing.h"
#include "core/Ulog.h"
#include "core/Version.h"
#include "core/WindowChoice.h"
#include "display/DirectText.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "display/UEffects.h"
#include "game/UMain.h"
#include "layers/LoadSurface.h"
#include "layers/PictureCache.h"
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
#include "screens/UStats.h"
#include "sound/USound.h"

namespace app {
namespace {

constexpr const char* kWindowTitle = "Brimov Zorvex";

// "Mouse\mouse1.bmp" to "Mouse\mouse9.bmp" and "Mouse\hand.bmp" (slot 0);
// a missing file leaves its slot empty. They decode in the display's pixel
// layout, which this back end fixes (565) before any picture is made.
display::CursorPictures LoadCursorPictures() {
  display::CursorPictures cursors;
  for (int n = 1; n <= 9; ++n) {
    const std::string name = "Mouse\\mouse" + std::to_string(n) + ".bmp";
    if (platform::FileExists(name)) cursors[static_cast<size_t>(n)] = layers::LoadPicture(name);
  }
  if (platform::FileExists("Mouse\\hand.bmp")) cursors[0] = layers::LoadPicture("Mouse\\hand.bmp");
  return cursors;
}

}  // namespace

void ModuleSetup(std::string playerFolder) {
  ResetModules();  // each module's start state, in set-up order (reads the stopwatch frequency)
  platform::SetPlayerFolder(std::move(playerFolder));  // before the log, the scores and the options
  display::BuildGammaTable();                          // pixel formats: the gamma curve
  display::BuildTransitionMaps();                      // drawn while the generator still holds 0
  core::CreateLog();
  screens::CreateMessageMode();
  screens::CreateHiscoresMode();  // and the score table
  screens::CreateOptionsMode();   // and the options
  game::CreateMainMode();         // seeds, creates the mode, seeds again, light table
  screens::CreateNewNameMode();
  screens::CreateAboutMode();
  screens::CreateStatsMode();
  screens::CreateInitMode(game::MainMode());
}

void StartUp() {
  layers::EmptySurfaceCache();
  for (const char* file : display::kPaletteFontFiles) display::LoadPaletteFont(file);  // a missing one is skipped
  display::DisplaySetup(LoadCursorPictures());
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

// Another copy plays on the same player's files: saying so and leaving keeps
// the two from overwriting each other's saves.
int AlreadyRunning(const std::string& playerFolder) {
  const std::string message = "Brimov Zorvex is already running with the player's files in " + playerFolder +
                              ".\nSwitch to that window, or close it first.";
  std::fprintf(stderr, "%s\n", message.c_str());
  (void)platform::ShowErrorBox("Brimov Zorvex", message);
  return 1;
}

void RememberWindowMode(bool fullscreen) {
  if (!core::SaveWindowSetting(fullscreen)) core::WriteLog("Inf\\Window.inf cannot be written");
}

// A failure that escaped every mode: the log says why, Error.rep keeps the
// players' one message.
[[noreturn]] void InternalError(std::string_view reason) {
  core::WriteLog("Internal error: " + std::string(reason));
  core::DxClose("Internal error");
}

// Runs step; any failure but the program's own exit ends it as an internal error.
template <class Step>
void EndFailuresAsInternalError(Step&& step) {
  try {
    step();
  } catch (const core::ProgramExit&) {
    throw;
  } catch (const std::exception& e) {
    InternalError(e.what());  // a ReadFailure's what() names the file and the place
  } catch (...) {
    InternalError("not a known kind of failure");
  }
}

constexpr const char* kUsage =
    "usage: brimov-zorvex [--fullscreen | --windowed] [--version] [--help]\n"
    "  --fullscreen  start on the whole screen\n"
    "  --windowed    start in a window (F11 or Alt+Enter switches at any time)\n"
    "  --version     print the version and end\n"
    "  --help        print this and end\n"
    "\n"
    "keys on the board:\n"
    "  left click        move the tile clicked the way its arrow points\n"
    "  arrow keys        select a tile; Enter or Space moves it\n"
    "  H                 hint: the best move's tile flashes\n"
    "  F2                new game (asks first when the game has moves)\n"
    "  F3                about the game: version, licence, sources\n"
    "  F4                hiscores\n"
    "  F5                options\n"
    "  Backspace         undo the last move\n"
    "  Esc               save the game and leave\n"
    "  F11, Alt+Enter    full screen or a window\n"
    "  Alt+F4            close; the game in progress is saved\n"
    "in dialogs: Enter acknowledges, Y and N answer, Esc closes or means no\n";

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
  const std::string playerShown = player.empty() ? folder.path : player;
  // Before the log is made anew: a second copy must not touch the first one's files.
  const platform::FolderClaim claim = platform::ClaimPlayerFolder();
  if (claim == platform::FolderClaim::HeldByAnother) return AlreadyRunning(playerShown);
  const bool foldersMade = platform::MakePlayerFolders();
  ModuleSetup(player);
  core::WriteLog("Game folder: " + folder.path);
  core::WriteLog("Player's files: " + playerShown);
  if (!homeFailure.empty()) core::WriteLog(homeFailure);
  if (!foldersMade) core::WriteLog("The player's Inf folder cannot be made: nothing will be saved");
  if (claim == platform::FolderClaim::NotLockable)
    core::WriteLog(std::string(platform::kLockFile) + " cannot be made: another copy would not be noticed");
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
  EndFailuresAsInternalError(StartUp);
  MainLoop();
  return 0;  // not reached: the program ends through DxClose
}

void MainLoop() {
  EndFailuresAsInternalError([] {
    // A pass that handled nothing and showed no new frame rests longer (input
    // still wakes it at once): an idle screen then costs next to nothing.
    for (;;) core::PumpAndRest();
  });
}

}  // namespace app
