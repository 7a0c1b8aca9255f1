// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games at random: sequences of a player's actions played through the
// real screens, headless, with the program's own wiring (app/Wiring), each
// followed by a check of what must always hold.
//
// The actions: a move by click or by the arrow keys and Enter, undo, new
// game, the daily board, a board code, each dialog opened and answered,
// a language switch, watching a stored game and stopping, leaving with
// Ctrl+Q and starting again, and a kill (every module dropped without the
// clean exit) and a start again on the same player folder. Whatever dialog
// comes up is answered by a "player" at the end of a pump pass, with keys
// chosen from the action's own number, so a sequence is its seed.
//
// After every action: the saved game is the game on the board; the
// recorder's log is that game too, and the history's replay of its row
// agrees with the log byte for byte; every stored game replays to its row's
// score, moves and tiles; the statistics count the games that are over and
// agree with a recount; the hiscores hold the defaults or finished games
// only; every message shown is in the language chosen; a game with moves
// left by a kill or Ctrl+Q is offered at the next start and comes back whole.
//
//   random_games [--count N] [--first SEED] [--seconds S] [--seed SEED [--actions "LIST"]] [--quiet]
//
// runs N sequences from seed FIRST on (ZORVEX_RANDOM_GAMES sets the default
// count; --seconds stops sooner), or one SEED, printing its actions; --actions plays that list (a
// shrunk one, as printed: "click:12 undo:7 kill:3") from the seed's start. A failing sequence is shrunk
// (actions left out while it still fails) and printed with its seed; the
// exit status is then 1. --full adds the player folder filling up or turning
// read-only now and then (platform::FailWritesForTests); a --seed run of such
// a sequence needs --full again.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/Wiring.h"
#include "core/Language.h"
#include "core/PrMessages.h"
#include "core/Random.h"
#include "core/Ulog.h"
#include "display/DxUse.h"
#include "game/BoardCode.h"
#include "game/History.h"
#include "game/PlayRequests.h"
#include "game/Recorder.h"
#include "game/UHelp.h"
#include "game/UMain.h"
#include "platform/Files.h"
#include "platform/Host.h"
#include "screens/UHiscores.h"
#include "screens/UMessage.h"
#include "screens/UModes.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

namespace fs = std::filesystem;

// ---- the actions ------------------------------------------------------------

enum class Op {
  kClick,
  kPlayOn,
  kKeys,
  kUndo,
  kNewGame,
  kDaily,
  kBoardCode,
  kDialog,
  kLanguage,
  kWatch,
  kLeave,
  kKill,
  kWait,
  kFull,
};
struct Action {
  Op op;
  uint32_t arg;  // everything the action chooses comes from here
};

// How often each action comes, out of the sum.
struct Weighted {
  Op op;
  int weight;
  const char* name;
};
constexpr Weighted kOps[] = {
    {Op::kClick, 30, "click"},  {Op::kPlayOn, 5, "playon"}, {Op::kKeys, 12, "keys"},     {Op::kUndo, 10, "undo"},
    {Op::kNewGame, 4, "new"},   {Op::kDaily, 2, "daily"},   {Op::kBoardCode, 2, "code"}, {Op::kDialog, 6, "dialog"},
    {Op::kLanguage, 2, "lang"}, {Op::kWatch, 3, "watch"},   {Op::kLeave, 3, "leave"},    {Op::kKill, 4, "kill"},
    {Op::kWait, 2, "wait"},     {Op::kFull, 0, "full"},  // weighed in by --full
};

const char* NameOf(Op op) {
  for (const Weighted& w : kOps)
    if (w.op == op) return w.name;
  return "?";
}

std::string Describe(const std::vector<Action>& actions) {
  std::string out;
  for (const Action& a : actions)
    out += std::string(out.empty() ? "" : " ") + NameOf(a.op) + ":" + std::to_string(a.arg);
  return out;
}

