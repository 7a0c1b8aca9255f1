// SPDX-License-Identifier: GPL-3.0-or-later
// Watching a stored game again on the main screen, read-only.
//
// The viewer holds the states a replay went through (game/ReplayFile's
// PlayReplay, so every step has been played by the rules) and which of them
// the board shows. Space plays and pauses; Right and Left step one move
// forward and back (and pause); S, or 1, 2 and 4, set the speed (a step every
// 800, 400 or 200 ms); Escape returns to the player's game, which the viewer
// never touches. A replay whose moves do not reach its stored score is not
// opened: Open says why, and the screen shows that instead.
//
// The viewer reviews the game while it is shown (game/MoveReview), one
// position per idle tick, so the screen never waits for it. Paused, the line
// says what the engine would play in the position shown and what the move
// played there costs against it; C jumps to the costliest three moves in turn
// (the position before each), and the end's line lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/Board.h"
#include "game/MoveReview.h"
#include "game/ReplayFile.h"

namespace game {

inline constexpr int32_t kReplayStepMs = 800;  // one step at 1x
inline constexpr int kReplaySpeedKey = 'S';
inline constexpr int kReplayCostlyKey = 'C';
inline constexpr std::size_t kReviewPerTick = 1;  // positions reviewed per idle tick: a few ms

struct ReplayViewer {
  ReplayOutcome outcome;
  std::string title;          // "Replay ABCD-EFGH", or "Replay" for a start without a code
  std::size_t shownStep = 0;  // index into outcome.states
  bool playing = true;
  int speed = 1;                  // 1, 2 or 4
  int32_t lastStep = 0;           // when the shown step came
  Game shown;                     // the record of the shown step; never active, so nothing can be moved
  std::vector<ReplayMove> moves;  // the replay's moves: step i played moves[i - 1]
  MoveReview review;              // filled while the replay is shown
  std::size_t costlyShown = 0;    // how many times C was pressed: which costly move is next

  [[nodiscard]] std::size_t Steps() const { return outcome.states.empty() ? 0 : outcome.states.size() - 1; }
  [[nodiscard]] bool AtEnd() const { return shownStep >= Steps(); }
};

// The viewer for a replay played through the rules, starting at its first
// state at time now; an error (its reason only: a stored game has no file)
// when the replay is damaged.
[[nodiscard]] core::ReadResult<ReplayViewer> OpenReplayViewer(const Replay& replay, int32_t now);

// What a key or a tick did.
enum class ViewerResult { kNothing, kChanged, kClosed };
// A key while the viewer is open (every key is the viewer's: the game stays untouched).
ViewerResult ViewerKey(ReplayViewer& viewer, int key, int32_t now);
// An idle tick: the next step when one is due while playing.
ViewerResult ViewerIdle(ReplayViewer& viewer, int32_t now);
// Whether the viewer wants every tick: it plays, or its review is still being
// worked out (a position per tick), paused too.
[[nodiscard]] bool ViewerBusy(const ReplayViewer& viewer);
// The line under the board: "Replay ABCD-EFGH   12/40   moves 11   2x" while
// playing (the step shown of all steps, the move counter as it was, the
// speed); paused, the step and the review of the next move: "12/40   next 2,3
// costs 25 points: engine 3,4"; at the end, the costliest moves' steps.
[[nodiscard]] std::string ViewerLine(const ReplayViewer& viewer);

}  // namespace game
