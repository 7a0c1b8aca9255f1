// SPDX-License-Identifier: GPL-3.0-or-later
// Inside the history: a prepared statement in use, shared by the recording
// and the query halves of History. Not for other modules.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>

#include "game/History.h"

namespace game {

// Binds by position (from 1), steps, reads columns (from 0); resets on leaving.
class History::Statement {
 public:
  explicit Statement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~Statement() {
    if (stmt_) {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept : stmt_(other.stmt_) { other.stmt_ = nullptr; }

  [[nodiscard]] bool Ok() const { return stmt_ != nullptr; }
  Statement& Bind(int i, int64_t v) {
    if (stmt_) sqlite3_bind_int64(stmt_, i, v);
    return *this;
  }
  Statement& Bind(int i, const GameRecord& record) {
    if (stmt_) sqlite3_bind_blob(stmt_, i, &record, static_cast<int>(sizeof record), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& BindOptional(int i, std::optional<uint32_t> v) {
    if (stmt_) {
      if (v)
        sqlite3_bind_int64(stmt_, i, *v);
      else
        sqlite3_bind_null(stmt_, i);
    }
    return *this;
  }
  // Ready to be bound and stepped again (the bindings are kept).
  void Reset() {
    if (stmt_) sqlite3_reset(stmt_);
  }
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }
  [[nodiscard]] int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  [[nodiscard]] bool IsNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  // The blob of a column as a record; nullopt when it is not one.
  [[nodiscard]] std::optional<GameRecord> Record(int column) const;

 private:
  sqlite3_stmt* stmt_;
};

// A stored game as LoadReplay gives it back: a resumed game stored with an
// undo that changed nothing is mended, or cut where it stops playing (with
// its notice and the score it reaches).
void MendStoredGame(Replay& replay, const GameRecord& last, int resumes);

}  // namespace game