// "click:12 undo:7" back into actions; nullopt on a word it does not know.
std::optional<std::vector<Action>> Parse(const std::string& text) {
  std::vector<Action> actions;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    const size_t colon = word.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const Weighted* op = nullptr;
    for (const Weighted& w : kOps)
      if (word.compare(0, colon, w.name) == 0 && std::strlen(w.name) == colon) op = &w;
    if (!op) return std::nullopt;
    actions.push_back({op->op, static_cast<uint32_t>(std::strtoul(word.c_str() + colon + 1, nullptr, 10))});
  }
  return actions;
}

int g_fullWeight = 0;  // --full: the player folder fills up or turns read-only now and then
int WeightOf(const Weighted& w) { return w.op == Op::kFull ? g_fullWeight : w.weight; }

std::vector<Action> Generate(uint64_t seed) {
  std::mt19937_64 rng(seed * 0x9E3779B97F4A7C15ull + 1);
  int total = 0;
  for (const Weighted& w : kOps) total += WeightOf(w);
  const int length = 3 + static_cast<int>(rng() % 18);
  std::vector<Action> actions;
  for (int i = 0; i < length; ++i) {
    int pick = static_cast<int>(rng() % static_cast<uint64_t>(total));
    Op op = kOps[0].op;
    for (const Weighted& w : kOps) {
      if (pick < WeightOf(w)) {
        op = w.op;
        break;
      }
      pick -= WeightOf(w);
    }
    actions.push_back({op, static_cast<uint32_t>(rng())});
  }
  return actions;
}

// ---- the run: one player folder, the program started on it -----------------

int32_t g_now = 1000;
// Time moves 60 ms a reading: slides, waits and cross-fades end in a frame or two.
int32_t Clock() { return g_now += 60; }
int64_t g_historyNow = 0;
int64_t HistoryClock() { return g_historyNow += 7; }

// The headless window without the copy of every frame it would keep: nothing here looks at frames.
class Window : public platform::HeadlessHost {
 public:
  void PresentFrame(const uint16_t*, int, int, int) override { ++framesPresented; }
};

platform::Surface Picture(std::string_view name) {
  if (name == "modes\\Main\\Image") return screentest::Solid(800, 600, 0x0841);
  if (name.rfind("modes\\main\\", 0) == 0 || name.rfind("modes\\Main\\", 0) == 0)
    return screentest::Solid(48, 48, 0x1000);
  return dialogtest::DialogPicture(name);
}

struct Run {
  std::mt19937 answers;  // the player's answers to dialogs, from the action's number
  std::string language = "en";
  int passes = 0;  // pump passes in this action
  const screens::tmode* lastDialog = nullptr;
  int dialogKeys = 0;        // keys given to the dialog open now
  bool sawLastGame = false;  // the "LAST GAME" question came in this start
  bool resumeAnswer = true;  // what the player answers to it
  int lastGameAnswer = 0;    // the key given to it
  std::vector<std::string> problems;
  platform::HeadlessHost* host = nullptr;
  std::vector<std::pair<int64_t, int64_t>> replayed;  // rows checked, with their steps and end then
  bool full = false;                                  // the player's files cannot be written
  bool toldNotSaved = false;                          // "NOT SAVED" was shown since they could not
};
Run* g_run = nullptr;

void Problem(const std::string& what) {
  if (g_run->problems.size() < 8) g_run->problems.push_back(what);
}

void Key(uint32_t vk, int character = -1) {
  g_run->host->pending.push_back({platform::kWmKeyDown, vk, 1});
  if (character >= 0) g_run->host->pending.push_back({platform::kWmChar, static_cast<uint32_t>(character), 1});
}

// A text of the test language is in brackets; a file name (an export's) or a
// folder (a failed save's) is no text to translate.
bool InLanguage(const std::string& text) {
  if (text.empty() || (text.front() == '[' && text.back() == ']')) return true;
  if (text.front() == '/' || text.front() == '~' || text.rfind("...", 0) == 0) return true;
  return text.find(' ') == std::string::npos && text.find('.') != std::string::npos;
}

