// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/MoveReview.h"

#include <algorithm>
#include <cmath>

namespace game {

// The engine's top-ranked move is the best. cost keeps its default when no move is ranked, when
// the played move is the best, or when the played move is not in the ranking.
ReviewedMove ReviewMove(const VisiblePosition& position, int x, int y) {
  ReviewedMove r;
  r.x = x;
  r.y = y;
  const std::vector<EngineMove> ranked = RankMoves(position, kReviewOptions);
  if (ranked.empty()) return r;
  r.bestX = ranked.front().x;
  r.bestY = ranked.front().y;
  if (r.bestX == x && r.bestY == y) return r;
  const auto played =
      std::find_if(ranked.begin(), ranked.end(), [&](const EngineMove& m) { return m.x == x && m.y == y; });
  // The value gap, rounded and never negative. For example, 12.3 - 9.6 = 2.7, plus 0.5 and
  // floored, gives 3.
  if (played != ranked.end())
    r.cost = static_cast<int>(std::max(0.0, std::floor(ranked.front().value - played->value + 0.5)));
  return r;
}

bool ReviewSome(MoveReview& review, const std::vector<ReplayMove>& moves, const std::vector<GameRecord>& states,
                std::size_t positions) {
  // At most `positions` steps are reviewed per call, so the work can be spread over calls.
  for (std::size_t done = 0; done < positions && !ReviewDone(review, states); ++done) {
    const std::size_t step = review.nextStep++;
    // Step n's move is moves[n - 1], played on states[n - 1]. An undo uses up its step without
    // adding a review.
    const ReplayMove& m = moves[step - 1];
    if (m.undo) continue;
    ReviewedMove r = ReviewMove(SeenByPlayer(states[step - 1]), m.x, m.y);
    r.step = step;
    // Reviews are appended in rising step order, which ReviewOfStep's binary search relies on.
    review.moves.push_back(r);
  }
  return !ReviewDone(review, states);
}

bool ReviewDone(const MoveReview& review, const std::vector<GameRecord>& states) {
  // The last state has no move after it. For example, five states give steps up to 4.
  return review.nextStep >= states.size();
}

const ReviewedMove* ReviewOfStep(const MoveReview& review, std::size_t step) {
  const auto it = std::lower_bound(review.moves.begin(), review.moves.end(), step,
                                   [](const ReviewedMove& r, std::size_t s) { return r.step < s; });
  // Null for an undo step or a step not reviewed yet.
  return it != review.moves.end() && it->step == step ? &*it : nullptr;
}

std::vector<ReviewedMove> CostliestMoves(const MoveReview& review, std::size_t count) {
  std::vector<ReviewedMove> costly;
  for (const ReviewedMove& r : review.moves)
    if (r.cost > 0) costly.push_back(r);
  // A stable sort keeps earlier steps first among equal costs. Moves with zero cost are already
  // left out.
  std::stable_sort(costly.begin(), costly.end(),
                   [](const ReviewedMove& a, const ReviewedMove& b) { return a.cost > b.cost; });
  if (costly.size() > count) costly.resize(count);
  return costly;
}

}  // namespace game
