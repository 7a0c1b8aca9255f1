// SPDX-License-Identifier: GPL-3.0-or-later
// The one log of a game's steps: what is a step, a resumed game's log, and
// where a replay of the stored game parts from it.
#include <gtest/gtest.h>

#include "game/GameLog.h"
#include "tests/replay_screens/ReplaySupport.h"

namespace {

using game::GameLog;
using game::GameRecord;

// A log of a real game: the replay's steps with the states they played to.
GameLog LogOf(const game::Replay& replay) {
  // States from PlayReplay start at index 0 with the start record, so step i is fed the state at i
  // + 1.
  GameLog log;
  log.Begin(replay.start, replay.seed);
  const game::ReplayOutcome played = game::PlayReplay(replay);
  for (size_t i = 0; i < replay.moves.size(); ++i) {
    const game::ReplayMove& m = replay.moves[i];
    // Every undo in these replays is expected to change the state, so each must count as a step.
    if (m.undo)
      EXPECT_TRUE(log.Undo(played.states[i + 1]));
    else
      log.Move(m.x, m.y, played.states[i + 1]);
  }
  return log;
}

TEST(GameLog, AnUndoThatChangesNothingIsNoStep) {
  const game::Replay replay = replaytest::PlayedReplay(91, 3);
  GameLog log;
  log.Begin(replay.start, replay.seed);
  // An undo at the start changes nothing and must add no step.
  EXPECT_FALSE(log.Undo(replay.start)) << "undo before the first move";
  const game::ReplayOutcome played = game::PlayReplay(replay);
  log.Move(replay.moves[0].x, replay.moves[0].y, played.states[1]);
  EXPECT_TRUE(log.Undo(played.states[0]));
  EXPECT_FALSE(log.Undo(played.states[0])) << "a second undo in a row";
  // Two steps, a move and an undo, and three states: the start plus one per step.
  EXPECT_EQ(log.Steps().size(), 2u);
  EXPECT_EQ(log.States().size(), 3u);
  EXPECT_TRUE(game::SameRecord(log.Last(), replay.start));
  const game::Replay back = log.AsReplay();
  EXPECT_EQ(back.seed, replay.seed);
  EXPECT_TRUE(game::PlayReplay(back).sound);
}

TEST(GameLog, AResumedLogContinuesTheStoredGameOnlyWhenItReachesTheSavedRecord) {
  const game::Replay stored = replaytest::PlayedReplay(92, 6, true);
  const GameRecord saved = game::PlayReplay(stored).states.back();
  GameLog log;
  // The stored game plays to the saved record, so the log takes over its steps with no offset and
  // matches its replay everywhere.
  log.Resume(saved, stored);
  EXPECT_EQ(log.Offset(), 0u);
  EXPECT_EQ(log.Steps(), stored.moves);
  EXPECT_EQ(game::FirstDifference(log, game::PlayReplay(stored)), std::nullopt);

  // A saved record the stored game does not reach: the stored steps are only counted in Offset.
  // The log starts empty, so the first difference is at index moves.size().
  GameRecord elsewhere = saved;
  elsewhere.Score += 5;
  log.Resume(elsewhere, stored);
  EXPECT_EQ(log.Offset(), stored.moves.size()) << "the stored steps are counted, not known";
  EXPECT_TRUE(log.Steps().empty());
  EXPECT_EQ(game::FirstDifference(log, game::PlayReplay(stored)), stored.moves.size());

  // Without a stored game the log simply starts at the saved record.
  log.Resume(saved, std::nullopt);
  EXPECT_EQ(log.Offset(), 0u);
  EXPECT_TRUE(game::SameRecord(log.Start(), saved));
}

TEST(GameLog, FirstDifferenceNamesTheFirstStateThatParts) {
  const game::Replay replay = replaytest::PlayedReplay(93, 5, true);
  const GameLog log = LogOf(replay);
  const game::ReplayOutcome same = game::PlayReplay(replay);
  ASSERT_EQ(game::FirstDifference(log, same), std::nullopt);
  struct Case {
    const char* what;
    void (*change)(game::ReplayOutcome&);
    size_t step;
  };
  // Each change makes the first differing index known. Popping the last state leaves 6, so index 6
  // is missing. Pushing a copy adds a state at 7 that the log lacks.
  const Case cases[] = {
      {"a changed start", [](game::ReplayOutcome& o) { o.states[0].Score = 1; }, 0},
      {"one byte of step 3", [](game::ReplayOutcome& o) { o.states[3].Board[30] ^= 1; }, 3},
      {"the stored game ends sooner", [](game::ReplayOutcome& o) { o.states.pop_back(); }, 6},
      {"the stored game goes on", [](game::ReplayOutcome& o) { o.states.push_back(o.states.back()); }, 7},
  };
  // The step numbers in the cases assume the log holds exactly 7 states.
  ASSERT_EQ(log.States().size(), 7u);
  for (const Case& c : cases) {
    game::ReplayOutcome changed = same;
    c.change(changed);
    EXPECT_EQ(game::FirstDifference(log, changed), c.step) << c.what;
  }
}

}  // namespace
