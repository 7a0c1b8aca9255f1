// SPDX-License-Identifier: GPL-3.0-or-later
// The history's file, its schema and the recording calls; the queries are in
// HistoryQueries.cpp.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/Language.h"
#include "game/HistoryDb.h"
#include "platform/Files.h"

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
    // 2 -> 3: the engine's score on the game's board (NULL: no race yet, or none)
    R"(
ALTER TABLE games ADD COLUMN engine_score INTEGER;
PRAGMA user_version = 3;
)",
    // 3 -> 4: each game's verdict (1 its steps replay to its score, 0 not)
    // and the hash of what it was given for (VerifyGames).
    R"(
ALTER TABLE games ADD COLUMN proof_hash INTEGER;
ALTER TABLE games ADD COLUMN proof INTEGER;
PRAGMA user_version = 4;
)",
};
static_assert(std::size(kMigrations) + 1 == History::kSchemaVersion);

bool Exists(const std::string& path) { return platform::EntryAt(path) != platform::HostEntry::Missing; }

// Renames the file (and its journal files) to the first free "NAME.set-aside-N";
// the new name, or "" when it could not be moved.
std::string SetAside(const std::string& path) {
  for (int n = 1; n < 1000; ++n) {
    const std::string target = path + ".set-aside-" + std::to_string(n);
    if (Exists(target) || Exists(target + "-wal") || Exists(target + "-shm")) continue;
    if (!platform::RenameHostFile(path, target)) return "";
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
      if (Exists(path + suffix)) (void)platform::RenameHostFile(path + suffix, target + suffix);
    }
    return target;
  }
  return "";
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the history cannot be written for want of permission: its folder
// (where SQLite keeps its log beside it) or the file itself is read-only.
// A missing folder is not read-only: it is missing.
bool ReadOnlyPlace(const std::string& path) {
  const auto denied = [](const std::string& p) {
    return access(p.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
  };
  return denied(FolderOf(path)) || (Exists(path) && denied(path));
}

// How much checking an open does.
enum class Check {
  // The whole file (PRAGMA quick_check): at the game's start when the last
  // run did not close the history (its log is still there).
  WholeFileIfNotClosed,
  // The header, the version and the schema only: damage elsewhere shows as
  // a failed query (the tools, which report it).
  Light,
};

// Opens path as a history of this build's schema; "" on success, else why not.
std::string OpenAndCheck(const std::string& path, bool create, Check check, sqlite3** out) {
  if (platform::EntryAt(path) == platform::HostEntry::Other) return _("it is not a file");
  // SQLite removes the write-ahead log when the last connection closes; one
  // left over means a run that was killed or crashed (or one still running).
  // Only then is the whole file read for damage: it takes seconds for a big
  // history, and a clean close leaves nothing half written.
  const bool wholeCheck = check == Check::WholeFileIfNotClosed && Exists(path + "-wal");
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
  // The schema is read either way: a damaged one fails here too.
  rc = sqlite3_prepare_v2(db, wholeCheck ? "PRAGMA quick_check(1)" : "SELECT 'ok' FROM sqlite_master LIMIT 1", -1,
                          &stmt, nullptr);
  std::string verdict = "?";
  const int stepped = rc == SQLITE_OK ? sqlite3_step(stmt) : rc;
  if (stepped == SQLITE_ROW) {
    const auto* text = sqlite3_column_text(stmt, 0);
    verdict = text ? reinterpret_cast<const char*>(text) : "?";
  } else if (stepped == SQLITE_DONE && !wholeCheck) {
    verdict = "ok";  // an empty schema: a new file
  } else {
    verdict = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  if (verdict != "ok") return fail(core::WithText(_("it is damaged (%s)"), verdict));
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
  // The log is copied back every 100 pages (a move writes a few) and cut to
  // 256 KiB then, so it never grows far past the database it serves.
  if (exec("PRAGMA journal_mode = WAL") != SQLITE_OK || exec("PRAGMA synchronous = NORMAL") != SQLITE_OK ||
      exec("PRAGMA wal_autocheckpoint = 100") != SQLITE_OK || exec("PRAGMA journal_size_limit = 262144") != SQLITE_OK) {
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
  // The statistics' index and the open games' (closed at every start) keep
  // those reads off the whole table. Not a new version: older builds read
  // the file as it is.
  if (exec("CREATE INDEX IF NOT EXISTS games_over ON games(id, score, moves, tiles) "
           "WHERE moves > 0 AND end_how IN (1, 3)") != SQLITE_OK ||
      exec("CREATE INDEX IF NOT EXISTS games_open ON games(id) WHERE end_how = 0") != SQLITE_OK) {
    return fail(core::WithText(_("it cannot be written: %s"), sqlite3_errmsg(db)));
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

std::unique_ptr<History> History::Open(const std::string& path, std::string* notice, OpenOutcome* outcome) {
  if (notice) notice->clear();
  OpenOutcome ignored;
  OpenOutcome& how = outcome ? *outcome : ignored;
  how = OpenOutcome::Fine;
  // A history that cannot be written is the player's all the same: it is
  // read as it is, never set aside, and nothing is recorded.
  if (ReadOnlyPlace(path)) {
    how = OpenOutcome::ReadOnly;
    if (notice) *notice = core::WithText(_("The game history %s is read-only: no game is recorded."), FileName(path));
    return OpenReadOnly(path);
  }
  sqlite3* db = nullptr;
  const std::string why = OpenAndCheck(path, true, Check::WholeFileIfNotClosed, &db);
  if (why.empty()) return std::unique_ptr<History>(new History(db, path));
  how = OpenOutcome::Unusable;
  const std::string aside = SetAside(path);
  if (aside.empty()) {
    if (notice)
      *notice =
          core::WithTexts(_("The game history %s cannot be used: %s. No history is kept."), {FileName(path), why});
    return nullptr;
  }
  const std::string again = OpenAndCheck(path, true, Check::WholeFileIfNotClosed, &db);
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
  how = OpenOutcome::SetAside;
  return std::unique_ptr<History>(new History(db, path));
}

std::unique_ptr<History> History::OpenReadOnly(const std::string& path) {
  if (!Exists(path)) return nullptr;
  // A history in WAL mode needs its index file beside it; in a folder where
  // none can be made it is read as a file nobody changes.
  std::string immutable = "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      immutable += escaped;
    } else {
      immutable += c;
    }
  }
  immutable += "?immutable=1";
  sqlite3* db = nullptr;
  bool readable = false;
  for (const std::string& name : {path, immutable}) {
    sqlite3_close(db);
    db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) continue;
    sqlite3_busy_timeout(db, 250);
    sqlite3_stmt* stmt = nullptr;
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      version = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    // Only this build's schema can be read without bringing it forward.
    readable = version == kSchemaVersion;
    if (version >= 0) break;
  }
  if (!readable) {
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<History> history(new History(db, path));
  history->readOnly_ = true;
  history->problem_ = _(kReadOnlyProblem);
  return history;
}

std::unique_ptr<History> History::OpenExisting(const std::string& path, std::string* why) {
  sqlite3* db = nullptr;
  const std::string problem = OpenAndCheck(path, false, Check::Light, &db);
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

bool History::Begin() {
  if (readOnly_) {
    problem_ = _(kReadOnlyProblem);
    return false;
  }
  return batch_ || Exec("BEGIN IMMEDIATE");
}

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
  if (readOnly_) {
    problem_ = _(kReadOnlyProblem);
    return false;
  }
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

bool History::RecordUndo(int64_t id, const GameRecord& after) {
  // An undo that brings back the state already stored changed nothing: kept,
  // it would undo a real move when the game is replayed.
  {
    Statement s = Prepare("SELECT last_record FROM games WHERE id = ?1");
    s.Bind(1, id);
    if (s.Step() == SQLITE_ROW) {
      const std::optional<GameRecord> last = s.Record(0);
      if (last && std::memcmp(&*last, &after, sizeof after) == 0) return true;
    }
  }
  return UpdateAfterStep(id, 0, 0, after);
}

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

bool History::SetEngineScore(int64_t id, int32_t score) {
  if (!Begin()) return false;
  Statement s = Prepare("UPDATE games SET engine_score = ?2 WHERE id = ?1");
  s.Bind(1, id).Bind(2, static_cast<int64_t>(score));
  if (s.Step() != SQLITE_DONE) {
    Fail(_("the engine's score cannot be recorded"));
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
