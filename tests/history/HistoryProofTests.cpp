// SPDX-License-Identifier: GPL-3.0-or-later
// The history's proofs: every game replayed, a changed score or step found,
// the verdicts kept and replayed again only for what changed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "../support/TempDir.h"
#include "HistoryTestSupport.h"
#include "game/History.h"

namespace {

using game::History;
using historytest::PlayRandomGame;

constexpr int64_t kNoon = 1797508800;  // 2026-12-17 12:00 UTC

// A history of real games, some with undos, one still in play; and SQL on its file.
class HistoryProofs : public ::testing::Test {
 protected:
  void SetUp() override {
    history_ = History::Open(History::kFileName);
    ASSERT_TRUE(history_);
    // Five games. A moves value of -1 plays to the end. Undos and the greedy player vary between
    // them.
    const struct {
      uint32_t seed;
      int moves, undoEvery;
      bool greedy;
    } games[] = {{11, -1, 0, false}, {12, 30, 4, true}, {13, -1, 3, false}, {14, 50, 0, true}, {15, 12, 2, false}};
    for (const auto& g : games) {
      const historytest::PlayedGame played = PlayRandomGame(g.seed, g.moves, g.undoEvery, g.greedy);
      const int64_t id = history_->BeginGame(played.replay.start, played.replay.seed, game::GameKind::Normal, kNoon);
      for (std::size_t i = 0; i < played.replay.moves.size(); ++i) {
        const game::ReplayMove& m = played.replay.moves[i];
        // Each step is recorded with the state after it; undos go through RecordUndo.
        ASSERT_TRUE(m.undo ? history_->RecordUndo(id, played.states[i])
                           : history_->RecordMove(id, m.x, m.y, played.states[i]));
      }
      // The game from seed 15 is left unended, still in play, for the test of a game that goes on.
      if (g.seed != 15) {
        ASSERT_TRUE(history_->EndGame(id, game::EndHow::Finished, played.states.back(), kNoon + 9));
      }
      ids_.push_back(id);
    }
  }