// The player in front of whatever dialog is open: one key when nothing waits.
void Player() {
  display::ShowOnWindow();
  Run& r = *g_run;
  if (++r.passes > 200000) throw std::runtime_error("a pump that never settles");
  screens::tmode* mode = screens::CurrentMode();
  if (mode == nullptr || mode == &game::MainMode()) {
    r.lastDialog = nullptr;
    return;
  }
  if (!r.host->pending.empty() || core::QueuedCount() > 0) return;
  if (mode != r.lastDialog) {
    r.lastDialog = mode;
    r.dialogKeys = 0;
    if (mode == &screens::MessageMode() && r.full) {
      const auto texts = screens::MessageMode().Texts();
      if (!texts.empty() && texts[0].text == _("NOT SAVED")) r.toldNotSaved = true;
    }
    if (mode == &screens::MessageMode() && r.language == "xx")
      for (const screens::DialogText& t : screens::MessageMode().Texts())
        if (!InLanguage(t.text)) Problem("a message not in the language chosen: \"" + t.text + "\"");
  }
  if (++r.dialogKeys > 60) throw std::runtime_error("a dialog that does not close: " + mode->Name);
  const uint32_t pick = r.answers() % 100;
  if (r.dialogKeys > 4) return Key(platform::kVkEscape, 27);
  if (mode == &screens::MessageMode()) {
    const auto texts = screens::MessageMode().Texts();
    if (!texts.empty() && texts[0].text == _("LAST GAME")) {
      r.sawLastGame = true;
      r.lastGameAnswer = r.resumeAnswer ? 'Y' : 'N';
      return Key(static_cast<uint32_t>(r.lastGameAnswer), r.lastGameAnswer + 32);
    }
    if (pick < 55) return Key('Y', 'y');
    if (pick < 70) return Key('N', 'n');
    if (pick < 85) return Key(platform::kVkReturn, 13);
    return Key(platform::kVkEscape, 27);
  }
  if (mode == &screens::NewNameMode()) {
    if (r.dialogKeys == 1 && pick < 70) {
      Key('B', 'b');
      Key('O', 'o');
    }
    return Key(platform::kVkReturn, 13);
  }
  if (mode == &screens::OptionsMode()) {
    if (pick < 25) return Key('A', 'a');
    if (pick < 45) return Key(platform::kVkLeft);
    if (pick < 65) return Key(platform::kVkRight);
    return Key(pick < 85 ? platform::kVkReturn : platform::kVkEscape, pick < 85 ? 13 : 27);
  }
  if (mode == &screens::StatsMode()) {
    if (pick < 30) return Key(platform::kVkDown);
    if (pick < 40) return Key(platform::kVkTab, 9);
    if (pick < 65) return Key('W', 'w');
    if (pick < 75) return Key('P', 'p');
    if (pick < 82) return Key('E', 'e');
    return Key(platform::kVkEscape, 27);
  }
  if (pick < 30) return Key(platform::kVkRight);
  if (pick < 40) return Key(platform::kVkNext);
  return Key(pick < 70 ? platform::kVkEscape : platform::kVkReturn, pick < 70 ? 27 : 13);
}

// Pumps until the window and the input queue are drained, then a few idle ticks.
void Settle() {
  for (int i = 0; i < 100000 && (core::QueuedCount() > 0 || !g_run->host->pending.empty()); ++i) core::PumpMessages();
  for (int i = 0; i < 3; ++i) core::PumpMessages();
  for (int i = 0; i < 100000 && (core::QueuedCount() > 0 || !g_run->host->pending.empty()); ++i) core::PumpMessages();
}

