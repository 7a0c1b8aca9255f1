// SPDX-License-Identifier: GPL-3.0-or-later
// The history's queries: what the statistics dialog, the lists and the exports read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <queue>

#include "core/Language.h"
#include "game/BoardCode.h"
#include "game/HistoryDb.h"

namespace game {
namespace {

constexpr const char* kInfoColumns =
    "SELECT id, kind, end_how, start_time, end_time, daily_date, seed, score, moves, tiles, steps, assists, resumes, "
    "engine_score, proof FROM games ";

// A bin width of 1, 2 or 5 times a power of ten, so the chart's axis reads well.
int32_t NiceWidth(int64_t atLeast) {
  int64_t power = 1;
  for (;;) {
    for (const int64_t step : {1, 2, 5})
      if (step * power >= atLeast) return static_cast<int32_t>(std::min<int64_t>(step * power, INT32_MAX));
    power *= 10;
  }
}

bool SameRecord(const GameRecord& a, const GameRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Finds which undos of a resumed game were the no-op kind: each resume sets
// the undo copy to the resumed record, so an undo right after it changed
// nothing, yet replayed it undoes the move before. At each undo that would
// change something the search tries it as stored, then as one of those (at
// most `resumes` of them). A branch dies at a move that cannot be played; a
// path is right when it ends exactly at the stored last record. The work is
// bounded, so a hostile row costs little.
class UndoMender {
 public:
  UndoMender(const std::vector<ReplayMove>& moves, const GameRecord& last)
      : moves_(moves), last_(last), budget_(4 * static_cast<int64_t>(moves.size()) + 4096) {}

  // The steps to leave out, in order; nullopt when no choice fits.
  std::optional<std::vector<std::size_t>> Find(const GameRecord& start, int resumes) {
    Game g;
    g.Record = start;
    g.UndoRecord = start;
    g.GameActive = true;
    std::vector<std::size_t> left;
    if (!Run(0, g, resumes, left)) return std::nullopt;
    std::sort(left.begin(), left.end());
    return left;
  }

 private:
  // Plays from step i; on success adds the steps left out to `left`.
  bool Run(std::size_t i, Game g, int resumesLeft, std::vector<std::size_t>& left) {
    std::vector<std::size_t> here;
    core::RandomGenerator random(g.Record.RandomState);
    for (; i < moves_.size(); ++i) {
      if (--budget_ < 0) return false;
      const ReplayMove& m = moves_[i];
      if (!m.undo) {
        if (!CanMove(g, m.x, m.y)) return false;
        (void)MakeMove(g, m.x, m.y, random);
        continue;
      }
      if (!g.GameActive) return false;
      if (SameRecord(g.Record, g.UndoRecord)) {
        here.push_back(i);  // changes nothing either way
        continue;
      }
      if (resumesLeft == 0) {
        g.Record = g.UndoRecord;
        continue;
      }
      Game undone = g;
      undone.Record = undone.UndoRecord;
      std::vector<std::size_t> rest;
      if (!Run(i + 1, undone, resumesLeft, rest)) {
        rest.clear();
        Game resumed = g;
        resumed.UndoRecord = resumed.Record;  // what the resume did
        if (!Run(i + 1, resumed, resumesLeft - 1, rest)) return false;
        here.push_back(i);
      }
      left.insert(left.end(), here.begin(), here.end());
      left.insert(left.end(), rest.begin(), rest.end());
      return true;
    }
    if (!SameRecord(g.Record, last_)) return false;
    left.insert(left.end(), here.begin(), here.end());
    return true;
  }

  const std::vector<ReplayMove>& moves_;
  const GameRecord& last_;
  int64_t budget_;
};

}  // namespace

void MendStoredGame(Replay& replay, const GameRecord& last, int resumes) {
  const bool undone = std::any_of(replay.moves.begin(), replay.moves.end(), [](const ReplayMove& m) { return m.undo; });
  if (resumes == 0 || !undone) return;
  const ReplayOutcome whole = PlayReplay(replay);
  if (whole.sound && SameRecord(whole.states.back(), last)) return;
  // Each resume is one level of the search: a bound keeps the stack small.
  constexpr int kMostResumesMended = 64;
  if (const auto left = UndoMender(replay.moves, last).Find(replay.start, std::min(resumes, kMostResumesMended))) {
    std::vector<ReplayMove> kept;
    kept.reserve(replay.moves.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < replay.moves.size(); ++i) {
      if (next < left->size() && (*left)[next] == i) {
        ++next;
        continue;
      }
      kept.push_back(replay.moves[i]);
    }
    replay.moves = std::move(kept);
    return;
  }
  if (whole.states.empty()) return;
  // Only what plays is shown: up to the step that failed, at the score it reaches.
  const std::size_t played = whole.states.size() - 1;
  replay.moves.resize(played);
  replay.score = whole.states.back().Score;
  replay.notice = core::WithNumber(_(kPartReplayNotice), whole.states.back().MovesMade);
}

std::vector<GameInfo> History::Games(const char* sql, int64_t param) {
  std::vector<GameInfo> games;
  Statement s = Prepare(sql);
  s.Bind(1, param);
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) {
    GameInfo g;
    g.id = s.Int(0);
    g.kind = static_cast<GameKind>(std::clamp<int64_t>(s.Int(1), 0, 3));
    g.how = static_cast<EndHow>(std::clamp<int64_t>(s.Int(2), 0, 3));
    g.startTime = s.Int(3);
    g.endTime = s.Int(4);
    g.dailyDate = static_cast<int>(s.Int(5));
    if (!s.IsNull(6)) g.seed = static_cast<uint32_t>(s.Int(6));
    g.score = static_cast<int32_t>(s.Int(7));
    g.moves = static_cast<int32_t>(s.Int(8));
    g.tiles = static_cast<int32_t>(s.Int(9));
    g.steps = static_cast<int32_t>(s.Int(10));
    g.assists = static_cast<unsigned>(s.Int(11));
    g.resumes = static_cast<int>(s.Int(12));
    if (!s.IsNull(13)) g.engineScore = static_cast<int32_t>(s.Int(13));
    g.unverified = !s.IsNull(14) && s.Int(14) == 0;
    // This run's verdict wins: a history that cannot be written keeps it only here.
    if (const auto v = verdicts_.find(g.id); v != verdicts_.end()) g.unverified = !v->second.sound;
    games.push_back(g);
  }
  if (rc != SQLITE_DONE) Fail(_("the games cannot be read"));
  return games;
}

HistorySummary History::Summary() {
  HistorySummary sum;
  std::vector<int32_t> scores;
  // The ten best so far, lowest on top: a game enters when it beats the lowest of a full table.
  std::priority_queue<int32_t, std::vector<int32_t>, std::greater<>> table;
  Statement s = Prepare("SELECT score, moves, tiles FROM games WHERE moves > 0 AND end_how IN (1, 3) ORDER BY id");
  int rc;
  double total = 0;
  while ((rc = s.Step()) == SQLITE_ROW) {
    const auto score = static_cast<int32_t>(s.Int(0));
    scores.push_back(score);
    total += score;
    sum.longestGame = std::max(sum.longestGame, static_cast<int32_t>(s.Int(1)));
    sum.tilesCollected += s.Int(2);
    if (score > 0 && (table.size() < 10 || score > table.top())) {
      ++sum.hiscoreEntries;
      table.push(score);
      if (table.size() > 10) table.pop();
    }
  }
  if (rc != SQLITE_DONE) Fail(_("the statistics cannot be read"));
  sum.gamesPlayed = static_cast<int64_t>(scores.size());
  if (scores.empty()) return sum;
  sum.mean = total / static_cast<double>(scores.size());
  const std::size_t half = scores.size() / 2;
  std::nth_element(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(half), scores.end());
  const int32_t upper = scores[half];
  if (scores.size() % 2 == 1) {
    sum.median = upper;
  } else {
    const int32_t lower = *std::max_element(scores.begin(), scores.begin() + static_cast<std::ptrdiff_t>(half));
    sum.median = (static_cast<double>(lower) + upper) / 2.0;
  }
  sum.best = *std::max_element(scores.begin(), scores.end());
  return sum;
}

std::vector<ScorePoint> History::LastScores(int n) {
  std::vector<ScorePoint> points;
  if (n <= 0) return points;
  Statement last =
      Prepare("SELECT id, score FROM games WHERE moves > 0 AND end_how IN (1, 3) ORDER BY id DESC LIMIT ?1");
  last.Bind(1, n);
  int rc;
  while ((rc = last.Step()) == SQLITE_ROW) points.push_back({last.Int(0), static_cast<int32_t>(last.Int(1)), 0});
  if (rc != SQLITE_DONE) Fail(_("the last scores cannot be read"));
  if (points.empty()) return points;
  std::reverse(points.begin(), points.end());
  // The running best starts from the best of the games before these.
  Statement before = Prepare("SELECT max(score) FROM games WHERE moves > 0 AND end_how IN (1, 3) AND id < ?1");
  before.Bind(1, points.front().id);
  int32_t best = INT32_MIN;
  if (before.Step() == SQLITE_ROW && !before.IsNull(0)) best = static_cast<int32_t>(before.Int(0));
  for (ScorePoint& p : points) p.runningBest = best = std::max(best, p.score);
  return points;
}

ScoreHistogram History::Histogram(int bins) {
  ScoreHistogram h;
  if (bins <= 0) return h;
  h.counts.assign(static_cast<std::size_t>(bins), 0);
  Statement top = Prepare("SELECT max(score) FROM games WHERE moves > 0 AND end_how IN (1, 3)");
  if (top.Step() != SQLITE_ROW || top.IsNull(0)) return h;
  const int64_t best = std::max<int64_t>(top.Int(0), 0);
  h.binWidth = NiceWidth((best + bins) / bins);
  Statement s = Prepare("SELECT score / ?1, count(*) FROM games WHERE moves > 0 AND end_how IN (1, 3) GROUP BY 1");
  s.Bind(1, h.binWidth);
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) {
    const int64_t bin = std::clamp<int64_t>(s.Int(0), 0, bins - 1);
    h.counts[static_cast<std::size_t>(bin)] += s.Int(1);
  }
  if (rc != SQLITE_DONE) Fail(_("the scores cannot be read"));
  return h;
}

