// SPDX-License-Identifier: GPL-3.0-or-later
// The history's file, its schema and the recording calls; the queries are in
// HistoryQueries.cpp.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/Language.h"
#include "game/HistoryDb.h"

namespace game {
namespace {

// Version 1 had no resume count and no indexes for the statistics.
constexpr const char* kSchemaV1 = R"(
CREATE TABLE games(
  id INTEGER PRIMARY KEY,
  kind INTEGER NOT NULL,
  daily_date INTEGER NOT NULL DEFAULT 0,
  seed INTEGER,
  start_record BLOB NOT NULL,
  last_record BLOB NOT NULL,
  start_time INTEGER NOT NULL,
  end_time INTEGER NOT NULL DEFAULT 0,
  end_how INTEGER NOT NULL DEFAULT 0,
  assists INTEGER NOT NULL DEFAULT 0,
  score INTEGER NOT NULL DEFAULT 0,
  moves INTEGER NOT NULL DEFAULT 0,
  tiles INTEGER NOT NULL DEFAULT 0,
  steps INTEGER NOT NULL DEFAULT 0);
CREATE TABLE steps(
  game INTEGER NOT NULL,
  n INTEGER NOT NULL,
  x INTEGER NOT NULL,
  y INTEGER NOT NULL,
  PRIMARY KEY(game, n)) WITHOUT ROWID;
CREATE INDEX games_by_score ON games(score);
PRAGMA user_version = 1;
)";

// Each step brings the schema one version forward, in one transaction.
constexpr const char* kMigrations[] = {
    // 1 -> 2
    R"(
ALTER TABLE games ADD COLUMN resumes INTEGER NOT NULL DEFAULT 0;
CREATE INDEX games_by_daily ON games(daily_date) WHERE daily_date <> 0;
CREATE INDEX games_played ON games(id, score, moves, tiles) WHERE moves > 0;
PRAGMA user_version = 2;
)",
};
static_assert(std::size(kMigrations) + 1 == History::kSchemaVersion);

bool Exists(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

// Renames the file (and its journal files) to the first free "NAME.set-aside-N";
// the new name, or "" when it could not be moved.
std::string SetAside(const std::string& path) {
  for (int n = 1; n < 1000; ++n) {
    const std::string target = path + ".set-aside-" + std::to_string(n);
    if (Exists(target) || Exists(target + "-wal") || Exists(target + "-shm")) continue;
    if (std::rename(path.c_str(), target.c_str()) != 0) return "";
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      if (Exists(path + suffix)) std::rename((path + suffix).c_str(), (target + suffix).c_str());
    }
    return target;
  }
  return "";
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Opens path as a history of this build's schema; "" on success, else why not.
std::string OpenAndCheck(const std::string& path, bool create, sqlite3** out) {
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return _("it is not a file");
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), nullptr);
  const auto fail = [&](std::string why) {
    sqlite3_close(db);
    return why;
  };
  if (rc != SQLITE_OK) return fail(db ? sqlite3_errmsg(db) : _("out of memory"));
  sqlite3_busy_timeout(db, 250);
  sqlite3_extended_result_codes(db, 1);
  const auto exec = [&](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); };
  int version = -1;
  sqlite3_stmt* stmt = nullptr;
  rc = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
  if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) version = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);
  if (version < 0) return fail(core::WithText(_("it is damaged or not a database (%s)"), sqlite3_errmsg(db)));
  if (version == 0 && !create) return fail(_("it is not a game history"));
  if (version > History::kSchemaVersion) {
    return fail(core::WithNumber(_("it was written by a newer version of the game (history version %d)"), version));
  }
  // Damage in pages not read yet shows here rather than in the middle of a game.
  rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &stmt, nullptr);
  std::string check = "?";
  if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(stmt, 0);
    check = text ? reinterpret_cast<const char*>(text) : "?";
  } else {
    check = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  if (check != "ok") return fail(core::WithText(_("it is damaged (%s)"), check));
  if (version == 0) {
    // A new file, or one that holds something else with no version: only an empty one is taken.
    rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    int objects = -1;
    if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) objects = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    if (objects != 0) return fail(_("it is not a history of this game"));
  }
  // Nothing is written before the file is known to be ours.
  // WAL with synchronous=NORMAL: each move is one append without a sync of
  // its own, and a killed program loses no committed move.
  if (exec("PRAGMA journal_mode = WAL") != SQLITE_OK || exec("PRAGMA synchronous = NORMAL") != SQLITE_OK) {
    return fail(core::WithText(_("it cannot be written: %s"), sqlite3_errmsg(db)));
  }
  if (version == 0) {
    if (exec("BEGIN IMMEDIATE") != SQLITE_OK || exec(kSchemaV1) != SQLITE_OK || exec("COMMIT") != SQLITE_OK) {
      return fail(core::WithText(_("it cannot be created: %s"), sqlite3_errmsg(db)));
    }
    version = 1;
  }
  for (; version < History::kSchemaVersion; ++version) {
    if (exec("BEGIN IMMEDIATE") != SQLITE_OK || exec(kMigrations[version - 1]) != SQLITE_OK ||
        exec("COMMIT") != SQLITE_OK) {
      const std::string why = core::WithText(_("it cannot be brought to the new version: %s"), sqlite3_errmsg(db));
      exec("ROLLBACK");
      return fail(why);
    }
  }
  *out = db;
  return "";
}

}  // namespace