// The program started on the player folder (the working folder), as module
// set-up and StartUp do it, up to the first idle tick and its "LAST GAME".
void Start(uint32_t seed) {
  app::ResetModules();
  auto host = std::make_unique<Window>();
  g_run->host = host.get();
  app::StandIns standIns;
  standIns.host = std::move(host);
  standIns.clock = &Clock;
  standIns.pictures = &Picture;
  standIns.historyClock = &HistoryClock;
  standIns.historyToday = 20261217;
  standIns.exitMode = core::ExitMode::ThrowOnExit;
  standIns.releaseAtExit = false;
  app::WireHooks(std::move(standIns));
  display::DisplaySetupHeadless();
  core::MarkDisplayReady();
  dialogtest::ResetDialogs();
  screens::MessageMode().Load();
  (void)core::UseLanguage(g_run->language);
  core::PumpHooks hooks = core::InstalledPumpHooks();
  hooks.endOfPass = &Player;
  core::SetPumpHooks(hooks);
  game::OpenHistory();
  core::Generator().SetState(seed);
  g_run->sawLastGame = false;
  g_run->lastDialog = nullptr;
  core::SetDispatch(false);
  screens::SwitchToMode(game::MainMode());
  core::SetDispatch(true);
  Settle();
}

// What must hold between two actions.
void Check() {
  const game::MainState& s = game::Main();
  const game::Game& g = s.game;
  if (s.savedGame.offered) {
    const auto saved = platform::ReadWholeFile(game::kSavedGameFile);
    const bool due = g.GameActive && g.Record.MovesMade > 0;
    const bool told = g_run->full && g_run->toldNotSaved;  // a full or read-only folder, and the player knows
    if (due && !saved && !told)
      Problem(g_run->full ? "the game on the board cannot be saved and the player was not told"
                          : "a game with moves is not on disk");
    else if (due && saved && !told &&
             (saved->size() != sizeof g.Record || std::memcmp(saved->data(), &g.Record, sizeof g.Record) != 0))
      Problem(g_run->full ? "the game on the board cannot be saved and the player was not told"
                          : "the saved game is not the game on the board");
    else if (!due && saved && !g_run->full)
      Problem("a saved game on disk for a game without moves or ended");
  }
  if (!game::SameRecord(game::RecordedLog().Last(), g.Record))
    Problem("the recorder's log is not the game on the board");
  game::History* history = game::CurrentHistory();
  if (!history) return;
  if (const std::string fault = game::CheckRecordedGame(); !fault.empty()) Problem(fault);
  int64_t over = 0;
  int32_t best = 0;
  std::vector<int32_t> finishedScores;
  for (const game::GameInfo& row : history->AllGames()) {
    const std::string name = "game " + std::to_string(row.id);
    if ((row.how == game::EndHow::Finished || row.how == game::EndHow::Abandoned) && row.moves > 0) {
      ++over;
      best = std::max(best, row.score);
    }
    if (row.how == game::EndHow::Finished) finishedScores.push_back(row.score);
    // A row replays as it did while its steps and its end stay the same.
    const int64_t state = int64_t{row.steps} * 8 + static_cast<int>(row.how);
    auto seen =
        std::find_if(g_run->replayed.begin(), g_run->replayed.end(), [&](auto& p) { return p.first == row.id; });
    if (seen != g_run->replayed.end() && seen->second == state) continue;
    if (seen == g_run->replayed.end()) seen = g_run->replayed.insert(g_run->replayed.end(), {row.id, -1});
    seen->second = state;
    const std::optional<game::Replay> replay = history->LoadReplay(row.id);
    if (!replay) {
      Problem(name + " cannot be read back");
      continue;
    }
    if (!replay->notice.empty()) Problem(name + " replays only in part");
    const game::ReplayOutcome played = game::PlayReplay(*replay);
    const game::GameRecord& last = played.states.back();
    if (!played.fault.empty() || last.Score != row.score || last.MovesMade != row.moves ||
        last.TilesCollected != row.tiles)
      Problem(name + " does not replay to its row " + played.fault);
    if (row.how == game::EndHow::Finished && played.active.back()) Problem(name + " finished but replays to a game on");
  }
  const game::HistorySummary summary = history->Summary();
  if (summary.gamesPlayed != over || summary.best != best)
    Problem("the statistics count " + std::to_string(summary.gamesPlayed) + " games, best " +
            std::to_string(summary.best) + "; a recount gives " + std::to_string(over) + ", best " +
            std::to_string(best));
  const screens::HiscoreTable defaults = screens::DefaultHiscores();
  for (const screens::HiscoreEntry& e : screens::Hiscores()) {
    if (std::find(defaults.begin(), defaults.end(), e) != defaults.end()) continue;
    if (std::find(finishedScores.begin(), finishedScores.end(), e.Score()) == finishedScores.end())
      Problem("a hiscore of " + std::to_string(e.Score()) + " that no finished game made");
  }
}

