// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/ReplayViewer.h"

#include <utility>

#include "core/Language.h"
#include "game/BoardCode.h"
#include "platform/Host.h"

namespace game {
namespace {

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
  viewer.title = replay.seed ? core::WithText(_("Replay %s"), BoardCodeFromSeed(*replay.seed)) : _("Replay");
  ShowStep(viewer, 0, now);
  return viewer;
}

ViewerResult ViewerKey(ReplayViewer& viewer, int key, int32_t now) {
  switch (key) {
    case platform::kVkEscape: return ViewerResult::kClosed;
    case platform::kVkSpace:
      if (viewer.AtEnd() && !viewer.playing) {
        ShowStep(viewer, 0, now);  // from the start again
        viewer.playing = true;
      } else {
        viewer.playing = !viewer.playing;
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
    case kReplaySpeedKey: viewer.speed = viewer.speed >= 4 ? 1 : viewer.speed * 2; return ViewerResult::kChanged;
    case '1':
    case '2':
    case '4': viewer.speed = key - '0'; return ViewerResult::kChanged;
    default: return ViewerResult::kNothing;
  }
}

ViewerResult ViewerIdle(ReplayViewer& viewer, int32_t now) {
  if (!viewer.playing) return ViewerResult::kNothing;
  if (viewer.AtEnd()) {
    viewer.playing = false;
    return ViewerResult::kChanged;
  }
  if (now - viewer.lastStep < kReplayStepMs / viewer.speed) return ViewerResult::kNothing;
  ShowStep(viewer, viewer.shownStep + 1, now);
  return ViewerResult::kChanged;
}

std::string ViewerLine(const ReplayViewer& viewer) {
  const int moves = viewer.shown.Record.MovesMade;
  // Two blanks apart: with three, a line of three-digit counts touches the plaque's frame.
  std::string line = viewer.title + "  " + std::to_string(viewer.shownStep) + "/" + std::to_string(viewer.Steps()) +
                     "  " + core::WithNumber(NP_("moves %d", "moves %d", static_cast<uint64_t>(moves)), moves) + "  " +
                     std::to_string(viewer.speed) + "x";
  if (viewer.AtEnd() && !viewer.playing) return line + "  " + _("end: Esc");
  return viewer.playing ? line : line + "  " + _("paused");
}

}  // namespace game
