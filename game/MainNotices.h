// SPDX-License-Identifier: GPL-3.0-or-later
// What the main screen tells the player beside the board.
//
//   - Brief notices on the line under the board, for a command that cannot
//     act (an undo with nothing to undo), so that no key or button is ever a
//     silent no-op. A notice shows for kNoticeMs, over the plaque's usual
//     line, and goes by itself.
//   - The board's code in a small caption under the counters, so the player
//     can note a board to play again or to pass on (a game resumed from a
//     saved game older than the history has no code, and no caption).
//   - The box for a web page that cannot be opened (no browser): it says so
//     and shows the address, whole, to be typed in elsewhere.
//
// The notices are constant texts (N_ arrays: the screen compares a frame's
// line by address, as with the plaque's other lines) translated where drawn.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Language.h"
#include "game/Board.h"
#include "platform/Surface.h"

namespace game {

inline constexpr int32_t kNoticeMs = 3000;

// Undo that cannot act: no move on the board (none yet, or the first one
// undone), the one undo already used (or a game just taken up again), an
// ended game.
inline constexpr char kNoMoveToUndo[] = N_("No move to undo");
inline constexpr char kUndoOnlyOnce[] = N_("Only the last move can be undone, once");
inline constexpr char kEndedNoUndo[] = N_("The game is over: nothing to undo");
// Undo while a replay is watched: back to the player's game, which is left as it was.
inline constexpr char kReplayClosedForUndo[] = N_("Back to your game: Undo again undoes your last move");

// The web page box: its title and first line; the address is the second.
inline constexpr const char* kNoBrowserTitle = N_("NO BROWSER");
inline constexpr const char* kNoBrowserLine = N_("No browser could open the page:");

// Shows a notice from time now for kNoticeMs (a new one replaces the old).
void ShowNotice(const char* text, int32_t now);
// The notice shown at time now, or null.
[[nodiscard]] const char* NoticeAt(int32_t now);
// What an undo of this game would say instead of acting, or null when it can act.
[[nodiscard]] const char* UndoRefusal(const Game& game);

// The caption of a board's code ("Board 0K7M-3QPF"); empty without a code.
[[nodiscard]] std::string BoardCodeCaption(std::optional<uint32_t> seed);
// Draws a caption under the counters, centred on their panel (x 700, y 296, smooth font 1).
void DrawBoardCodeCaption(platform::Surface& target, const std::string& caption);

// The message box's two lines for an address no browser could open: the
// explanation and the address when it fits in room (pixels, as width
// measures); else the address alone over both lines, parted after a '/'
// (or cut where the first line is full), so the whole address is shown.
[[nodiscard]] std::array<std::string, 2> NoBrowserLines(const std::string& url,
                                                        const std::function<int(std::string_view)>& width, int room);
// Tells the player that the address could not be opened, and shows it.
void TellNoBrowser(const std::string& url);

// Back to the start state: no notice.
void ResetNotices();

}  // namespace game
