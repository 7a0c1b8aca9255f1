// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/ReplayViewer.h"

#include <utility>

#include "core/Language.h"
#include "core/Ulog.h"
#include "game/BoardCode.h"
#include "platform/Host.h"

namespace game {
namespace {

// The shown Game is a copy of one stored state. Its undo record is the same state and it is never
// active, so the board cannot move it. lastStep restarts the play timer.
void ShowStep(ReplayViewer& v, std::size_t step, int32_t now) {
  v.shownStep = step;
  v.lastStep = now;
  v.shown.Record = v.outcome.states[step];
  v.shown.UndoRecord = v.shown.Record;
  v.shown.GameActive = false;
  v.shown.MarkedCells = {};
}

}  // namespace

core::ReadResult<ReplayViewer> OpenReplayViewer(const Replay& replay, int32_t now) {
  ReplayOutcome outcome = PlayReplay(replay);
  // When fault is empty, the message is built from the last state's score instead.
  if (!outcome.sound || outcome.states.empty()) {
    return core::ReadError::InFile(
        "",
        !outcome.fault.empty()
            ? outcome.fault
            : core::WithNumber(core::WithText(_("its moves reach %s, not the stored score %d"),
                                              std::to_string(outcome.states.empty() ? 0 : outcome.states.back().Score)),
                               replay.score));
  }
  ReplayViewer viewer;
  viewer.outcome = std::move(outcome);
  viewer.moves = replay.moves;
  // Step i pairs with moves[i - 1], so the moves are cut to the number of steps played.
  viewer.moves.resize(viewer.Steps());  // only the steps that were played
  viewer.title = replay.seed ? core::WithText(_("Replay %s"), BoardCodeFromSeed(*replay.seed)) : _("Replay");
  ShowStep(viewer, 0, now);
  return viewer;
}

ViewerResult ViewerKey(ReplayViewer& viewer, int key, int32_t now) {
  switch (key) {
    case platform::kVkEscape: return ViewerResult::kClosed;
    case platform::kVkSpace:
      // Space at the end while paused starts again from step 0 and plays.
      if (viewer.AtEnd() && !viewer.playing) {
        ShowStep(viewer, 0, now);  // from the start again
        viewer.playing = true;
      } else {
        viewer.playing = !viewer.playing;
        // lastStep is reset, so the first step after resuming waits a full interval.
        viewer.lastStep = now;
      }
      return ViewerResult::kChanged;
    case platform::kVkRight:
      viewer.playing = false;
      if (viewer.AtEnd()) return ViewerResult::kChanged;
      ShowStep(viewer, viewer.shownStep + 1, now);
      return ViewerResult::kChanged;
    case platform::kVkLeft:
      viewer.playing = false;
      if (viewer.shownStep > 0) ShowStep(viewer, viewer.shownStep - 1, now);
      return ViewerResult::kChanged;
    case kReplayCostlyKey: {
      viewer.playing = false;
      const std::vector<ReviewedMove> costly = CostliestMoves(viewer.review);
      // costlyShown keeps counting, and the modulo cycles through the list. With three costly
      // moves, presses show the first, second, third, then the first again. step - 1 is the
      // position before the move.
      if (!costly.empty()) ShowStep(viewer, costly[viewer.costlyShown++ % costly.size()].step - 1, now);
      return ViewerResult::kChanged;
    }
    // S cycles the speed 1, 2, 4, 1.
    case kReplaySpeedKey: viewer.speed = viewer.speed >= 4 ? 1 : viewer.speed * 2; return ViewerResult::kChanged;
    case '1':
    case '2':
    case '4': viewer.speed = key - '0'; return ViewerResult::kChanged;
    default: return ViewerResult::kNothing;
  }
}

ViewerResult ViewerIdle(ReplayViewer& viewer, int32_t now) {
  // The review goes on one batch per idle tick whether playing or paused.
  if (!ReviewDone(viewer.review, viewer.outcome.states)) {
    // ReviewSome returning false is logged as the review being finished.
    if (!ReviewSome(viewer.review, viewer.moves, viewer.outcome.states, kReviewPerTick))
      core::WriteLog("Review done: " + std::to_string(viewer.review.moves.size()) + " moves");
    // Paused, the line shows the review: it changes as the review comes in.
    if (!viewer.playing) return ViewerResult::kChanged;
  }
  if (!viewer.playing) return ViewerResult::kNothing;
  if (viewer.AtEnd()) {
    viewer.playing = false;
    return ViewerResult::kChanged;
  }
  // Integer division: 800 / 2 = 400 ms between steps at 2x, and 200 ms at 4x.
  if (now - viewer.lastStep < kReplayStepMs / viewer.speed) return ViewerResult::kNothing;
  ShowStep(viewer, viewer.shownStep + 1, now);
  return ViewerResult::kChanged;
}

bool ViewerBusy(const ReplayViewer& viewer) {
  return viewer.playing || !ReviewDone(viewer.review, viewer.outcome.states);
}

namespace {

std::string Cell(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// The review of the move played from the shown position, for the paused line.
std::string ReviewText(const ReplayViewer& viewer) {
  // The move played from the shown position is step shownStep + 1.
  const std::size_t step = viewer.shownStep + 1;
  if (const ReviewedMove* r = ReviewOfStep(viewer.review, step)) {
    // Zero cost on the engine's own cell is shown as the engine's choice, with no cost.
    if (r->cost == 0 && r->bestX == r->x && r->bestY == r->y)
      return core::WithText(_("next %s: the engine's choice"), Cell(r->x, r->y));
    return core::WithTexts(_("next %s costs %s points: engine %s"),
                           {Cell(r->x, r->y), std::to_string(r->cost), Cell(r->bestX, r->bestY)});
  }
  // "reviewing" is shown only while the review is unfinished and the next step is a move, not an
  // undo.
  if (step <= viewer.moves.size() && !viewer.moves[step - 1].undo && !ReviewDone(viewer.review, viewer.outcome.states))
    return _("paused, reviewing");
  return _("paused");
}

}  // namespace

std::string ViewerLine(const ReplayViewer& viewer) {
  const int moves = viewer.shown.Record.MovesMade;
  const std::string counter = std::to_string(viewer.shownStep) + "/" + std::to_string(viewer.Steps());
  if (viewer.AtEnd() && !viewer.playing) {
    const std::vector<ReviewedMove> costly = CostliestMoves(viewer.review);
    // Until the review is finished, or when it found no costly moves, the end line shows only the
    // title and the counter.
    if (!ReviewDone(viewer.review, viewer.outcome.states) || costly.empty())
      return viewer.title + "  " + counter + "  " + _("end: Esc");
    std::string steps;
    for (const ReviewedMove& r : costly) steps += (steps.empty() ? "" : ", ") + std::to_string(r.step);
    return counter + "  " + core::WithText(_("costliest: %s (C)"), steps) + "  " + _("end: Esc");
  }
  if (!viewer.playing) return counter + "  " + ReviewText(viewer);
  // While playing, the line shows the move counter of the shown record, with the plural form
  // chosen by its value.
  return viewer.title + "  " + counter + "  " +
         core::WithNumber(NP_("moves %d", "moves %d", static_cast<uint64_t>(moves)), moves) + "  " +
         std::to_string(viewer.speed) + "x";
}

}  // namespace game
