// SPDX-License-Identifier: GPL-3.0-or-later
// Taking over: the board of a replay or of the demo, at the move shown,
// becomes the player's own game, a practice game.
//
// T (the key table's kTakeOver) while a replay or the demo is on the board
// takes the record shown, exactly as the rules left it there (its generator
// state too, so the arrivals are the ones that game would have had), and
// plays on from it. As New game does, the player's own game gives way only
// when the player says so: one with moves asks "Start a new game?" first, and
// a "no" leaves everything as it was. A "yes" records the old game as
// abandoned and the practice game as a new one of kind Practice, without a
// board code (it starts from a record); it is saved as any game is, and its
// end never enters the hiscores. A replay step after the game's end cannot be
// taken over (nothing is left to play).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/Board.h"
#include "game/ReplayViewer.h"
#include "game/SavedGame.h"
#include "screens/KeyTable.h"

namespace game {

inline constexpr int kTakeOverKey = screens::PlainKeyOf(screens::KeyCommand::kTakeOver);
// The line under the board while the demo plays.
inline constexpr char kDemoTakeOverLine[] = N_("Demo: T plays on from here, any other key stops it");

// The record a take over would start from: the replay's shown step while the
// game is still on there, else the demo's copy while it plays; none otherwise.
[[nodiscard]] std::optional<GameRecord> TakeOverPoint(const ReplayViewer* replay, const Game* demo);
// Makes `player` a practice game from `at` (see above). False when the
// player kept the game.
bool TakeOver(Game& player, const GameRecord& at, const SavedGameFlags& flags);
// The parts of the main screen a take over changes.
struct TakeOverScreen {
  std::optional<ReplayViewer>& replay;  // closed once taken over
  bool& demoShown;                      // the demo stops once taken over
  const Game& demoCopy;
  Game& player;  // becomes the practice game
  const SavedGameFlags& flags;
  int32_t& lastInput;  // the assist's clock of the last input: the demo waits anew
};
// The take-over key while a replay or the demo is shown: takes over (or
// asks, and keeps the game on "no"). True when the key was used that way.
bool TakeOverKey(int key, const TakeOverScreen& screen);
// The line under a replay paused at a step that can be taken over, in turn
// with the replay's own; "" at any other step, or while it plays.
[[nodiscard]] std::string TakeOverHint(const ReplayViewer& replay);

}  // namespace game
