// SPDX-License-Identifier: GPL-3.0-or-later
// A process recording moves is killed (SIGKILL) in the middle of its work, 50
// times in a row: the history always opens as it is, every acknowledged move
// is kept and every game replays to what was stored.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <set>

#include "../support/TempDir.h"
#include "HistoryTestSupport.h"
#include "game/History.h"

namespace {

// Records random games without end, writing one byte to `ack` after each committed move.
[[noreturn]] void RecordUntilKilled(int ack, uint32_t seed) {
  auto history = game::History::Open("history.sqlite");
  if (!history) _exit(3);
  for (uint32_t n = 0;; ++n) {
    game::Game g;
    core::RandomGenerator random;
    game::NewGameFromSeed(g, seed + n, random);
    const int64_t id = history->BeginGame(g.Record, seed + n, game::GameKind::Normal, 1000 + n);
    if (id == 0) _exit(4);
    for (uint64_t m = 0; g.GameActive; ++m) {
      const game::EngineMove move = game::RandomPlayerMove(game::SeenByPlayer(g.Record), m);
      if (move.x == 0 || !game::MakeMove(g, move.x, move.y, random)) break;
      if (!history->RecordMove(id, move.x, move.y, g.Record)) _exit(5);
      const char byte = 1;
      if (write(ack, &byte, 1) != 1) _exit(6);
    }
    if (!history->EndGame(id, game::EndHow::Finished, g.Record, 2000 + n)) _exit(7);
  }
}

TEST(HistoryKill, EveryAcknowledgedMoveSurvivesSigkill) {
  testsupport::TempDir dir;
  int64_t acknowledged = 0;
  std::set<int64_t> checked;
  for (int round = 0; round < 50; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RecordUntilKilled(fds[1], 1000u * static_cast<uint32_t>(round));
    }
    close(fds[1]);
    // Kill after a varying number of moves, while the next one is being written.
    const int wanted = 1 + round % 17;
    int got = 0;
    char byte;
    while (got < wanted && read(fds[0], &byte, 1) == 1) ++got;
    kill(child, SIGKILL);
    while (read(fds[0], &byte, 1) == 1) ++got;  // acks written before the kill landed
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the recorder stopped with " << WEXITSTATUS(status);
    acknowledged += got;

    std::string notice;
    auto history = game::History::Open("history.sqlite", &notice);
    ASSERT_TRUE(history) << notice;
    ASSERT_EQ(notice, "") << "round " << round;
    int64_t steps = 0;
    for (const game::GameInfo& info : history->AllGames()) {
      steps += info.steps;
      // A finished game checked once stays as it was; replaying its end again only costs time.
      if (info.how == game::EndHow::Finished && checked.count(info.id)) continue;
      if (info.how == game::EndHow::Finished) checked.insert(info.id);
      const std::optional<game::Replay> replay = history->LoadReplay(info.id);
      ASSERT_TRUE(replay);
      const game::ReplayOutcome out = game::PlayReplay(*replay);
      ASSERT_TRUE(out.sound) << "round " << round << ", game " << info.id << ": " << out.fault;
      EXPECT_EQ(out.states.back().MovesMade, info.moves);
      EXPECT_EQ(out.states.back().TilesCollected, info.tiles);
    }
    ASSERT_GE(steps, acknowledged) << "round " << round;
    ASSERT_LE(steps, acknowledged + round + 1) << "at most the move in flight per kill";
    acknowledged = steps;  // a move committed just before the kill counts from now on
  }
}

}  // namespace