  // Opens a separate SQLite connection to the same file to change rows behind History's back. A
  // failed statement is reported with SQLite's error message.
  void Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(History::kFileName, &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  // The ids of the games the lists mark as not verified.
  std::vector<int64_t> Unverified() {
    // 100 is more than the games any test here creates, so every game is listed.
    std::vector<int64_t> ids;
    for (const game::GameInfo& g : history_->RecentGames(100))
      if (g.unverified) ids.push_back(g.id);
    return ids;
  }

  testsupport::TempDir dir_;
  std::unique_ptr<History> history_;
  std::vector<int64_t> ids_;
};

TEST_F(HistoryProofs, RealGamesAreVerifiedOnceAndKept) {
  // The first pass replays all five games and returns how many it replayed. The second returns 0
  // because the verdicts are kept, and a reopened History finds them in the file.
  EXPECT_EQ(history_->VerifyGames(), 5);
  EXPECT_EQ(Unverified(), std::vector<int64_t>{});
  EXPECT_EQ(history_->VerifyGames(), 0);
  // Another run reads the verdicts kept in the file.
  history_ = History::Open(History::kFileName);
  EXPECT_EQ(history_->VerifyGames(), 0);
  EXPECT_EQ(Unverified(), std::vector<int64_t>{});
}

TEST_F(HistoryProofs, AGameThatGoesOnIsReplayedAgain) {
  (void)history_->VerifyGames();
  // Seed 15 replays the same game, one move further than the 12 stored. With an undo every 2 moves
  // the 13th move has no undo after it, so moves.back() is that new move.
  const historytest::PlayedGame more = PlayRandomGame(15, 13, 2);
  ASSERT_TRUE(
      history_->RecordMove(ids_[4], more.replay.moves.back().x, more.replay.moves.back().y, more.states.back()));
  // Only the game that grew is replayed again.
  EXPECT_EQ(history_->VerifyGames(), 1);
  EXPECT_EQ(Unverified(), std::vector<int64_t>{});
}

TEST_F(HistoryProofs, AChangedScoreOrStepIsNotVerified) {
  (void)history_->VerifyGames();
  const std::string id = std::to_string(ids_[1]);
  const struct {
    const char* what;
    std::string sql;
  } cases[] = {
      {"a higher score", "UPDATE games SET score = score + 100 WHERE id = " + id},
      {"a lower score", "UPDATE games SET score = score - 1 WHERE id = " + id},
      {"a step moved to another cell", "UPDATE steps SET x = 7 - x, y = 7 - y WHERE game = " + id + " AND n = 5"},
      {"a step left out", "DELETE FROM steps WHERE game = " + id + " AND n = 3"},
      {"a verdict written by hand", "UPDATE games SET score = score + 100, proof = 1 WHERE id = " + id},
  };
  for (const auto& c : cases) {
    // A fresh copy of the game for each case.
    Sql("CREATE TABLE saved_games AS SELECT * FROM games; CREATE TABLE saved_steps AS SELECT * FROM steps;");
    Sql(c.sql);
    // Reopen so the new History reads the changed rows rather than anything it held.
    history_ = History::Open(History::kFileName);
    EXPECT_EQ(history_->VerifyGames(), 1) << c.what;
    EXPECT_EQ(Unverified(), std::vector<int64_t>{ids_[1]}) << c.what;
    // The changed game must be marked as not verified when looked up alone, as well as in the
    // list.
    EXPECT_TRUE(history_->FindGame(ids_[1])->unverified) << c.what;
    // Kept for the next run too.
    history_ = History::Open(History::kFileName);
    EXPECT_EQ(history_->VerifyGames(), 0) << c.what;
    EXPECT_EQ(Unverified(), std::vector<int64_t>{ids_[1]}) << c.what;
    // Close History before the tables are rewritten under it.
    history_.reset();
    Sql("DELETE FROM games; INSERT INTO games SELECT * FROM saved_games; DELETE FROM steps; "
        "INSERT INTO steps SELECT * FROM saved_steps; DROP TABLE saved_games; DROP TABLE saved_steps;");
    history_ = History::Open(History::kFileName);
    (void)history_->VerifyGames();
    EXPECT_EQ(Unverified(), std::vector<int64_t>{}) << c.what << ": put back";
  }
}

TEST_F(HistoryProofs, AgreesWithTheReplayOfEveryGame) {
  // Games with many undos, moves repeated after them, and a move after the end.
  for (uint32_t seed = 100; seed < 116; ++seed) {
    // 150 moves with an undo every 2 to 5 moves, and the greedy player for even seeds.
    const historytest::PlayedGame played = PlayRandomGame(seed, 150, 2 + static_cast<int>(seed % 4), seed % 2 == 0);
    const int64_t id = history_->BeginGame(played.replay.start, played.replay.seed, game::GameKind::Normal, kNoon);
    for (std::size_t i = 0; i < played.replay.moves.size(); ++i) {
      const game::ReplayMove& m = played.replay.moves[i];
      ASSERT_TRUE(m.undo ? history_->RecordUndo(id, played.states[i])
                         : history_->RecordMove(id, m.x, m.y, played.states[i]));
    }
  }
  // Moves x within 1 to 6 for every 7th step of games whose id is a multiple of 3. Rows with x of
  // 0 are left alone, so only some games change.
  Sql("UPDATE steps SET x = 1 + (x + n) % 6 WHERE x > 0 AND n % 7 = 3 AND game % 3 = 0");
  (void)history_->VerifyGames();
  int unverified = 0;
  for (const game::GameInfo& g : history_->AllGames()) {
    const std::optional<game::Replay> replay = history_->LoadReplay(g.id);
    ASSERT_TRUE(replay);
    // Each game's verdict must match an independent replay, the five games from SetUp included.
    EXPECT_EQ(g.unverified, !game::PlayReplay(*replay).sound) << "game " << g.id;
    unverified += g.unverified;
  }
  // At least one change must have made a game fail to replay, or the comparison above proves
  // little.
  EXPECT_GT(unverified, 0);
}

}  // namespace