std::optional<GameRecord> History::Statement::Record(int column) const {
  if (sqlite3_column_bytes(stmt_, column) != static_cast<int>(sizeof(GameRecord))) return std::nullopt;
  const void* blob = sqlite3_column_blob(stmt_, column);
  if (!blob) return std::nullopt;
  GameRecord record;
  std::memcpy(&record, blob, sizeof record);
  return record;
}

History::History(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

History::~History() {
  for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
  sqlite3_close(db_);
}

std::unique_ptr<History> History::Open(const std::string& path, std::string* notice) {
  if (notice) notice->clear();
  sqlite3* db = nullptr;
  const std::string why = OpenAndCheck(path, true, &db);
  if (why.empty()) return std::unique_ptr<History>(new History(db, path));
  const std::string aside = SetAside(path);
  if (aside.empty()) {
    if (notice)
      *notice =
          core::WithTexts(_("The game history %s cannot be used: %s. No history is kept."), {FileName(path), why});
    return nullptr;
  }
  const std::string again = OpenAndCheck(path, true, &db);
  if (!again.empty()) {
    if (notice) {
      *notice = core::WithTexts(
          _("The game history was set aside as %s (%s), and a new one cannot be made: %s. No history is kept."),
          {FileName(aside), why, again});
    }
    return nullptr;
  }
  if (notice)
    *notice = core::WithTexts(_("The game history was set aside as %s: %s. A new one begins."), {FileName(aside), why});
  return std::unique_ptr<History>(new History(db, path));
}

std::unique_ptr<History> History::OpenExisting(const std::string& path, std::string* why) {
  sqlite3* db = nullptr;
  const std::string problem = OpenAndCheck(path, false, &db);
  if (problem.empty()) return std::unique_ptr<History>(new History(db, path));
  if (why) *why = core::WithTexts(_("\"%s\" cannot be used: %s"), {path, problem});
  return nullptr;
}

History::Statement History::Prepare(const char* sql) {
  for (auto& [text, stmt] : statements_)
    if (text == sql) return Statement(stmt);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    Fail(_("cannot prepare a query"));
    return Statement(nullptr);
  }
  statements_.emplace_back(sql, stmt);
  return Statement(stmt);
}

bool History::Fail(const std::string& what) {
  problem_ = core::WithTexts(_("The game history: %s: %s"), {what, sqlite3_errmsg(db_)});
  return false;
}

bool History::Exec(const char* sql) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return Fail(std::string("\"") + sql + "\"");
  return true;
}

bool History::Begin() { return batch_ || Exec("BEGIN IMMEDIATE"); }

bool History::Commit() {
  if (batch_) return true;
  if (Exec("COMMIT")) {
    problem_.clear();
    return true;
  }
  Rollback();
  return false;
}

// A failure inside a batch drops the whole batch.
void History::Rollback() {
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  batch_ = false;
}

bool History::BeginBatch() {
  if (batch_ || !Exec("BEGIN IMMEDIATE")) return false;
  batch_ = true;
  return true;
}

bool History::EndBatch() {
  if (!batch_) return false;
  batch_ = false;
  return Commit();
}

int64_t History::BeginGame(const GameRecord& start, std::optional<uint32_t> seed, GameKind kind, int64_t unixTime,
                           int dailyDate) {
  if (!Begin()) return 0;
  Statement s = Prepare(
      "INSERT INTO games(kind, daily_date, seed, start_record, last_record, start_time, score, moves, tiles) "
      "VALUES(?1, ?2, ?3, ?4, ?4, ?5, ?6, ?7, ?8)");
  s.Bind(1, static_cast<int>(kind)).Bind(2, dailyDate).BindOptional(3, seed).Bind(4, start).Bind(5, unixTime);
  s.Bind(6, start.Score).Bind(7, start.MovesMade).Bind(8, start.TilesCollected);
  if (s.Step() != SQLITE_DONE) {
    Fail(_("a new game cannot be recorded"));
    Rollback();
    return 0;
  }
  const int64_t id = sqlite3_last_insert_rowid(db_);
  return Commit() ? id : 0;
}

