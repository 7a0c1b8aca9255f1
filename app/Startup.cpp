// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Startup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Wiring.h"
#include "core/Language.h"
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
#include "game/BoardCode.h"
#include "game/ChallengeCode.h"
#include "game/FileNotices.h"
#include "game/PlayRequests.h"
#include "game/Recorder.h"
#include "game/ReplayFile.h"
#include "game/UHelp.h"
#include "game/UMain.h"
#include "layers/PictureCache.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "platform/Mixer.h"
#include "screens/KeyTable.h"
#include "screens/ScreenPictures.h"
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

constexpr const char* kWindowTitle = "Brimov Zorvex";

// "Mouse\mouse1.bmp" to "Mouse\mouse9.bmp" and "Mouse\hand.bmp" (slot 0);
// a missing file leaves its slot empty. They decode in the display's pixel
// layout, which this back end fixes (565) before any picture is made.
display::CursorPictures LoadCursorPictures() {
  display::CursorPictures cursors;
  for (int n = 1; n <= 9; ++n) {
    const std::string name = "Mouse\\mouse" + std::to_string(n) + ".bmp";
    if (platform::FileExists(name)) cursors[static_cast<size_t>(n)] = screens::LoadScreenPicture(name);
  }
  if (platform::FileExists("Mouse\\hand.bmp")) cursors[0] = screens::LoadScreenPicture("Mouse\\hand.bmp");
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
  screens::CreateShortcutsMode();
  game::CreateHelpMode();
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
  const std::string message = core::WithText(core::ToUtf8(_("Brimov Zorvex cannot open its window: %s")), reason);
  std::fprintf(stderr, "%s\n", message.c_str());
  (void)platform::ShowErrorBox(core::ToUtf8(_("Error")), message);
  core::DxClose(message, 1);
}

// Another copy plays on the same player's files: saying so and leaving keeps
// the two from overwriting each other's saves.
int AlreadyRunning(const std::string& playerFolder) {
  const std::string message =
      core::WithText(core::ToUtf8(_("Brimov Zorvex is already running with the player's files in %s.\n"
                                    "Switch to that window, or close it first.")),
                     playerFolder);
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
    N_("usage: brimov-zorvex [--fullscreen | --windowed] [--board CODE | --daily | --replay FILE |\n"
       "                     --challenge CODE] [--date YYYY-MM-DD] [--lang CODE] [--version] [--help]\n"
       "  --fullscreen  start on the whole screen\n"
       "  --windowed    start in a window (F11 or Alt+Enter switches at any time)\n"
       "  --board CODE  start a new game on the board of a code (\"ABCD-EFGH\", shared by a player)\n"
       "  --daily       start today's daily board (the same for everyone, by the UTC date)\n"
       "  --replay FILE watch an exported replay (\"replay-<code>-<n>.txt\")\n"
       "  --challenge CODE  watch a game from its challenge code, checked through the rules\n"
       "  --date DATE   take DATE (YYYY-MM-DD) as today for the daily board\n"
       "  --lang CODE   speak this language (en, ru, xx for the test language)\n"
       "  --version     print the version and end\n"
       "  --help        print this and end\n"
       "\n");

// The language: --lang, the player's own choice, then the desktop's; the log
// tells which one and why another could not be used.
std::vector<std::string> ChooseLanguage(const core::CommandLine& line) {
  const core::ReadResult<std::string> saved = core::LoadLanguageSetting();
  const std::vector<std::string> wanted = core::WantedLanguages(line.language, saved ? *saved : std::string(),
                                                                [](const char* name) { return std::getenv(name); });
  std::vector<std::string> failures;
  (void)core::UseFirstAvailable(wanted, &failures);
  return failures;
}

// "2026-12-17" as 20261217; 0 when it is no real date.
int ParseDate(const std::string& text) {
  int y = 0, m = 0, d = 0;
  char end = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &end) != 3) return 0;
  const int date = y * 10000 + m * 100 + d;
  return game::IsValidDate(date) ? date : 0;
}

}  // namespace

std::string PrepareStart(const core::CommandLine& line, StartPlan& plan) {
  plan = StartPlan{};
  if (!line.date.empty()) {
    plan.today = ParseDate(line.date);
    if (plan.today == 0) return core::WithText(core::ToUtf8(_("--date %s: not a date (YYYY-MM-DD)")), line.date);
  }
  if (int(!line.board.empty()) + int(line.daily) + int(!line.replayFile.empty()) + int(!line.challenge.empty()) > 1)
    return core::ToUtf8(_("choose one of --board, --daily, --replay and --challenge"));
  if (!line.board.empty()) {
    const core::ReadResult<uint32_t> seed = game::SeedFromBoardCode(line.board);
    if (!seed)
      return core::WithText(core::ToUtf8(_("--board %s")), line.board) + ": " + core::ToUtf8(seed.error().Describe());
    plan.request = game::StartBoardRequest{*seed, game::GameKind::Board, 0};
  } else if (line.daily) {
    plan.request = game::DailyBoardRequest(plan.today != 0 ? plan.today : game::HistoryToday());
  } else if (!line.replayFile.empty()) {
    const platform::NamedFileRead read = platform::ReadNamedFile(line.replayFile, game::kReplayMaxBytes);
    if (read.status == platform::NamedFileRead::Status::CannotRead)
      return core::WithText(core::ToUtf8(_("%s: cannot be read")), line.replayFile);
    if (read.status == platform::NamedFileRead::Status::TooLarge)
      return core::WithText(core::WithNumber(core::ToUtf8(_("%s: larger than a replay can be (%d bytes)")),
                                             static_cast<int64_t>(game::kReplayMaxBytes)),
                            line.replayFile);
    // The reasons are in the fonts' code page and the file's name in UTF-8:
    // the name is put in after the rest is converted.
    constexpr std::string_view kNamePlace = "\x1F";
    const std::string text(read.bytes.begin(), read.bytes.end());
    core::ReadResult<game::Replay> replay = game::ReadReplay(text, kNamePlace);
    if (!replay) {
      std::string why = core::ToUtf8(replay.error().Describe());
      for (size_t at = why.find(kNamePlace); at != std::string::npos;
           at = why.find(kNamePlace, at + line.replayFile.size()))
        why.replace(at, kNamePlace.size(), line.replayFile);
      return why;
    }
    plan.request = game::WatchRequest{std::move(*replay)};
  } else if (!line.challenge.empty()) {
    core::ReadResult<game::Replay> replay = game::ReadChallengeCode(line.challenge);
    // not translated: the option's name, as typed
    if (!replay) return "--challenge: " + core::ToUtf8(replay.error().reason);
    plan.request = game::WatchRequest{std::move(*replay)};
  }
  return {};
}

