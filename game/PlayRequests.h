// SPDX-License-Identifier: GPL-3.0-or-later
// What the player asks of the history, as requests the main screen carries
// out: the statistics dialog (F6) and its choices, the daily board (F7),
// exported replays, and what the command line asked for (--board, --daily,
// --replay), kept until the screen is up.
//
// The statistics dialog (screens/UStats) gets a plain StatsData filled here
// from the history. Its choices come back as a MainRequest: a game to watch
// on the main screen (game/ReplayViewer), its board to play again as a new
// game, or a message to read (an export into the player's folder as
// "replay-<code>-<n>.txt", n the first number not taken, either way; a game
// the history cannot give back). Nothing here touches the main screen:
// tMainMode (game/UMain) carries the requests out, beside its assist actions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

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

// ---- Requests ----------------------------------------------------------------------

// Nothing to do.
struct NoRequest {
  bool operator==(const NoRequest&) const = default;
};
// A new game on the board of seed, as the new-game command starts one (asking
// first when the game on the board has moves); date is the daily board's day.
struct StartBoardRequest {
  uint32_t seed = 0;
  GameKind kind = GameKind::Board;
  int date = 0;  // YYYYMMDD for GameKind::Daily, else 0
  bool operator==(const StartBoardRequest&) const = default;
};
// A stored game shown on the board, read-only, until Escape.
struct WatchRequest {
  Replay replay;
};
// A message box: a title and up to two lines, already translated.
struct MessageRequest {
  std::string title, line1, line2;
  bool operator==(const MessageRequest&) const = default;
};
using MainRequest = std::variant<NoRequest, StartBoardRequest, WatchRequest, MessageRequest>;

// ---- The statistics dialog -----------------------------------------------------------

// The line under the board while a daily board is played.
[[nodiscard]] std::string DailyBoardLine(int yyyymmdd);
// "2026-12-17 13:05" (UTC) for a Unix time.
[[nodiscard]] std::string GameDateText(int64_t unixTime);
// The dialog's data from a history (null: empty, saying no history is kept);
// the game in play apart, as the history has it after its last move.
[[nodiscard]] screens::StatsData CollectStats(History* history, int todayYyyymmdd);

// Writes the replay into the player's folder as "replay-<code>-<n>.txt";
// the file's name, or "" with *why.
[[nodiscard]] std::string ExportReplay(const Replay& replay, std::string* why);

// What a choice of the dialog asks for, given the chosen game as the history
// gave it back (nothing: it cannot be read). An export is written here and
// told in the message.
[[nodiscard]] MainRequest ChoiceRequest(screens::StatsChoice choice, const std::optional<Replay>& replay);
// Opens the statistics dialog; its choice's request.
[[nodiscard]] MainRequest ShowStatistics();

// ---- The daily board and the command line --------------------------------------------

// The daily board of the day (YYYYMMDD).
[[nodiscard]] MainRequest DailyBoardRequest(int yyyymmdd);

// What the command line asked for, carried out at the main screen's first
// idle tick after the saved-game question.
void RequestAtStart(MainRequest request);
// The request not carried out yet (NoRequest when there is none).
[[nodiscard]] const MainRequest& PendingStartRequest();
// The pending request, handed over once.
[[nodiscard]] MainRequest TakeStartRequest();

// Back to the start state (no request).
void ResetPlayRequests();

}  // namespace game
