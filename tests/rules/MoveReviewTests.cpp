// SPDX-License-Identifier: GPL-3.0-or-later
// Reviewing a game: the engine's own game costs nothing, a worse move costs
// what the engine's values say, undos are skipped, and the review is the same
// whether done all at once or a position at a time.
#include <gtest/gtest.h>

#include <vector>

#include "game/BoardCode.h"
#include "game/MoveReview.h"
#include "game/ReplayFile.h"
#include "tests/rules/BoardTestSupport.h"

namespace game {
namespace {

// A replay of a game from a seed; `pick` chooses each move from the position.
template <typename Pick>
Replay PlayedBy(uint32_t seed, int moves, Pick pick) {
  Replay replay = ReplayFromSeed(seed);
  Game g;
  g.Record = replay.start;
  g.UndoRecord = replay.start;
  g.GameActive = true;
  core::RandomGenerator random(0);
  for (int m = 0; m < moves && g.GameActive; ++m) {
    const EngineMove move = pick(SeenByPlayer(g.Record), m);
    random.SetState(g.Record.RandomState);
    if (!MakeMove(g, move.x, move.y, random)) break;
    replay.moves.push_back({move.x, move.y, false});
  }
  replay.score = g.Record.Score;
  return replay;
}

MoveReview ReviewWhole(const Replay& replay, std::size_t perCall) {
  const ReplayOutcome outcome = PlayReplay(replay);
  EXPECT_TRUE(outcome.sound) << outcome.fault;
  MoveReview review;
  while (ReviewSome(review, replay.moves, outcome.states, perCall)) {}
  EXPECT_TRUE(ReviewDone(review, outcome.states));
  return review;
}

TEST(MoveReview, TheEnginesOwnGameCostsNothing) {
  const Replay replay = PlayedBy(77, 40, [](const VisiblePosition& p, int) { return BestMove(p, kReviewOptions); });
  const MoveReview review = ReviewWhole(replay, 7);
  ASSERT_EQ(review.moves.size(), replay.moves.size());
  for (const ReviewedMove& r : review.moves) {
    EXPECT_EQ(r.cost, 0) << "step " << r.step;
    EXPECT_EQ(std::make_pair(r.bestX, r.bestY), std::make_pair(r.x, r.y)) << "step " << r.step;
  }
  EXPECT_TRUE(CostliestMoves(review).empty());
}

TEST(MoveReview, OtherMovesCostWhatTheEngineSaysAndTheSameInAnyStepping) {
  // The random player: most of its moves are not the engine's.
  const Replay replay = PlayedBy(5, 30, [](const VisiblePosition& p, int m) { return RandomPlayerMove(p, m); });
  const MoveReview whole = ReviewWhole(replay, 1000);
  EXPECT_EQ(ReviewWhole(replay, 1).moves, whole.moves);  // in steps or at once: the same review

  const ReplayOutcome outcome = PlayReplay(replay);
  int costly = 0;
  for (const ReviewedMove& r : whole.moves) {
    const std::vector<EngineMove> ranked = RankMoves(SeenByPlayer(outcome.states[r.step - 1]), kReviewOptions);
    ASSERT_FALSE(ranked.empty());
    EXPECT_EQ(std::make_pair(r.bestX, r.bestY), std::make_pair(ranked[0].x, ranked[0].y));
    EXPECT_GE(r.cost, 0);
    if (r.x == r.bestX && r.y == r.bestY) {
      EXPECT_EQ(r.cost, 0);
    }
    costly += r.cost > 0 ? 1 : 0;
  }
  EXPECT_GT(costly, 5);  // the random player rarely finds the engine's move

  // The costliest three, costliest first, each one of the reviewed moves.
  const std::vector<ReviewedMove> top = CostliestMoves(whole);
  ASSERT_EQ(top.size(), 3u);
  EXPECT_GE(top[0].cost, top[1].cost);
  EXPECT_GE(top[1].cost, top[2].cost);
  for (const ReviewedMove& r : whole.moves) EXPECT_LE(r.cost, top[0].cost);
  EXPECT_EQ(*ReviewOfStep(whole, top[0].step), top[0]);
}

TEST(MoveReview, UndosHaveNoReview) {
  Replay replay = PlayedBy(9, 4, [](const VisiblePosition& p, int) { return BestMove(p, kReviewOptions); });
  replay.moves.insert(replay.moves.begin() + 2, ReplayMove{0, 0, true});
  // The undone move is played again: the same position, the same review.
  replay.moves.insert(replay.moves.begin() + 3, replay.moves[1]);
  const MoveReview review = ReviewWhole(replay, 2);
  EXPECT_EQ(review.moves.size(), replay.moves.size() - 1);
  EXPECT_EQ(ReviewOfStep(review, 3), nullptr);
  ASSERT_NE(ReviewOfStep(review, 4), nullptr);
  EXPECT_EQ(ReviewOfStep(review, 4)->cost, 0);
  EXPECT_EQ(ReviewOfStep(review, 99), nullptr);
}

}  // namespace
}  // namespace game
