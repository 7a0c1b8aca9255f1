// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/PlayRequests.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <utility>

#include "core/Ulog.h"
#include "game/BoardCode.h"
#include "game/Recorder.h"
#include "platform/Files.h"
#include "screens/UModes.h"

namespace game {
namespace {

// The number of rows the dialog's recent-games and best-games lists each get, taken from the
// dialog's own row count so the two never disagree.
constexpr int kListGames = screens::kStatsListRows;
constexpr int kLastScores = 50;
// ExportReplay tries the numbers 1 to this one; when every name is taken, it gives up with "too
// many replays of this board".
constexpr int kMaxExportNumber = 9999;

// The command line's request, held from RequestAtStart until TakeStartRequest hands it over and
// puts NoRequest back.
MainRequest g_request;

// What the player reads.
constexpr const char* kUnreadableTitle = N_("HISTORY");
constexpr const char* kUnreadable[] = {N_("This game cannot be read"), N_("from the history.")};
constexpr const char* kNoCodeTitle = N_("PLAY THIS BOARD");
constexpr const char* kNoCode[] = {N_("This game began from a saved game;"), N_("its board has no code.")};
constexpr const char* kExportFailedLine = N_("The replay could not be saved:");
constexpr const char* kExportedLine = N_("Saved in your folder as");

// One row of the dialog's game lists; the code stays "" for a game with no seed.
screens::StatsGame ListRow(const GameInfo& g) {
  screens::StatsGame row{g.id,
                         GameDateText(g.startTime),
                         "",
                         g.score,
                         g.moves,
                         g.Assisted(),
                         g.kind == GameKind::Daily,
                         g.engineScore,
                         g.unverified};
  if (g.seed) row.code = BoardCodeFromSeed(*g.seed);  // none for a game begun from a saved game
  return row;
}

}  // namespace

std::string DailyBoardLine(int yyyymmdd) {
  char date[16];
  // Splits the number by division, e.g. 20261217: /10000 gives 2026, /100 % 100 gives 12, % 100
  // gives 17, so "2026-12-17".
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100);
  return core::WithText(_("Daily board of %s: the same for everyone"), date);
}

std::string GameDateText(int64_t unixTime) {
  const std::time_t t = static_cast<std::time_t>(unixTime);
  std::tm tm{};
  // A time gmtime_r cannot convert shows as "?" rather than a wrong date.
  if (!gmtime_r(&t, &tm)) return "?";
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &tm);
  return buffer;
}

screens::StatsData CollectStats(History* history, int todayYyyymmdd) {
  screens::StatsData d;
  // Without a history the dialog gets only this problem line; every count keeps its default.
  if (!history) {
    d.problem = _(kNoHistoryProblem);
    return d;
  }
  // Every game is replayed before its score is shown (only what changed since the last time).
  (void)history->VerifyGames();
  const HistorySummary sum = history->Summary();
  d.gamesPlayed = sum.gamesPlayed;
  d.best = sum.best;
  d.mean = sum.mean;
  d.median = sum.median;
  d.tilesCollected = sum.tilesCollected;
  d.longestGame = sum.longestGame;
  d.hiscoreEntries = sum.hiscoreEntries;
  // lastScores and runningBest are filled side by side, so index i of each belongs to the same
  // game.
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
  // A day with no game counts as not played, and its best shows as 0.
  d.playedToday = daily.todayBest.has_value();
  d.todayBest = daily.todayBest.value_or(0);
  d.daysPlayed = daily.daysPlayed;
  d.streak = daily.streak;
  // inPlay stays unset when no game is open.
  if (const std::optional<GameInfo> playing = history->GameInPlay())
    d.inPlay = screens::StatsInPlay{playing->moves, playing->score};
  // Read after VerifyGames and the queries, so the dialog shows the problem as the history has it
  // after them.
  d.problem = history->Problem();
  return d;
}

std::string ExportReplay(const Replay& replay, std::string* why) {
  // not translated: part of the file's name
  const std::string code = replay.seed ? BoardCodeFromSeed(*replay.seed) : "START";
  const std::string text = WriteReplay(replay);
  // Each try asks for a file that must not exist yet: Created returns its name, Exists moves to
  // the next number, and Failed leaves the switch to report the name. With -1 and -2 already
  // present, the next export becomes "replay-<code>-3.txt".
  for (int n = 1; n <= kMaxExportNumber; ++n) {
    const std::string name = "replay-" + code + "-" + std::to_string(n) + ".txt";
    const std::string path = PlayerFilePath(name);
    switch (platform::CreateNewFile(path, text.data(), text.size())) {
      case platform::CreateResult::Created: return name;
      case platform::CreateResult::Exists: continue;  // an earlier export: the next number
      case platform::CreateResult::Failed: break;
    }
    if (why) *why = core::WithText(_("%s cannot be written"), name);
    return {};
  }
  if (why) *why = _("too many replays of this board");
  return {};
}

MainRequest ChoiceRequest(screens::StatsChoice choice, const std::optional<Replay>& replay) {
  // Checked before the replay, so closing the dialog without a choice never shows the
  // unreadable-game message.
  if (choice == screens::StatsChoice::kNone) return NoRequest{};
  if (!replay) return MessageRequest{_(kUnreadableTitle), _(kUnreadable[0]), _(kUnreadable[1])};
  switch (choice) {
    case screens::StatsChoice::kWatch: return WatchRequest{*replay};
    case screens::StatsChoice::kPlayBoard:
      if (replay->seed) return StartBoardRequest{*replay->seed, GameKind::Board, 0};
      return MessageRequest{_(kNoCodeTitle), _(kNoCode[0]), _(kNoCode[1])};
    case screens::StatsChoice::kExport: {
      std::string why;
      const std::string name = ExportReplay(*replay, &why);
      if (name.empty()) {
        core::WriteLog("Replay export: " + why);
        return MessageRequest{_(kExportFailedTitle), _(kExportFailedLine), why};
      }
      std::error_code ec;
      // The error_code overload does not throw; if it fails, the log line just lacks the full
      // path.
      core::WriteLog("Replay exported: " + std::filesystem::absolute(PlayerFilePath(name), ec).string());
      return MessageRequest{_(kExportedTitle), _(kExportedLine), name};
    }
    // This case has already returned NoRequest above; it falls through to the final NoRequest.
    case screens::StatsChoice::kNone: break;
  }
  return NoRequest{};
}

MainRequest ShowStatistics() {
  screens::tStatsMode& dialog = screens::StatsMode();
  dialog.Show(CollectStats(CurrentHistory(), HistoryToday()));
  screens::ShowModal(dialog);
  // No choice: the chosen game is never loaded.
  if (dialog.Choice == screens::StatsChoice::kNone) return NoRequest{};
  History* history = CurrentHistory();
  // A missing history gives nullopt, which ChoiceRequest turns into the unreadable-game message.
  return ChoiceRequest(dialog.Choice, history ? history->LoadReplay(dialog.ChosenGame) : std::nullopt);
}

MainRequest DailyBoardRequest(int yyyymmdd) {
  // The seed comes from the date alone, and the date goes along as the daily board's day.
  return StartBoardRequest{DailySeedOfDate(yyyymmdd), GameKind::Daily, yyyymmdd};
}

void RequestAtStart(MainRequest request) { g_request = std::move(request); }
const MainRequest& PendingStartRequest() { return g_request; }
// std::exchange hands the request over once; a second call returns NoRequest.
MainRequest TakeStartRequest() { return std::exchange(g_request, NoRequest{}); }

void ResetPlayRequests() { g_request = NoRequest{}; }

}  // namespace game