void ApplyStartPlan(StartPlan plan) {
  if (plan.today != 0) game::SetHistoryToday(plan.today);
  game::RequestAtStart(std::move(plan.request));
}

int RunGame(int argc, const char* const* argv) {
  const core::CommandLine line = core::ParseCommandLine(argc, argv);
  if (line.version) {
    std::printf("brimov-zorvex %s\n", core::GameVersion());
    return 0;
  }
  // The catalogues are in the game's folder and the player's choice in theirs.
  const platform::GameFolder folder = platform::ChangeToGameFolder();
  std::string homeFailure;
  const std::string player = platform::ChoosePlayerFolder(folder.installed, homeFailure);
  platform::SetPlayerFolder(player);
  if (line.help || !line.error.empty()) {
    (void)ChooseLanguage(line);
    if (!line.error.empty()) {
      const std::string why =
          line.wrong.empty() ? line.error : core::WithText(core::ToUtf8(_("unknown argument '%s'")), line.wrong);
      std::fprintf(stderr, "brimov-zorvex: %s\n", why.c_str());
      // Started from a menu there is no terminal to read it on.
      (void)platform::ShowErrorBox("Brimov Zorvex", why);
    }
    std::FILE* out = line.help ? stdout : stderr;
    std::fputs(core::ToUtf8(_(kUsage)).c_str(), out);
    std::fputs(core::ToUtf8(screens::KeyHelpText(&core::Translate)).c_str(),
               out);  // the keys, from the table the game binds them from
    return line.help ? 0 : 2;
  }
  // A bad code or replay file is told before anything else happens, where
  // the player looks: the terminal and a message box.
  StartPlan plan;
  if (const std::string bad = PrepareStart(line, plan); !bad.empty()) {
    std::fprintf(stderr, "brimov-zorvex: %s\n", bad.c_str());
    (void)platform::ShowErrorBox("Brimov Zorvex", bad);
    return 2;
  }
  const std::string playerShown = player.empty() ? folder.path : player;
  // Before the log is made anew: a second copy must not touch the first one's files.
  const platform::FolderClaim claim = platform::ClaimPlayerFolder();
  if (claim == platform::FolderClaim::HeldByAnother) return AlreadyRunning(playerShown);
  const bool foldersMade = platform::MakePlayerFolders();
  // The game's own folder can no longer be written: its player's files come along, once.
  const bool moved = !folder.installed && !player.empty() && !folder.path.empty();
  const platform::CopiedFiles copied =
      moved ? platform::CopyPlayerFilesOnce(folder.path, player) : platform::CopiedFiles{};
  ModuleSetup(player);
  core::RegisterExitHook(&platform::LeavePlayerFolder);  // the last hook: after the history is closed
  const std::vector<std::string> languageFailures = ChooseLanguage(line);
  ApplyStartPlan(std::move(plan));  // after set-up, which puts every module back to its start
  core::WriteLog("Game folder: " + folder.path);
  core::WriteLog("Language: " + core::CurrentLanguage());
  for (const std::string& failure : languageFailures) core::WriteLog(failure);
  game::OpenHistory();  // a history that cannot be used is told once the screen is up; play goes on
  core::RegisterExitHook(&game::CloseHistory);  // no -wal or -shm left after a clean end
  core::WriteLog("Player's files: " + playerShown);
  if (!homeFailure.empty()) core::WriteLog(homeFailure);
  if (moved && !copied.before) {
    core::WriteLog(folder.path + " cannot be written: " + std::to_string(copied.copied) +
                   " of the player's files copied, " + std::to_string(copied.failed) + " could not be");
    if (copied.copied + copied.failed > 0) game::NoteFilesMoved(player);
  }
  if (!foldersMade) core::WriteLog("The player's Inf folder cannot be made: nothing will be saved");
  if (claim == platform::FolderClaim::NotLockable)
    core::WriteLog(std::string(platform::kLockFile) + " cannot be made: another copy would not be noticed");
  platform::RemoveFile("Error.rep");
  core::SeedRandomFromClock();
  platform::WindowChoice choice;
  choice.fullscreen = core::StartFullscreen(line, core::LoadWindowSetting());
  choice.modeChanged = &RememberWindowMode;
  choice.pads = screens::PadKeys();  // the pad presses the screens' keys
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
