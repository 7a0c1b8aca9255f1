// SPDX-License-Identifier: GPL-3.0-or-later
// A game reviewed move by move: for each of the player's moves, the engine's
// choice in that position and how many points the player's move is expected
// to cost against it.
//
// The engine answers on its fast path (budget 0), so a whole game reviews in
// seconds; the review still goes a few positions at a time (ReviewSome), so a
// screen can do it between frames. The engine sees only the visible position
// and seeds itself from it, so the same replay gets the same review on any
// machine, and a game the engine played on that path costs 0 on every move.
// A move's cost is the engine's value of its choice less its value of the
// player's move, in whole points, never below 0; 0 when they agree.
#pragma once

#include <cstddef>
#include <vector>

#include "game/Engine.h"
#include "game/ReplayFile.h"

namespace game {

// The engine's answers for reviews: the fast path, no salt.
inline constexpr EngineOptions kReviewOptions{0, 0};

struct ReviewedMove {
  std::size_t step = 0;      // the replay step of the move, from 1 (the position is states[step - 1])
  int x = 0, y = 0;          // the player's move
  int bestX = 0, bestY = 0;  // the engine's choice
  int cost = 0;              // points the player's move is expected to cost against it
  bool operator==(const ReviewedMove&) const = default;
};

struct MoveReview {
  std::vector<ReviewedMove> moves;  // the moves reviewed so far, in step order (undos have none)
  std::size_t nextStep = 1;         // the next step to look at
};

// The review of one move: the player's (x, y) in a position.
[[nodiscard]] ReviewedMove ReviewMove(const VisiblePosition& position, int x, int y);
// Reviews up to `positions` more steps of a replay played through the rules
// (`states` as PlayReplay gives them, `moves` the replay's moves); false when
// the review is complete.
bool ReviewSome(MoveReview& review, const std::vector<ReplayMove>& moves, const std::vector<GameRecord>& states,
                std::size_t positions);
// Whether every step has been looked at.
[[nodiscard]] bool ReviewDone(const MoveReview& review, const std::vector<GameRecord>& states);
// The review of the move of a step, or null (an undo, or not reviewed yet).
[[nodiscard]] const ReviewedMove* ReviewOfStep(const MoveReview& review, std::size_t step);
// The costliest moves so far, costliest first (earlier first on a tie), at most
// `count`, only those that cost something.
[[nodiscard]] std::vector<ReviewedMove> CostliestMoves(const MoveReview& review, std::size_t count = 3);

}  // namespace game