bool History::UpdateAfterStep(int64_t id, int x, int y, const GameRecord& after) {
  // A game missing a step would not replay: after a lost step it keeps what it has.
  if (std::find(broken_.begin(), broken_.end(), id) != broken_.end()) {
    problem_ = core::WithNumber(_("The game history: the rest of game %d is not recorded (a move was lost)"), id);
    return false;
  }
  if (!Begin() || !RecordStep(id, x, y, after)) {
    broken_.push_back(id);
    return false;
  }
  if (Commit()) return true;
  broken_.push_back(id);
  return false;
}

bool History::RecordStep(int64_t id, int x, int y, const GameRecord& after) {
  Statement update = Prepare(
      "UPDATE games SET steps = steps + 1, last_record = ?2, score = ?3, moves = ?4, tiles = ?5, "
      "assists = assists | ?7 WHERE id = ?1 AND steps < ?6 RETURNING steps - 1");
  update.Bind(1, id).Bind(2, after).Bind(3, after.Score).Bind(4, after.MovesMade).Bind(5, after.TilesCollected);
  update.Bind(6, static_cast<int64_t>(kReplayMaxMoves)).Bind(7, x == 0 ? static_cast<int64_t>(Assist::Undo) : 0);
  const int rc = update.Step();
  if (rc != SQLITE_ROW) {
    if (rc == SQLITE_DONE) {
      problem_ = core::WithNumber(_("The game history: game %d is not open or holds too many moves"), id);
    } else {
      Fail(_("a move cannot be recorded"));
    }
    Rollback();
    return false;
  }
  const int64_t n = update.Int(0);
  while (update.Step() == SQLITE_ROW) {}
  Statement insert = Prepare("INSERT INTO steps(game, n, x, y) VALUES(?1, ?2, ?3, ?4)");
  insert.Bind(1, id).Bind(2, n).Bind(3, x).Bind(4, y);
  if (insert.Step() != SQLITE_DONE) {
    Fail(_("a move cannot be recorded"));
    Rollback();
    return false;
  }
  return true;
}

bool History::RecordMove(int64_t id, int x, int y, const GameRecord& after) {
  if (!IsInnerCell(x, y)) {
    problem_ = _("The game history: a move outside the board was not recorded");
    return false;
  }
  return UpdateAfterStep(id, x, y, after);
}

bool History::RecordUndo(int64_t id, const GameRecord& after) { return UpdateAfterStep(id, 0, 0, after); }

bool History::MarkAssisted(int64_t id, Assist assist) {
  if (!Begin()) return false;
  Statement s = Prepare("UPDATE games SET assists = assists | ?2 WHERE id = ?1");
  s.Bind(1, id).Bind(2, static_cast<int64_t>(assist));
  if (s.Step() != SQLITE_DONE) {
    Fail(_("an assist cannot be recorded"));
    Rollback();
    return false;
  }
  return Commit();
}

bool History::EndGame(int64_t id, EndHow how, const GameRecord& last, int64_t unixTime) {
  if (!Begin()) return false;
  // A game with a lost step ends at its last recorded state, which its steps replay to.
  const bool broken = std::find(broken_.begin(), broken_.end(), id) != broken_.end();
  Statement s = Prepare(broken ? "UPDATE games SET end_how = ?2, end_time = ?3 WHERE id = ?1"
                               : "UPDATE games SET end_how = ?2, end_time = ?3, last_record = ?4, score = ?5, "
                                 "moves = ?6, tiles = ?7 WHERE id = ?1");
  s.Bind(1, id).Bind(2, static_cast<int>(how)).Bind(3, unixTime).Bind(4, last);
  s.Bind(5, last.Score).Bind(6, last.MovesMade).Bind(7, last.TilesCollected);
  if (s.Step() != SQLITE_DONE) {
    Fail(_("the end of a game cannot be recorded"));
    Rollback();
    return false;
  }
  return Commit();
}

std::optional<int64_t> History::ResumableGame(const GameRecord& saved) {
  Statement s = Prepare("SELECT id FROM games WHERE end_how IN (0, 2) AND last_record = ?1 ORDER BY id DESC LIMIT 1");
  s.Bind(1, saved);
  if (s.Step() == SQLITE_ROW) return s.Int(0);
  return std::nullopt;
}

bool History::ResumeGame(int64_t id) {
  if (!Begin()) return false;
  Statement s = Prepare("UPDATE games SET end_how = 0, end_time = 0, resumes = resumes + 1 WHERE id = ?1");
  s.Bind(1, id);
  if (s.Step() != SQLITE_DONE) {
    Fail(_("a resumed game cannot be recorded"));
    Rollback();
    return false;
  }
  return Commit();
}

bool History::CloseOpenGames(int64_t unixTime, int64_t except) {
  if (!Begin()) return false;
  Statement s = Prepare("UPDATE games SET end_how = 2, end_time = ?1 WHERE end_how = 0 AND id <> ?2");
  s.Bind(1, unixTime).Bind(2, except);
  if (s.Step() != SQLITE_DONE) {
    Fail(_("open games cannot be closed"));
    Rollback();
    return false;
  }
  return Commit();
}

}  // namespace game
