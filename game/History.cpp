// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/History.h"

#include <sqlite3.h>

namespace game {

History::History(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
History::~History() { sqlite3_close(db_); }
std::unique_ptr<History> History::Open(const std::string&, std::string* notice) {
  if (notice) *notice = "the history is not written yet";
  return nullptr;
}
int64_t History::BeginGame(const GameRecord&, std::optional<uint32_t>, GameKind, int64_t, int) { return 0; }
bool History::RecordMove(int64_t, int, int, const GameRecord&) { return false; }
bool History::RecordUndo(int64_t, const GameRecord&) { return false; }
bool History::MarkAssisted(int64_t, Assist) { return false; }
bool History::EndGame(int64_t, EndHow, const GameRecord&, int64_t) { return false; }
std::optional<int64_t> History::ResumableGame(const GameRecord&) { return std::nullopt; }
bool History::ResumeGame(int64_t) { return false; }
bool History::CloseOpenGames(int64_t, int64_t) { return false; }
bool History::BeginBatch() { return false; }
bool History::EndBatch() { return false; }
HistorySummary History::Summary() { return {}; }
std::vector<ScorePoint> History::LastScores(int) { return {}; }
ScoreHistogram History::Histogram(int) { return {}; }
std::vector<GameInfo> History::RecentGames(int) { return {}; }
std::vector<GameInfo> History::BestGames(int) { return {}; }
std::optional<GameInfo> History::FindGame(int64_t) { return std::nullopt; }
DailyStats History::Daily(int) { return {}; }
std::optional<Replay> History::LoadReplay(int64_t) { return std::nullopt; }
std::vector<GameInfo> History::AllGames() { return {}; }

}  // namespace game
