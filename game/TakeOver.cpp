// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/TakeOver.h"

#include "core/Language.h"
#include "core/Timing.h"
#include "core/Ulog.h"
#include "game/Recorder.h"

namespace game {

// The replay is used whenever one is given, even if the demo is also shown. A replay step counts
// only when both `outcome.states` and `outcome.active` reach it and `active` is set there.
// Otherwise the result is empty and the demo is not consulted.
std::optional<GameRecord> TakeOverPoint(const ReplayViewer* replay, const Game* demo) {
  if (replay) {
    const std::size_t step = replay->shownStep;
    if (step >= replay->outcome.states.size() || step >= replay->outcome.active.size() || !replay->outcome.active[step])
      return std::nullopt;
    return replay->outcome.states[step];
  }
  if (demo && demo->GameActive) return demo->Record;
  return std::nullopt;
}

bool TakeOver(Game& player, const GameRecord& at, const SavedGameFlags& flags) {
  // The player's consent is asked before anything is touched, so a refusal leaves `player` exactly
  // as it was.
  if (!MayDropGame(player)) return false;
  player.Record = at;
  player.UndoRecord = at;  // nothing to undo before the first move of the practice
  player.GameActive = true;
  player.MarkedCells = {};
  // There is no seed to record because the game starts from a record rather than a board code.
  RecordNewGame(player, std::nullopt, GameKind::Practice);
  core::WriteLog("Practice game taken over at move " + std::to_string(at.MovesMade));
  (void)SaveGameInProgress(player, false, flags);
  return true;
}

bool TakeOverKey(int key, const TakeOverScreen& screen) {
  // The key is consumed whenever a replay or the demo is shown, even when no point can be taken or
  // the player refuses.
  if (key != kTakeOverKey || (!screen.replay && !screen.demoShown)) return false;
  const std::optional<GameRecord> at =
      TakeOverPoint(screen.replay ? &*screen.replay : nullptr, screen.demoShown ? &screen.demoCopy : nullptr);
  if (at && TakeOver(screen.player, *at, screen.flags)) {
    // Only a take over that happened closes the replay and stops the demo; on refusal both stay on
    // screen.
    screen.replay.reset();
    screen.demoShown = false;
  }
  // The assist's last-input time is restarted in every case, so the demo's wait begins again.
  screen.lastInput = core::GetTimeMs();
  return true;
}

std::string TakeOverHint(const ReplayViewer& replay) {
  if (replay.playing || !TakeOverPoint(&replay, nullptr)) return "";
  return _("Paused: T plays on from this move, as practice");
}

}  // namespace game