// The cell's centre on the screen.
void ClickCell(int x, int y) {
  const int px = game::kBoardLeft + game::kCellSize * x + 24, py = game::kBoardTop + game::kCellSize * y + 24;
  auto& p = g_run->host->pending;
  p.push_back({platform::kWmMouseMove, 0, platform::PackPoint(px, py)});
  p.push_back({platform::kWmLButtonDown, platform::kMkLButton, platform::PackPoint(px, py)});
  p.push_back({platform::kWmLButtonUp, 0, platform::PackPoint(px, py)});
}

// Stops the program the way it ends; false when the player chose to stay.
bool Leave() {
  g_run->host->pending.push_back({platform::kWmCtrlKey, 'Q', 0});
  try {
    Settle();
  } catch (const core::ProgramExit&) {
    game::CloseHistory();  // the exit hook of the real start
    return true;
  }
  return false;
}

void Act(const Action& a) {
  Run& r = *g_run;
  r.answers.seed(a.arg);
  r.passes = 0;
  const game::Game& g = game::Main().game;
  switch (a.op) {
    case Op::kClick: {
      // Mostly a tile that moves; sometimes any cell, which must do nothing.
      int x = 1 + static_cast<int>(a.arg % 6), y = 1 + static_cast<int>(a.arg / 6 % 6);
      if (a.arg % 5 != 0)
        for (int i = 0; i < 36 && !game::CanMove(g, x, y); ++i) {
          x = x % 6 + 1;
          if (x == 1) y = y % 6 + 1;
        }
      ClickCell(x, y);
      break;
    }
    case Op::kPlayOn:
      // Many moves in a row, so games reach their end.
      for (uint32_t i = 0, n = 5 + a.arg % 60; i < n && g.GameActive; ++i) {
        for (int c = 0; c < 36; ++c) {
          const int x = 1 + static_cast<int>((a.arg + i * 7 + static_cast<uint32_t>(c)) % 6);
          const int y = 1 + static_cast<int>((a.arg / 6 + i + static_cast<uint32_t>(c) / 6) % 6);
          if (!game::CanMove(g, x, y)) continue;
          ClickCell(x, y);
          break;
        }
        Settle();
      }
      break;
    case Op::kKeys: {
      const uint32_t arrows[] = {platform::kVkLeft, platform::kVkRight, platform::kVkUp, platform::kVkDown};
      for (uint32_t i = 0, n = a.arg % 5; i < n; ++i) Key(arrows[(a.arg >> (4 + 2 * i)) % 4]);
      Key(a.arg & 8 ? platform::kVkSpace : platform::kVkReturn, a.arg & 8 ? ' ' : 13);
      break;
    }
    case Op::kUndo: Key(platform::kVkBack, 8); break;
    case Op::kNewGame: Key(platform::kVkF2); break;
    case Op::kDaily: Key(platform::kVkF7); break;
    case Op::kBoardCode: {
      core::SetDispatch(false);
      game::MainMode().Carry(game::MainRequest{game::StartBoardRequest{a.arg % 4096, game::GameKind::Board, 0}});
      core::SetDispatch(true);
      break;
    }
    case Op::kDialog: {
      const uint32_t keys[] = {platform::kVkF1, platform::kVkF3, platform::kVkF4, platform::kVkF5, platform::kVkF6};
      if (a.arg % 6 == 5)
        g_run->host->pending.push_back({platform::kWmCtrlKey, platform::kVkF1, 0});
      else
        Key(keys[a.arg % 6]);
      break;
    }
    case Op::kLanguage:
      // The choice Options would keep; the next start takes it up again.
      r.language = r.language == "xx" ? "en" : "xx";
      (void)core::UseLanguage(r.language);
      game::MainMode().Redraw(core::Scene::Recompose);
      break;
    case Op::kWatch:
      Key(platform::kVkF6);
      Settle();
      if (game::Main().replay) {
        for (uint32_t i = 0, n = a.arg % 6; i < n; ++i) Key(platform::kVkRight);
        Key(platform::kVkEscape, 27);
      }
      break;
    case Op::kLeave:
    case Op::kKill: {
      const game::GameRecord before = g.Record;
      // A game the player was told is not saved may be gone.
      const bool due = g.GameActive && g.Record.MovesMade > 0 && !(r.full && r.toldNotSaved);
      if (a.op == Op::kLeave && !Leave()) break;
      r.resumeAnswer = a.arg % 4 != 0;
      Start(a.arg);
      if (due && !r.sawLastGame) Problem("the game left was not offered at the next start");
      if (due && r.sawLastGame && r.resumeAnswer && !game::SameRecord(game::Main().game.Record, before))
        Problem("the game taken up again is not the game left");
      return;
    }
    case Op::kFull:
      // The folder fills up or turns read-only, or is writable again.
      r.full = !r.full;
      r.toldNotSaved = false;
      platform::FailWritesForTests(!r.full ? "" : a.arg % 2 ? "No space left on device" : "Permission denied");
      game::MainMode().Redraw(core::Scene::Recompose);
      break;
    case Op::kWait:
      // Now and then long enough for the demo (a minute without input) to play a move or two.
      if (a.arg % 16 == 0)
        for (int i = 0; i < 20000 && !game::Main().demoShown; ++i) core::PumpMessages();
      for (uint32_t i = 0, n = 10 + a.arg % 20; i < n; ++i) core::PumpMessages();
      break;
  }
  Settle();
}

