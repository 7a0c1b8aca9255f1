// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MainHistory.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <utility>

#include "core/Ulog.h"
#include "game/BoardCode.h"
#include "game/Recorder.h"
#include "game/UMain.h"
#include "platform/Files.h"
#include "screens/UMessage.h"
#include "screens/UModes.h"

namespace game {
namespace {

constexpr int kListGames = screens::kStatsListRows;
constexpr int kLastScores = 50;
constexpr int kMaxExportNumber = 9999;

StartRequest g_request;

// What the player reads.
constexpr const char* kUnreadableTitle = N_("HISTORY");
constexpr const char* kUnreadable[] = {N_("This game cannot be read"), N_("from the history.")};
constexpr const char* kNoCodeTitle = N_("PLAY THIS BOARD");
constexpr const char* kNoCode[] = {N_("This game began from a saved game;"), N_("its board has no code.")};
constexpr const char* kExportFailedLine = N_("The replay could not be saved:");
constexpr const char* kExportedLine = N_("Saved in your folder as");

screens::StatsGame ListRow(const GameInfo& g) {
  return {g.id, GameDateText(g.startTime), g.score, g.moves, g.Assisted(), g.kind == GameKind::Daily};
}

bool FileExistsAt(const std::string& path) {
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

}  // namespace

std::string DailyBoardLine(int yyyymmdd) {
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
  return core::WithText(_("Daily board of %s: the same for everyone today"), date);
}

std::string GameDateText(int64_t unixTime) {
  const std::time_t t = static_cast<std::time_t>(unixTime);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return "?";
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &tm);
  return buffer;
}

screens::StatsData CollectStats(History* history, int todayYyyymmdd) {
  screens::StatsData d;
  if (!history) {
    d.problem = _(kNoHistoryProblem);
    return d;
  }
  const HistorySummary sum = history->Summary();
  d.gamesPlayed = sum.gamesPlayed;
  d.best = sum.best;
  d.mean = sum.mean;
  d.median = sum.median;
  d.tilesCollected = sum.tilesCollected;
  d.longestGame = sum.longestGame;
  d.hiscoreEntries = sum.hiscoreEntries;
  for (const ScorePoint& p : history->LastScores(kLastScores)) {
    d.lastScores.push_back(p.score);
    d.runningBest.push_back(p.runningBest);
  }
  const ScoreHistogram histogram = history->Histogram(kStatsHistogramBins);
  d.histogram = histogram.counts;
  d.binWidth = histogram.binWidth;
  for (const GameInfo& g : history->RecentGames(kListGames)) d.recent.push_back(ListRow(g));
  for (const GameInfo& g : history->BestGames(kListGames)) d.bestGames.push_back(ListRow(g));
  const DailyStats daily = history->Daily(todayYyyymmdd);
  d.playedToday = daily.todayBest.has_value();
  d.todayBest = daily.todayBest.value_or(0);
  d.daysPlayed = daily.daysPlayed;
  d.streak = daily.streak;
  d.problem = history->Problem();
  return d;
}

std::string ExportReplay(const Replay& replay, std::string* why) {
  // not translated: part of the file's name
  const std::string code = replay.seed ? BoardCodeFromSeed(*replay.seed) : "START";
  for (int n = 1; n <= kMaxExportNumber; ++n) {
    const std::string name = "replay-" + code + "-" + std::to_string(n) + ".txt";
    const std::string path = PlayerFilePath(name);
    if (FileExistsAt(path)) continue;
    const std::string text = WriteReplay(replay);
    FILE* f = std::fopen(path.c_str(), "wx");
    const bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    const bool closed = f && std::fclose(f) == 0;
    if (ok && closed) return name;
    if (f) std::remove(path.c_str());
    if (why) *why = core::WithText(_("%s cannot be written"), name);
    return {};
  }
  if (why) *why = _("too many replays of this board");
  return {};
}

void ShowStatistics() {
  screens::tStatsMode& dialog = screens::StatsMode();
  dialog.Show(CollectStats(CurrentHistory(), HistoryToday()));
  screens::ShowModal(dialog);
  if (dialog.Choice == screens::StatsChoice::kNone) return;
  History* history = CurrentHistory();
  const std::optional<Replay> replay = history ? history->LoadReplay(dialog.ChosenGame) : std::nullopt;
  if (!replay) {
    screens::ShowMessage(_(kUnreadableTitle), _(kUnreadable[0]), _(kUnreadable[1]));
    return;
  }
  switch (dialog.Choice) {
    case screens::StatsChoice::kWatch: (void)WatchReplay(*replay); break;
    case screens::StatsChoice::kPlayBoard:
      if (replay->seed) {
        (void)StartBoard(*replay->seed, GameKind::Board);
      } else {
        screens::ShowMessage(_(kNoCodeTitle), _(kNoCode[0]), _(kNoCode[1]));
      }
      break;
    case screens::StatsChoice::kExport: {
      std::string why;
      const std::string name = ExportReplay(*replay, &why);
      if (name.empty()) {
        core::WriteLog("Replay export: " + why);
        screens::ShowMessage(_(kExportFailedTitle), _(kExportFailedLine), why);
      } else {
        std::error_code ec;
        core::WriteLog("Replay exported: " + std::filesystem::absolute(PlayerFilePath(name), ec).string());
        screens::ShowMessage(_(kExportedTitle), _(kExportedLine), name);
      }
      break;
    }
    case screens::StatsChoice::kNone: break;
  }
}

void StartDailyBoard() {
  const int today = HistoryToday();
  (void)StartBoard(DailySeedOfDate(today), GameKind::Daily, today);
}

void RequestAtStart(StartRequest request) { g_request = std::move(request); }
const StartRequest& PendingStartRequest() { return g_request; }

void CarryStartRequest() {
  if (g_request.kind == StartRequest::kNone) return;
  const StartRequest request = std::exchange(g_request, StartRequest{});
  switch (request.kind) {
    case StartRequest::kBoard: (void)StartBoard(request.seed, GameKind::Board); break;
    case StartRequest::kDaily: StartDailyBoard(); break;
    case StartRequest::kReplay: (void)WatchReplay(request.replay); break;
    case StartRequest::kNone: break;
  }
}

void ResetMainHistory() { g_request = StartRequest{}; }

}  // namespace game