std::optional<GameInfo> History::GameInPlay() {
  static const std::string sql =
      std::string(kInfoColumns) + "WHERE end_how = 0 AND moves > 0 AND ?1 ORDER BY id DESC LIMIT 1";
  std::vector<GameInfo> games = Games(sql.c_str(), 1);
  if (games.empty()) return std::nullopt;
  return games.front();
}

std::vector<GameInfo> History::RecentGames(int n) {
  static const std::string sql = std::string(kInfoColumns) + "WHERE moves > 0 ORDER BY id DESC LIMIT ?1";
  return Games(sql.c_str(), n);
}

std::vector<GameInfo> History::BestGames(int n) {
  static const std::string sql = std::string(kInfoColumns) + "WHERE moves > 0 ORDER BY score DESC, id LIMIT ?1";
  return Games(sql.c_str(), n);
}

std::vector<GameInfo> History::AllGames() {
  static const std::string sql = std::string(kInfoColumns) + "WHERE ?1 ORDER BY id";
  return Games(sql.c_str(), 1);
}

std::optional<GameInfo> History::FindGame(int64_t id) {
  static const std::string sql = std::string(kInfoColumns) + "WHERE id = ?1";
  std::vector<GameInfo> games = Games(sql.c_str(), id);
  if (games.empty()) return std::nullopt;
  return games.front();
}

