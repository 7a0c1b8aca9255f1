// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's games, written into the history (game/History) as they go.
//
// The screen calls one hook per event: a new game (with its board's seed and
// kind), each move and undo of the player's, each assist (hint, demo, undo),
// the end (finished, left, abandoned by a new game) and a saved game taken up
// again. A game's row is begun at its first move, so starting the program and
// leaving without a move leaves nothing behind; a resumed game continues the
// row whose last record it is. The demo's copy is never recorded. What is
// written comes from one log of the game's steps (game/GameLog), which also
// decides that an undo changing nothing is no step; at the end of every row
// the history's replay of it is checked against that log.
//
// The history never stops play: when it cannot be opened, the game goes on
// without it and TakeNotice hands the reason to the screen once, to show it.
// A write that fails (a full disk) is logged once, and the statistics dialog
// shows History::Problem().
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/Board.h"
#include "game/GameLog.h"
#include "game/History.h"

namespace game {

// What the player is told about the history (two lines of a message box,
// parted by '\n'); the log has the whole reason, too long for the box.
inline constexpr const char* kHistoryCannotRecord = N_("Your games cannot be recorded;\nthe game log says why.");
inline constexpr const char* kHistorySetAside = N_("Your game history was set aside;\na new one begins.");
inline constexpr const char* kHistoryReadOnly = N_("Your game history is read-only;\nyour games are not recorded.");

// Where the history lives: the player's folder ("" = the working folder).
[[nodiscard]] std::string HistoryPath();
// A file of the player's folder by its name.
[[nodiscard]] std::string PlayerFilePath(const std::string& name);

// Opens the history (once; later calls do nothing). Games still open from a
// run that was killed become "left" (so they can be resumed).
void OpenHistory();
// Closes the history at the end of the program: its write-ahead log is
// copied into the database and removed with its index file, so a clean end
// leaves only "history.sqlite". The game on the board must be recorded first
// (RecordLeave). Later recording calls do nothing.
void CloseHistory();
// The history, or null when there is none.
[[nodiscard]] History* CurrentHistory();
// Uses this history instead (tests); null runs without one.
void UseHistory(std::unique_ptr<History> history);
// What the player should be told about the history, once: "" when nothing
// (or when it was already taken).
[[nodiscard]] std::string TakeHistoryNotice();

// Seconds since 1970 for the rows; a test (or --date) sets a fixed clock.
[[nodiscard]] int64_t HistoryNow();
void SetHistoryClock(int64_t (*now)());
// Today's UTC date as yyyymmdd, by HistoryNow unless a date was set.
[[nodiscard]] int HistoryToday();
// Fixes today's date (the daily board of --date); 0 goes back to the clock.
void SetHistoryToday(int yyyymmdd);

// A new game is on the board: start is its record, seed its board's seed.
// An open row of the game before it ends as abandoned (or finished, when it
// had ended).
void RecordNewGame(const Game& game, std::optional<uint32_t> seed, GameKind kind, int dailyDate = 0);
// The player's move of the tile in (x, y) is done; game is after it. A game
// that ended with it is closed as finished.
void RecordMove(int x, int y, const Game& game);
// The player's undo is done (also marks the game as assisted by undo). An
// undo that left the game as it was is not recorded at all.
void RecordUndo(const Game& game);
// The hint or the demo was used in the player's game.
void RecordAssist(Assist assist);
// The player leaves (or the window closes) with the game on the board.
void RecordLeave(const Game& game);
// A saved game was taken up again: its row continues when the history has it.
void RecordResumed(const GameRecord& saved);

// The game on the board as the recorder logged it: what its row is written from.
[[nodiscard]] const GameLog& RecordedLog();
// Replays the current game's row from the history and compares it with the
// log, byte for byte: "" when they agree (or when there is no row to check,
// or a write for it failed), else which game and the first step where they
// part. Every end of a row runs it and logs a disagreement.
[[nodiscard]] std::string CheckRecordedGame();

// The current game's row; 0 until its first move.
[[nodiscard]] int64_t RecordedGameId();
// The kind and daily date of the game on the board.
[[nodiscard]] GameKind RecordedKind();
[[nodiscard]] int RecordedDailyDate();
// The seed of the board code of the game on the board; none for a game
// taken up from a saved game the history does not know.
[[nodiscard]] std::optional<uint32_t> RecordedSeed();

// Back to the start state: no history, no game (tests, module set-up).
void ResetRecorder();

}  // namespace game
