// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/Recorder.h"

#include <ctime>
#include <string>
#include <utility>

#include "core/Language.h"
#include "core/Ulog.h"
#include "game/BoardCode.h"
#include "game/ReplayFile.h"
#include "platform/Files.h"

namespace game {
namespace {

int64_t ClockNow() { return static_cast<int64_t>(std::time(nullptr)); }

// The game on the board, until its row is begun at the first move.
struct PendingGame {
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
  int64_t id = 0;         // the row of the game on the board; 0 = none yet
  bool ended = false;     // that row is closed
  bool lostStep = false;  // a write for that row failed: the row is short, by design
  GameLog log;            // the game on the board, step by step: what the row is written from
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
  g_rec.lostStep = true;
  const std::string& problem = g_rec.history->Problem();
  if (problem == g_rec.lastProblemLogged) return;
  g_rec.lastProblemLogged = problem;
  core::WriteLog("History: " + problem + "; play goes on");
}

void CloseRow(EndHow how) {
  if (!g_rec.history || g_rec.id == 0 || g_rec.ended) return;
  NoteWrite(g_rec.history->EndGame(g_rec.id, how, g_rec.log.Last(), HistoryNow()));
  g_rec.ended = true;
  if (const std::string fault = CheckRecordedGame(); !fault.empty()) core::WriteLog("History: " + fault);
}

// The row of the game on the board, begun now if it has none.
bool EnsureRow() {
  if (!g_rec.history) return false;
  if (g_rec.id != 0) return !g_rec.ended;
  const PendingGame& p = g_rec.pending;
  g_rec.lostStep = false;
  g_rec.id = g_rec.history->BeginGame(g_rec.log.Start(), g_rec.log.Seed(), p.kind, p.startTime, p.dailyDate);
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
  if (g_rec.id != 0 && !g_rec.ended) CloseRow(EndHow::Abandoned);
  g_rec.id = 0;
  g_rec.ended = false;
  g_rec.pending = PendingGame{kind, dailyDate, 0, HistoryNow()};
  g_rec.log.Begin(game.Record, seed);
}

void RecordMove(int x, int y, const Game& game) {
  g_rec.log.Move(x, y, game.Record);
  // A row begun now starts at the log's start and takes every step it holds.
  const bool begun = g_rec.id != 0;
  if (!EnsureRow()) return;
  if (!begun) {
    for (size_t i = 0; i < g_rec.log.Steps().size(); ++i) {
      const ReplayMove& m = g_rec.log.Steps()[i];
      const GameRecord& after = g_rec.log.States()[i + 1];
      NoteWrite(m.undo ? g_rec.history->RecordUndo(g_rec.id, after)
                       : g_rec.history->RecordMove(g_rec.id, m.x, m.y, after));
    }
  } else {
    NoteWrite(g_rec.history->RecordMove(g_rec.id, x, y, game.Record));
  }
  if (!game.GameActive) CloseRow(EndHow::Finished);
}

void RecordUndo(const Game& game) {
  // An undo that changes nothing (right after a resume, or a second one) is no
  // step: the log refuses it, and the history never sees it.
  if (!g_rec.log.Undo(game.Record)) return;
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
  if (game.GameActive) CloseRow(EndHow::Left);
}

void RecordResumed(const GameRecord& saved) {
  g_rec.ended = false;
  g_rec.lostStep = false;
  if (g_rec.history) {
    if (const std::optional<int64_t> row = g_rec.history->ResumableGame(saved)) {
      NoteWrite(g_rec.history->ResumeGame(*row));
      g_rec.id = *row;
      g_rec.log.Resume(saved, g_rec.history->LoadReplay(*row));
      if (const std::optional<GameInfo> info = g_rec.history->FindGame(*row)) {
        g_rec.pending.kind = info->kind;
        g_rec.pending.dailyDate = info->dailyDate;
      }
      return;
    }
  }
  // A saved game from before the history: its row starts from the saved record.
  g_rec.id = 0;
  g_rec.pending = PendingGame{GameKind::Normal, 0, 0, HistoryNow()};
  g_rec.log.Begin(saved, std::nullopt);
}

const GameLog& RecordedLog() { return g_rec.log; }

std::string CheckRecordedGame() {
  if (!g_rec.history || g_rec.id == 0 || g_rec.lostStep) return "";
  const std::optional<Replay> stored = g_rec.history->LoadReplay(g_rec.id);
  const std::optional<size_t> step = stored ? FirstDifference(g_rec.log, PlayReplay(*stored)) : std::nullopt;
  if (stored && !step) return "";
  // not translated: the check's findings go to the log only
  return "game " + std::to_string(g_rec.id) +
         (stored ? " does not replay to its record: they part at step " + std::to_string(*step)
                 : std::string(" cannot be read back"));
}

int64_t RecordedGameId() { return g_rec.id; }
GameKind RecordedKind() { return g_rec.pending.kind; }
int RecordedDailyDate() { return g_rec.pending.dailyDate; }
std::optional<uint32_t> RecordedSeed() { return g_rec.log.Seed(); }

void ResetRecorder() { g_rec = RecorderModule{}; }

}  // namespace game