DailyStats History::Daily(int today) {
  DailyStats d;
  std::vector<int> dates;
  Statement s = Prepare(
      "SELECT daily_date, max(score) FROM games WHERE daily_date <> 0 AND kind = 2 AND moves > 0 "
      "GROUP BY daily_date ORDER BY daily_date");
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW) {
    const int date = static_cast<int>(s.Int(0));
    dates.push_back(date);
    if (date == today) d.todayBest = static_cast<int32_t>(s.Int(1));
  }
  if (rc != SQLITE_DONE) Fail(_("the daily games cannot be read"));
  d.daysPlayed = static_cast<int>(dates.size());
  int day = d.todayBest ? today : PreviousDate(today);
  while (std::binary_search(dates.begin(), dates.end(), day)) {
    ++d.streak;
    day = PreviousDate(day);
  }
  return d;
}

std::optional<Replay> History::LoadReplay(int64_t id) {
  Replay replay;
  int resumes = 0;
  std::optional<GameRecord> last;
  {
    Statement s = Prepare("SELECT seed, start_record, score, resumes, last_record FROM games WHERE id = ?1");
    s.Bind(1, id);
    if (s.Step() != SQLITE_ROW) return std::nullopt;
    if (!s.IsNull(0)) replay.seed = static_cast<uint32_t>(s.Int(0));
    const std::optional<GameRecord> start = s.Record(1);
    if (!start) return std::nullopt;
    replay.start = *start;
    replay.score = static_cast<int32_t>(s.Int(2));
    resumes = static_cast<int>(std::clamp<int64_t>(s.Int(3), 0, 1000));
    if (const std::optional<GameRecord> stored = s.Record(4)) last = *stored;
  }
  Statement s = Prepare("SELECT x, y FROM steps WHERE game = ?1 ORDER BY n");
  s.Bind(1, id);
  int rc;
  while ((rc = s.Step()) == SQLITE_ROW && replay.moves.size() < kReplayMaxMoves) {
    const auto x = static_cast<int>(std::clamp<int64_t>(s.Int(0), -1, 99));
    const auto y = static_cast<int>(std::clamp<int64_t>(s.Int(1), -1, 99));
    replay.moves.push_back({x, y, x == 0 && y == 0});
  }
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    Fail(_("a game's moves cannot be read"));
    return std::nullopt;
  }
  if (last) MendStoredGame(replay, *last, resumes);
  return replay;
}

}  // namespace game
