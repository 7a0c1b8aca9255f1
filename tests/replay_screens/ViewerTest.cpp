// SPDX-License-Identifier: GPL-3.0-or-later
// The replay viewer: its keys and its pace, and a damaged replay refused.
#include <gtest/gtest.h>

#include <string>

#include "game/ReplayViewer.h"
#include "platform/Host.h"
#include "screens/KeyTable.h"
#include "tests/replay_screens/ReplaySupport.h"

namespace {

using game::ReplayViewer;
using game::ViewerResult;

ReplayViewer Opened(const game::Replay& replay, int32_t now = 1000) {
  core::ReadResult<ReplayViewer> opened = game::OpenReplayViewer(replay, now);
  EXPECT_TRUE(opened) << opened.error().Describe();
  return opened ? *opened : ReplayViewer{};
}

TEST(ReplayViewer, ShowsEachStateTheRulesReachedAndTheStoredScoreLast) {
  const game::Replay replay = replaytest::PlayedReplay(77, 8, true);
  ReplayViewer v = Opened(replay);
  ASSERT_EQ(v.Steps(), replay.moves.size());
  EXPECT_EQ(v.shown.Record.MovesMade, 0);
  EXPECT_FALSE(v.shown.GameActive) << "nothing can be moved on a replay";
  int32_t now = 1000;
  while (!v.AtEnd()) {
    now += game::kReplayStepMs;
    ASSERT_EQ(game::ViewerIdle(v, now), ViewerResult::kChanged);
  }
  EXPECT_EQ(v.shown.Record.Score, replay.score);
  EXPECT_EQ(game::ViewerIdle(v, now + 10000), ViewerResult::kChanged) << "the end stops the play";
  EXPECT_FALSE(v.playing);
  EXPECT_EQ(game::ViewerIdle(v, now + 20000), ViewerResult::kNothing);
}

TEST(ReplayViewer, KeysStepPauseAndSetTheSpeed) {
  const game::Replay replay = replaytest::PlayedReplay(5, 4);
  struct Case {
    const char* what;
    int key;
    size_t step;  // shown after the key
    bool playing;
    int speed;
    ViewerResult result;
  };
  // Run in order on one viewer, starting at step 0, playing at 1x.
  const Case cases[] = {
      {"Left at the start stays", platform::kVkLeft, 0, false, 1, ViewerResult::kChanged},
      {"Right steps and keeps paused", platform::kVkRight, 1, false, 1, ViewerResult::kChanged},
      {"Right again", platform::kVkRight, 2, false, 1, ViewerResult::kChanged},
      {"Left steps back", platform::kVkLeft, 1, false, 1, ViewerResult::kChanged},
      {"Space plays", platform::kVkSpace, 1, true, 1, ViewerResult::kChanged},
      {"S doubles", game::kReplaySpeedKey, 1, true, 2, ViewerResult::kChanged},
      {"S doubles again", game::kReplaySpeedKey, 1, true, 4, ViewerResult::kChanged},
      {"S wraps to 1x", game::kReplaySpeedKey, 1, true, 1, ViewerResult::kChanged},
      {"4 sets 4x", '4', 1, true, 4, ViewerResult::kChanged},
      {"a key of the game does nothing", 'H', 1, true, 4, ViewerResult::kNothing},
      {"Space pauses", platform::kVkSpace, 1, false, 4, ViewerResult::kChanged},
      {"Escape closes", platform::kVkEscape, 1, false, 4, ViewerResult::kClosed},
  };
  ReplayViewer v = Opened(replay);
  for (const Case& c : cases) {
    EXPECT_EQ(game::ViewerKey(v, c.key, 2000), c.result) << c.what;
    EXPECT_EQ(v.shownStep, c.step) << c.what;
    EXPECT_EQ(v.playing, c.playing) << c.what;
    EXPECT_EQ(v.speed, c.speed) << c.what;
  }
  EXPECT_EQ(v.shown.Record.MovesMade, 1);
}

// The keys overlay lists the replay's keys from the key table: every key the
// viewer answers is a Replay row of the viewer's, and every such row is
// answered (taking the board over is the main screen's, before the viewer).
TEST(ReplayViewer, AnswersExactlyTheKeysTheOverlayLists) {
  const game::Replay replay = replaytest::PlayedReplay(9, 6);
  for (int vk = 1; vk < 256; ++vk) {
    bool listed = false;
    for (const screens::KeyBinding& b : screens::kKeyTable)
      listed |= b.group == screens::KeyGroup::kReplay && b.command == screens::KeyCommand::kInReplay && b.key == vk &&
                b.mods == 0;
    ReplayViewer v = Opened(replay);
    EXPECT_EQ(game::ViewerKey(v, vk, 2000) != ViewerResult::kNothing, listed) << "virtual key " << vk;
  }
}

TEST(ReplayViewer, APlayingReplayStepsAtItsSpeed) {
  ReplayViewer v = Opened(replaytest::PlayedReplay(9, 6), 0);
  ASSERT_GE(v.Steps(), 3u);
  EXPECT_EQ(game::ViewerIdle(v, game::kReplayStepMs - 1), ViewerResult::kNothing);
  EXPECT_EQ(game::ViewerIdle(v, game::kReplayStepMs), ViewerResult::kChanged);
  game::ViewerKey(v, '4', game::kReplayStepMs);
  EXPECT_EQ(game::ViewerIdle(v, game::kReplayStepMs + game::kReplayStepMs / 4 - 1), ViewerResult::kNothing);
  EXPECT_EQ(game::ViewerIdle(v, game::kReplayStepMs + game::kReplayStepMs / 4), ViewerResult::kChanged);
  EXPECT_EQ(v.shownStep, 2u);
  EXPECT_EQ(game::ViewerLine(v), "Replay " + v.title.substr(7) + "  2/" + std::to_string(v.Steps()) + "  moves 2  4x");
}

TEST(ReplayViewer, AReplayThatDoesNotReachItsScoreIsNotOpened) {
  struct Case {
    const char* what;
    void (*spoil)(game::Replay&);
    const char* says;
  };
  const Case cases[] = {
      {"score off by one", [](game::Replay& r) { r.score += 1; }, "not the stored"},
      {"a move on an empty cell",
       [](game::Replay& r) {
         for (int x = 1; x <= 6; ++x)
           for (int y = 1; y <= 6; ++y)
             if (game::CellAt(r.start, x, y) == 0) {
               r.moves.insert(r.moves.begin(), {x, y, false});
               return;
             }
       },
       "move 1 ("},
      {"a move outside the field",
       [](game::Replay& r) {
         r.moves.push_back({7, 2, false});
       },
       "1 to 6"},
  };
  for (const Case& c : cases) {
    game::Replay replay = replaytest::PlayedReplay(31, 5);
    c.spoil(replay);
    const core::ReadResult<ReplayViewer> opened = game::OpenReplayViewer(replay, 0);
    ASSERT_FALSE(opened) << c.what;
    const std::string why = opened.error().Describe();
    EXPECT_EQ(why, opened.error().reason) << c.what << ": a stored game names no file";
    EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
  }
}

// The review comes in tick by tick; paused, the line shows it, and C walks the
// costliest moves (the position before each).
TEST(ReplayViewer, ReviewsWhileShownAndJumpsToTheCostliestMoves) {
  const game::Replay replay = replaytest::PlayedReplay(9, 12);
  ReplayViewer v = Opened(replay, 0);
  game::ViewerKey(v, platform::kVkSpace, 0);  // pause at the start
  ASSERT_FALSE(v.playing);
  EXPECT_EQ(game::ViewerLine(v), "0/" + std::to_string(v.Steps()) + "  paused, reviewing");
  // Paused, every tick that reviews changes the line; nothing moves on. The
  // viewer wants its ticks until the review is done, so the loop does not rest.
  std::size_t ticks = 0;
  EXPECT_TRUE(game::ViewerBusy(v));
  while (game::ViewerIdle(v, 10) == ViewerResult::kChanged) ++ticks;
  EXPECT_FALSE(game::ViewerBusy(v)) << "paused with its review done: nothing to do";
  EXPECT_EQ(ticks, v.Steps());
  EXPECT_EQ(v.shownStep, 0u);

  const game::ReviewedMove* first = game::ReviewOfStep(v.review, 1);
  ASSERT_NE(first, nullptr);
  const std::string move = std::to_string(first->x) + "," + std::to_string(first->y);
  EXPECT_EQ(game::ViewerLine(v),
            "0/" + std::to_string(v.Steps()) + "  " +
                (first->cost == 0 ? "next " + move + ": the engine's choice"
                                  : "next " + move + " costs " + std::to_string(first->cost) + " points: engine " +
                                        std::to_string(first->bestX) + "," + std::to_string(first->bestY)));

  const std::vector<game::ReviewedMove> costly = game::CostliestMoves(v.review);
  ASSERT_FALSE(costly.empty());  // taking the first tile that moves is rarely the engine's choice
  for (std::size_t round = 0; round < 2 * costly.size(); ++round) {
    EXPECT_EQ(game::ViewerKey(v, game::kReplayCostlyKey, 20), ViewerResult::kChanged);
    EXPECT_EQ(v.shownStep, costly[round % costly.size()].step - 1) << round;
  }
  // The end lists the costliest steps.
  while (!v.AtEnd()) game::ViewerKey(v, platform::kVkRight, 30);
  std::string steps;
  for (const game::ReviewedMove& r : costly) steps += (steps.empty() ? "" : ", ") + std::to_string(r.step);
  const std::string counter = std::to_string(v.Steps()) + "/" + std::to_string(v.Steps());
  EXPECT_EQ(game::ViewerLine(v), counter + "  costliest: " + steps + " (C)  end: Esc");
}

}  // namespace