// A fresh player folder, removed at the end.
class Folder {
 public:
  Folder() {
    // In memory where there is such a folder: every move flushes the saved game and the history.
    const char* base = std::getenv("TMPDIR");
    const bool shm = ::access("/dev/shm", W_OK) == 0;
    std::string pattern = std::string(base && *base ? base : shm ? "/dev/shm" : "/tmp") + "/zorvex-random-XXXXXX";
    path_ = ::mkdtemp(pattern.data());
    old_ = fs::current_path();
    fs::current_path(path_);
  }
  ~Folder() {
    std::error_code ec;
    fs::current_path(old_, ec);
    fs::remove_all(path_, ec);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  void WriteDialogs() const {
    for (const dialogtest::DialogFiles& f : dialogtest::kDialogs) {
      Write(std::string("modes/") + f.name + "/size.inf", std::to_string(f.width) + " " + std::to_string(f.height));
      Write(std::string("modes/") + f.name + "/buttons.inf", f.buttons);
    }
    Write("inf/gamma.inf", "0\r\n");
    Write("modes/Main/buttons.inf", "0\r\n");
  }

 private:
  void Write(const std::string& relative, const std::string& text) const {
    fs::create_directories((path_ / relative).parent_path());
    FILE* f = std::fopen((path_ / relative).c_str(), "wb");
    if (f) {
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
  }
  fs::path path_;
  fs::path old_;
};

// Plays a sequence; the problems found (empty when every check held). With
// trace, each action and what it found is printed.
std::vector<std::string> Play(uint64_t seed, const std::vector<Action>& actions, bool trace) {
  Run run;
  g_run = &run;
  g_now = 1000;
  g_historyNow = 1'800'000'000;
  Folder folder;
  folder.WriteDialogs();
  try {
    Start(static_cast<uint32_t>(seed));
    Check();
    for (size_t i = 0; i < actions.size() && run.problems.empty(); ++i) {
      Act(actions[i]);
      Check();
      if (trace)
        std::printf("  %zu %s:%u -> moves %d score %d%s\n", i + 1, NameOf(actions[i].op), actions[i].arg,
                    game::Main().game.Record.MovesMade, game::Main().game.Record.Score,
                    run.problems.empty() ? "" : "  FAILS");
    }
  } catch (const core::ProgramExit&) {
    Problem("the program ended where no one asked");
  } catch (const std::exception& e) {
    Problem(std::string("stopped: ") + e.what());
  }
  app::ResetModules();
  platform::FailWritesForTests("");
  g_run = nullptr;
  return run.problems;
}

// Leaves out actions while the sequence still fails.
std::vector<Action> Shrink(uint64_t seed, std::vector<Action> actions) {
  for (size_t chunk = actions.size() / 2; chunk >= 1; chunk /= 2) {
    for (size_t at = 0; at + chunk <= actions.size();) {
      std::vector<Action> fewer = actions;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(at),
                  fewer.begin() + static_cast<std::ptrdiff_t>(at + chunk));
      if (!Play(seed, fewer, false).empty())
        actions = std::move(fewer);
      else
        at += chunk;
    }
  }
  return actions;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t count = 3000, first = 1;
  if (const char* env = std::getenv("ZORVEX_RANDOM_GAMES")) count = std::strtoull(env, nullptr, 10);
  std::optional<uint64_t> one;
  double budget = 0;  // seconds; 0: no limit
  std::optional<std::vector<Action>> given;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--count" && hasValue)
      count = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--first" && hasValue)
      first = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--seconds" && hasValue)
      budget = std::strtod(argv[++i], nullptr);
    else if (arg == "--seed" && hasValue)
      one = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--actions" && hasValue) {
      given = Parse(argv[++i]);
      if (!given) {
        std::fprintf(stderr, "random_games: --actions: not a list of actions as printed\n");
        return 2;
      }
    } else if (arg == "--full") {
      g_fullWeight = 4;
    } else if (arg == "--quiet") {
      quiet = true;
    } else {
      std::fprintf(stderr,
                   "usage: random_games [--count N] [--first SEED] [--seconds S] [--seed SEED [--actions LIST]] "
                   "[--full] [--quiet]\n");
      return 2;
    }
  }
  if (one) {
    const std::vector<Action> actions = given ? *given : Generate(*one);
    std::printf("seed %llu: %s\n", static_cast<unsigned long long>(*one), Describe(actions).c_str());
    const std::vector<std::string> problems = Play(*one, actions, true);
    for (const std::string& p : problems) std::printf("FAIL: %s\n", p.c_str());
    if (problems.empty()) std::printf("ok\n");
    return problems.empty() ? 0 : 1;
  }
  const auto start = std::chrono::steady_clock::now();
  uint64_t failures = 0, actionsPlayed = 0, played = 0;
  for (uint64_t seed = first; seed < first + count; ++seed) {
    if (budget > 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() > budget) break;
    ++played;
    const std::vector<Action> actions = Generate(seed);
    actionsPlayed += actions.size();
    const std::vector<std::string> problems = Play(seed, actions, false);
    if (problems.empty()) continue;
    ++failures;
    const std::vector<Action> shrunk = Shrink(seed, actions);
    const std::vector<std::string> again = Play(seed, shrunk, false);
    std::printf(
        "FAIL seed %llu: %s\n  shrunk to %zu actions: %s\n"
        "  rerun: random_games --seed %llu --actions \"%s\"%s\n",
        static_cast<unsigned long long>(seed), problems.front().c_str(), shrunk.size(), Describe(shrunk).c_str(),
        static_cast<unsigned long long>(seed), Describe(shrunk).c_str(), g_fullWeight > 0 ? " --full" : "");
    if (!again.empty()) std::printf("  the shrunk sequence: %s\n", again.front().c_str());
    std::fflush(stdout);
    if (failures >= 5) break;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!quiet || failures > 0)
    std::printf("%llu sequences (%llu actions) from seed %llu in %.1f s: %.1f sequences/s, %llu failing\n",
                static_cast<unsigned long long>(played), static_cast<unsigned long long>(actionsPlayed),
                static_cast<unsigned long long>(first), seconds, static_cast<double>(played) / seconds,
                static_cast<unsigned long long>(failures));
  return failures == 0 ? 0 : 1;
}
