// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Recorder.h"

#include <cstring>
#include <ctime>
#include <utility>

#include "core/Language.h"
#include "core/Ulog.h"
#include "game/BoardCode.h"
#include "platform/Files.h"

namespace game {
namespace {

int64_t ClockNow() { return static_cast<int64_t>(std::time(nullptr)); }

// The game on the board, until its row is begun at the first move.
struct PendingGame {
  GameRecord start{};
  std::optional<uint32_t> seed;
  GameKind kind = GameKind::Normal;
  int dailyDate = 0;
  unsigned assists = 0;  // Assist bits used before the first move
  int64_t startTime = 0;
};

struct RecorderModule {
  std::unique_ptr<History> history;
  bool opened = false;
  std::string notice;
  std::string lastProblemLogged;
  PendingGame pending;
  int64_t id = 0;      // the row of the game on the board; 0 = none yet
  bool ended = false;  // that row is closed
  GameRecord last{};   // the last record written to it
  int64_t (*clock)() = &ClockNow;
  int today = 0;  // fixed date, 0 = by the clock
};
RecorderModule g_rec;

// A failed write: logged once per reason, shown by the statistics dialog.
void NoteWrite(bool ok) {
  if (!g_rec.history) return;
  // The history is one of the player's files: a failure here is told like a failed save.
  const std::string& folder = platform::PlayerFolder();
  platform::NotePlayerWrite(History::kFileName, ok, folder.empty() ? platform::WorkingFolder() : folder);
  if (ok) return;
  const std::string& problem = g_rec.history->Problem();
  if (problem == g_rec.lastProblemLogged) return;
  g_rec.lastProblemLogged = problem;
  core::WriteLog("History: " + problem + "; play goes on");
}

void CloseRow(EndHow how, const GameRecord& last) {
  if (!g_rec.history || g_rec.id == 0 || g_rec.ended) return;
  NoteWrite(g_rec.history->EndGame(g_rec.id, how, last, HistoryNow()));
  g_rec.ended = true;
}

// The row of the game on the board, begun now if it has none.
bool EnsureRow() {
  if (!g_rec.history) return false;
  if (g_rec.id != 0) return !g_rec.ended;
  const PendingGame& p = g_rec.pending;
  g_rec.id = g_rec.history->BeginGame(p.start, p.seed, p.kind, p.startTime, p.dailyDate);
  NoteWrite(g_rec.id != 0);
  if (g_rec.id == 0) return false;
  g_rec.ended = false;
  for (const Assist a : {Assist::Hint, Assist::Demo, Assist::Undo})
    if (p.assists & static_cast<unsigned>(a)) NoteWrite(g_rec.history->MarkAssisted(g_rec.id, a));
  return true;
}

}  // namespace

std::string PlayerFilePath(const std::string& name) {
  const std::string& folder = platform::PlayerFolder();
  return folder.empty() ? name : folder + "/" + name;
}

std::string HistoryPath() { return PlayerFilePath(History::kFileName); }

void OpenHistory() {
  if (g_rec.opened) return;
  g_rec.opened = true;
  std::string notice;
  OpenOutcome outcome = OpenOutcome::Fine;
  g_rec.history = History::Open(HistoryPath(), &notice, &outcome);
  if (!notice.empty()) core::WriteLog("History: " + notice);
  if (outcome == OpenOutcome::ReadOnly) {
    g_rec.notice = _(kHistoryReadOnly);
    return;  // read as it is: nothing is written, not even the games left open
  }
  if (!g_rec.history) {
    g_rec.notice = _(kHistoryCannotRecord);
    return;
  }
  if (outcome == OpenOutcome::SetAside) g_rec.notice = _(kHistorySetAside);
  // A run that was killed left its game open: it is a left game now, to be resumed.
  NoteWrite(g_rec.history->CloseOpenGames(HistoryNow()));
}

void CloseHistory() { g_rec.history.reset(); }

History* CurrentHistory() { return g_rec.history.get(); }

void UseHistory(std::unique_ptr<History> history) {
  g_rec.history = std::move(history);
  g_rec.opened = true;
}

std::string TakeHistoryNotice() { return std::exchange(g_rec.notice, std::string()); }

int64_t HistoryNow() { return g_rec.clock(); }
void SetHistoryClock(int64_t (*now)()) { g_rec.clock = now ? now : &ClockNow; }
int HistoryToday() { return g_rec.today != 0 ? g_rec.today : UtcDateOf(HistoryNow()); }
void SetHistoryToday(int yyyymmdd) { g_rec.today = yyyymmdd; }

void RecordNewGame(const Game& game, std::optional<uint32_t> seed, GameKind kind, int dailyDate) {
  if (g_rec.id != 0 && !g_rec.ended) CloseRow(EndHow::Abandoned, g_rec.last);
  g_rec.id = 0;
  g_rec.ended = false;
  g_rec.pending = PendingGame{game.Record, seed, kind, dailyDate, 0, HistoryNow()};
  g_rec.last = game.Record;
}

void RecordMove(int x, int y, const Game& game) {
  g_rec.last = game.Record;
  if (!EnsureRow()) return;
  NoteWrite(g_rec.history->RecordMove(g_rec.id, x, y, game.Record));
  if (!game.GameActive) CloseRow(EndHow::Finished, game.Record);
}

void RecordUndo(const Game& game) {
  // An undo that changes nothing (right after a resume, or a second one) is no
  // step: stored, it would undo a real move when the game is replayed.
  if (std::memcmp(&game.Record, &g_rec.last, sizeof game.Record) == 0) return;
  g_rec.last = game.Record;
  if (g_rec.id == 0) {
    g_rec.pending.assists |= static_cast<unsigned>(Assist::Undo);
    return;
  }
  if (!EnsureRow()) return;
  NoteWrite(g_rec.history->RecordUndo(g_rec.id, game.Record));
  NoteWrite(g_rec.history->MarkAssisted(g_rec.id, Assist::Undo));
}

void RecordAssist(Assist assist) {
  if (g_rec.id == 0) {
    g_rec.pending.assists |= static_cast<unsigned>(assist);
    return;
  }
  if (g_rec.history && !g_rec.ended) NoteWrite(g_rec.history->MarkAssisted(g_rec.id, assist));
}

void RecordLeave(const Game& game) {
  if (game.GameActive) CloseRow(EndHow::Left, game.Record);
}

void RecordResumed(const GameRecord& saved) {
  g_rec.last = saved;
  g_rec.ended = false;
  if (g_rec.history) {
    if (const std::optional<int64_t> row = g_rec.history->ResumableGame(saved)) {
      NoteWrite(g_rec.history->ResumeGame(*row));
      g_rec.id = *row;
      g_rec.pending.seed.reset();  // the start-up game's board is gone
      if (const std::optional<GameInfo> info = g_rec.history->FindGame(*row)) {
        g_rec.pending.kind = info->kind;
        g_rec.pending.dailyDate = info->dailyDate;
        g_rec.pending.seed = info->seed;
      }
      return;
    }
  }
  // A saved game from before the history: its row starts from the saved record.
  g_rec.id = 0;
  g_rec.pending = PendingGame{saved, std::nullopt, GameKind::Normal, 0, 0, HistoryNow()};
}

int64_t RecordedGameId() { return g_rec.id; }
GameKind RecordedKind() { return g_rec.pending.kind; }
int RecordedDailyDate() { return g_rec.pending.dailyDate; }
std::optional<uint32_t> RecordedSeed() { return g_rec.pending.seed; }

void ResetRecorder() { g_rec = RecorderModule{}; }

}  // namespace game
