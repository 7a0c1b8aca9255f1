// SPDX-License-Identifier: GPL-3.0-or-later
// The main screen's ways into the history: the statistics dialog (F6), the
// daily board (F7), exported replays, and what the command line asked for
// (--board, --daily, --replay), carried out once the screen is up.
//
// The statistics dialog (screens/UStats) gets a plain StatsData filled here
// from the history. Its choices come back here: a game is watched on the main
// screen (game/ReplayViewer), its board played again as a new game, or its
// replay exported into the player's folder as "replay-<code>-<n>.txt" (n the
// first number not taken), told in a message box either way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/Language.h"
#include "game/History.h"
#include "game/ReplayFile.h"
#include "platform/Host.h"
#include "screens/UStats.h"

namespace game {

// Rows of the lists and bins of the histogram the dialog gets.
inline constexpr int kStatsHistogramBins = 20;

// Texts the player reads.
inline constexpr const char* kExportedTitle = N_("REPLAY SAVED");
inline constexpr const char* kExportFailedTitle = N_("NOT SAVED");
inline constexpr const char* kNoHistoryProblem = N_("No history is kept in this run.");

// The line under the board while a daily board is played.
[[nodiscard]] std::string DailyBoardLine(int yyyymmdd);
// "2026-12-17 13:05" (UTC) for a Unix time.
[[nodiscard]] std::string GameDateText(int64_t unixTime);
// The dialog's data from a history (null: empty, saying no history is kept).
[[nodiscard]] screens::StatsData CollectStats(History* history, int todayYyyymmdd);

// Writes the replay into the player's folder as "replay-<code>-<n>.txt";
// the file's name, or "" with *why.
[[nodiscard]] std::string ExportReplay(const Replay& replay, std::string* why);

// Opens the statistics dialog and carries out its choice.
void ShowStatistics();
// Starts today's daily board (asking first when the game has moves).
void StartDailyBoard();

// What the command line asked for, carried out at the main screen's first
// idle tick after the saved-game question.
struct StartRequest {
  enum Kind { kNone, kBoard, kDaily, kReplay } kind = kNone;
  uint32_t seed = 0;  // kBoard
  Replay replay;      // kReplay
};
void RequestAtStart(StartRequest request);
// The request not carried out yet (kNone when there is none).
[[nodiscard]] const StartRequest& PendingStartRequest();
// Carries out a pending request (once).
void CarryStartRequest();

// Back to the start state (no request).
void ResetMainHistory();

}  // namespace game
