// SPDX-License-Identifier: GPL-3.0-or-later
// The history database: recording, resuming, statistics, old and damaged files.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>

#include "../support/TempDir.h"
#include "HistoryTestSupport.h"
#include "game/BoardCode.h"
#include "game/History.h"
#include "game/HistoryGenerator.h"

namespace {

using game::History;
using historytest::PlayRandomGame;
using historytest::SameRecord;

constexpr int64_t kNoon = 1797508800;  // 2026-12-17 12:00 UTC

// Opens or creates the history at path and expects neither a notice nor a null result, meaning the
// file was neither set aside nor opened read-only. EXPECT is used, not ASSERT, so a null pointer
// is still returned and callers ASSERT on it themselves.
std::unique_ptr<History> OpenFresh(const std::string& path = History::kFileName) {
  std::string notice;
  auto history = History::Open(path, &notice);
  EXPECT_TRUE(history) << notice;
  EXPECT_EQ(notice, "");
  return history;
}

// Records a played game step by step, as the game does.
int64_t RecordGame(History& history, const historytest::PlayedGame& played, game::EndHow how, int64_t when) {
  // BeginGame returns the new row's id, and 0 means it failed. played.states[i] is the record
  // reached after step i, so each recording call is given the state that its own step produced.
  const int64_t id = history.BeginGame(played.replay.start, played.replay.seed, game::GameKind::Normal, when);
  EXPECT_NE(id, 0) << history.Problem();
  for (std::size_t i = 0; i < played.replay.moves.size(); ++i) {
    const game::ReplayMove& m = played.replay.moves[i];
    // Undo steps go through RecordUndo with the record after the undo; the x and y of an undo step
    // are not passed on.
    EXPECT_TRUE(m.undo ? history.RecordUndo(id, played.states[i]) : history.RecordMove(id, m.x, m.y, played.states[i]))
        << history.Problem();
  }
  // Playing leaves the row open, with no EndGame. Otherwise the game ends 100 seconds after it
  // began, which the callers check as endTime.
  if (how != game::EndHow::Playing) {
    EXPECT_TRUE(history.EndGame(id, how, played.states.back(), when + 100)) << history.Problem();
  }
  return id;
}

// A record with just these counters, for the statistics.
game::GameRecord Counters(int32_t score, int32_t moves, int32_t tiles) {
  // Value-initialised, so every field other than the three counters is zero.
  game::GameRecord r{};
  r.Score = score;
  r.MovesMade = moves;
  r.TilesCollected = tiles;
  return r;
}

int64_t AddScored(History& h, int32_t score, int32_t moves, game::GameKind kind = game::GameKind::Normal,
                  int date = 0) {
  // Each game starts from an all-zero record with seed 1. Its single recorded move carries the
  // final counters, with tiles set to three times the moves, which is where the tile totals of the
  // statistics come from.
  const int64_t id = h.BeginGame(Counters(0, 0, 0), 1u, kind, kNoon, date);
  EXPECT_TRUE(h.RecordMove(id, 1, 1, Counters(score, moves, moves * 3)));
  // Ending the game as Finished is what lets it count in the statistics; a game left Playing would
  // not.
  EXPECT_TRUE(h.EndGame(id, game::EndHow::Finished, Counters(score, moves, moves * 3), kNoon + 1));
  return id;
}

TEST(History, KeepsEveryMoveOfAGameAcrossReopening) {
  testsupport::TempDir dir;
  // Seed 11, 30 steps and an undo every fourth move. The undos are why the assists below include
  // Undo as well as the Hint marked by hand.
  const historytest::PlayedGame played = PlayRandomGame(11, 30, 4);
  int64_t id = 0;
  {
    auto history = OpenFresh();
    ASSERT_TRUE(history);
    id = RecordGame(*history, played, game::EndHow::Finished, kNoon);
    EXPECT_TRUE(history->MarkAssisted(id, game::Assist::Hint));
  }
  auto history = OpenFresh();
  ASSERT_TRUE(history);
  const std::optional<game::GameInfo> info = history->FindGame(id);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->how, game::EndHow::Finished);
  EXPECT_EQ(info->seed, 11u);
  EXPECT_EQ(info->score, played.replay.score);
  // steps counts every stored step, undos included, while moves is the MovesMade of the last
  // record.
  EXPECT_EQ(info->steps, static_cast<int32_t>(played.replay.moves.size()));
  EXPECT_EQ(info->moves, played.states.back().MovesMade);
  EXPECT_EQ(info->startTime, kNoon);
  EXPECT_EQ(info->endTime, kNoon + 100);
  EXPECT_EQ(info->assists, unsigned(game::Assist::Hint) | unsigned(game::Assist::Undo));

  const std::optional<game::Replay> replay = history->LoadReplay(id);
  ASSERT_TRUE(replay);
  EXPECT_EQ(replay->moves, played.replay.moves);
  // PlayReplay runs the steps through the rules; sound means every step was legal and the stored
  // score was reached.
  const game::ReplayOutcome out = game::PlayReplay(*replay);
  EXPECT_TRUE(out.sound) << out.fault;
  // An id that does not exist gives an empty optional, not a default game.
  EXPECT_FALSE(history->LoadReplay(id + 1));
  EXPECT_FALSE(history->FindGame(id + 1));
}

TEST(History, AResumedGameContinuesItsOwnRow) {
  testsupport::TempDir dir;
  // The greedy player's game is long enough to be left after 15 moves and go on.
  const historytest::PlayedGame played = PlayRandomGame(12, 40, 0, true);
  // The greedy player (the true argument) must last all 40 moves without the game ending, or the
  // second half could not be recorded.
  ASSERT_EQ(played.states.size(), 40u);
  // The first 15 steps stand for the part played before the player left.
  historytest::PlayedGame firstPart = played;
  firstPart.replay.moves.resize(15);
  firstPart.states.resize(15);
  int64_t id = 0;
  {
    auto history = OpenFresh();
    id = RecordGame(*history, firstPart, game::EndHow::Left, kNoon);
    // Another game, finished, with the same kind of start: never taken for the left one.
    RecordGame(*history, PlayRandomGame(13, 10), game::EndHow::Finished, kNoon + 200);
  }
  auto history = OpenFresh();
  // states[13] is a record of the same game one step short of where it was left. The lookup
  // matches the exact last record, so this must find nothing.
  EXPECT_FALSE(history->ResumableGame(played.states[13]));  // not the saved game
  const std::optional<int64_t> resumed = history->ResumableGame(firstPart.states.back());
  ASSERT_EQ(resumed, id);
  ASSERT_TRUE(history->ResumeGame(id));
  // The rest of the game, from step 15 on, is appended to the same row.
  for (std::size_t i = 15; i < played.replay.moves.size(); ++i) {
    ASSERT_TRUE(history->RecordMove(id, played.replay.moves[i].x, played.replay.moves[i].y, played.states[i]));
  }
  ASSERT_TRUE(history->EndGame(id, game::EndHow::Finished, played.states.back(), kNoon + 900));
  EXPECT_FALSE(history->ResumableGame(played.states.back()));  // a finished game is not resumed
  const std::optional<game::GameInfo> info = history->FindGame(id);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->resumes, 1);
  EXPECT_EQ(info->how, game::EndHow::Finished);
  // Still two rows: resuming continued the old game and did not start a new one.
  EXPECT_EQ(history->AllGames().size(), 2u);
  const game::ReplayOutcome out = game::PlayReplay(*history->LoadReplay(id));
  EXPECT_TRUE(out.sound) << out.fault;
  // One state for the start plus one for each step, across both sittings.
  EXPECT_EQ(out.states.size(), played.replay.moves.size() + 1);
}

TEST(History, OpenGamesLeftByACrashBecomeLeft) {
  testsupport::TempDir dir;
  auto history = OpenFresh();
  // AddScored ends the game; ResumeGame opens it again, which leaves it open as it would be after
  // a crash.
  const int64_t crashed = AddScored(*history, 5, 1);
  ASSERT_TRUE(history->ResumeGame(crashed));  // open again
  // nullopt gives a game without a seed, and the last check confirms that none is stored.
  const int64_t current = history->BeginGame(Counters(0, 0, 0), std::nullopt, game::GameKind::Normal, kNoon);
  // Every open game except current is closed as Left at the given time.
  ASSERT_TRUE(history->CloseOpenGames(kNoon + 5, current));
  EXPECT_EQ(history->FindGame(crashed)->how, game::EndHow::Left);
  EXPECT_EQ(history->FindGame(current)->how, game::EndHow::Playing);
  EXPECT_FALSE(history->FindGame(current)->seed);
}

TEST(History, Statistics) {
  testsupport::TempDir dir;
  auto history = OpenFresh();
  // Scores in the order played; the game without a move does not count.
  const int32_t scores[] = {40, 10, 90, 0, 30, 90, 20, 60, 70, 80, 50, 15, 95};
  std::vector<int64_t> ids;
  // Moves run from 10 to 22, so the longest game is 22 moves and the tiles are 3 times their sum,
  // 3 × 208 = 624.
  for (std::size_t i = 0; i < std::size(scores); ++i) ids.push_back(AddScored(*history, scores[i], 10 + int(i)));
  (void)history->BeginGame(Counters(0, 0, 0), 2u, game::GameKind::Normal, kNoon);

  // The thirteen scores add to 650, and sorted they are 0 10 15 20 30 40 50 60 70 80 90 90 95, so
  // the seventh, the median, is 50.
  const game::HistorySummary sum = history->Summary();
  EXPECT_EQ(sum.gamesPlayed, 13);
  EXPECT_EQ(sum.best, 95);
  EXPECT_NEAR(sum.mean, 650.0 / 13, 1e-9);
  EXPECT_EQ(sum.median, 50);
  EXPECT_EQ(sum.longestGame, 22);
  EXPECT_EQ(sum.tilesCollected, 3 * (10 * 13 + 78));
  // The table fills with the first ten scoring games (0 never enters); then 50 and 95 beat its lowest, 15 does not.
  EXPECT_EQ(sum.hiscoreEntries, 12);

  // The last five games in the order played, oldest first. runningBest is the best score of all
  // games up to that one, so it stays 90 until the 95.
  const std::vector<game::ScorePoint> last = history->LastScores(5);
  ASSERT_EQ(last.size(), 5u);
  const int32_t lastScores[] = {70, 80, 50, 15, 95};
  const int32_t runningBest[] = {90, 90, 90, 90, 95};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(last[i].score, lastScores[i]);
    EXPECT_EQ(last[i].runningBest, runningBest[i]);
    EXPECT_EQ(last[i].id, ids[8 + i]);
  }
  // Asking for more than exist gives all thirteen.
  EXPECT_EQ(history->LastScores(50).size(), 13u);

  // Width 10 puts 0 alone in the first bin, 10 and 15 in the second, one score in each bin after
  // that, and 90, 90 and 95 in the last.
  const game::ScoreHistogram h = history->Histogram(10);
  EXPECT_EQ(h.binWidth, 10);
  const std::vector<int64_t> counts = {1, 2, 1, 1, 1, 1, 1, 1, 1, 3};  // 90, 90, 95 share the last bin
  EXPECT_EQ(h.counts, counts);
  EXPECT_EQ(history->Histogram(4).binWidth, 50);  // 95 / 4 rounds up to a width that reads well

  // Sorted by score, highest first; equal scores keep the order they were played.
  const std::vector<game::GameInfo> best = history->BestGames(3);
  ASSERT_EQ(best.size(), 3u);
  EXPECT_EQ(best[0].score, 95);
  EXPECT_EQ(best[1].id, ids[2]);  // of two 90s the earlier first
  EXPECT_EQ(best[2].id, ids[5]);
  // Newest first.
  const std::vector<game::GameInfo> recent = history->RecentGames(2);
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0].id, ids[12]);
  EXPECT_EQ(recent[1].id, ids[11]);
}

// Only games that are over count: the game in play (and a game left to be
// taken up again) still grows, and is shown apart.
TEST(History, TheGameInPlayIsKeptOutOfTheStatistics) {
  testsupport::TempDir dir;
  auto history = OpenFresh();
  // This game is never ended; it stays Playing for most of the test.
  const int64_t playing = history->BeginGame(Counters(0, 0, 0), 3u, game::GameKind::Normal, kNoon);
  ASSERT_TRUE(history->RecordMove(playing, 2, 2, Counters(0, 1, 0)));
  // The very first look: no game played yet, one in play.
  EXPECT_EQ(history->Summary().gamesPlayed, 0);
  EXPECT_TRUE(history->LastScores(50).empty());
  // Even with nothing counted, the histogram has the requested number of bins, all zero.
  EXPECT_EQ(history->Histogram(4).counts, std::vector<int64_t>(4, 0));
  ASSERT_TRUE(history->GameInPlay());
  EXPECT_EQ(history->GameInPlay()->id, playing);
  EXPECT_EQ(history->GameInPlay()->moves, 1);
  EXPECT_EQ(history->RecentGames(10).size(), 1u) << "the lists still show it";

  struct Ended {
    game::EndHow how;
    int32_t score;
    bool counted;
  };
  // Each case has 5 moves and 9 tiles. Only the two counted games add up: mean (40 + 20) / 2 = 30
  // and tiles 9 + 9 = 18.
  const Ended ended[] = {
      {game::EndHow::Finished, 40, true},
      {game::EndHow::Abandoned, 20, true},
      {game::EndHow::Left, 0, false},  // may still be taken up again
  };
  for (const Ended& e : ended) {
    const int64_t id = history->BeginGame(Counters(0, 0, 0), 4u, game::GameKind::Normal, kNoon);
    ASSERT_TRUE(history->RecordMove(id, 1, 1, Counters(e.score, 5, 9)));
    ASSERT_TRUE(history->EndGame(id, e.how, Counters(e.score, 5, 9), kNoon + 1));
  }
  // A move made after the other games ended still updates the game in play, and GameInPlay reports
  // its new score.
  ASSERT_TRUE(history->RecordMove(playing, 3, 3, Counters(7, 2, 2)));
  const game::HistorySummary sum = history->Summary();
  EXPECT_EQ(sum.gamesPlayed, 2);
  EXPECT_NEAR(sum.mean, 30.0, 1e-9);
  EXPECT_EQ(sum.tilesCollected, 18);
  EXPECT_EQ(history->LastScores(50).size(), 2u);
  EXPECT_EQ(history->GameInPlay()->id, playing);
  EXPECT_EQ(history->GameInPlay()->score, 7);
  // Once it ends, it counts and nothing is in play.
  ASSERT_TRUE(history->EndGame(playing, game::EndHow::Finished, Counters(7, 2, 2), kNoon + 9));
  // The two counted games from before plus this one.
  EXPECT_EQ(history->Summary().gamesPlayed, 3);
  EXPECT_FALSE(history->GameInPlay());
}

TEST(History, StatisticsOfAnEmptyHistory) {
  testsupport::TempDir dir;
  auto history = OpenFresh();
  EXPECT_EQ(history->Summary().gamesPlayed, 0);
  EXPECT_TRUE(history->LastScores(50).empty());
  EXPECT_EQ(history->Histogram(8).counts, std::vector<int64_t>(8, 0));
  EXPECT_TRUE(history->RecentGames(10).empty());
  // With no daily games at all there is no best for the day, no days played and no streak.
  const game::DailyStats daily = history->Daily(20261217);
  EXPECT_FALSE(daily.todayBest);
  EXPECT_EQ(daily.daysPlayed, 0);
  EXPECT_EQ(daily.streak, 0);
  // Reading an empty history must not leave a problem behind.
  EXPECT_EQ(history->Problem(), "");
}

TEST(History, DailyGamesAreKeptApart) {
  testsupport::TempDir dir;
  auto history = OpenFresh();
  // Each daily game goes through AddScored with the Daily kind and its date, so it is ended and
  // counted.
  const auto daily = [&](int date, int32_t score) { AddScored(*history, score, 3, game::GameKind::Daily, date); };
  daily(20261130, 10);
  daily(20261201, 20);  // 1 .. 2 December, then a gap
  daily(20261215, 30);
  daily(20261216, 40);
  daily(20261216, 45);
  // A normal game, and far better than any daily score. It must not show up in todayBest or
  // daysPlayed.
  AddScored(*history, 500, 3);  // not a daily game
  struct Case {
    int today;
    std::optional<int32_t> best;
    int streak;
  };
  // Cases in order: a day with two games gives the higher score and a two-day streak. The next
  // day, before any game, keeps the streak of the days just before it. A day after a skipped day
  // has no streak. The earlier pair of days gives its own best and a streak of 2.
  for (const Case& c : {Case{20261216, 45, 2}, Case{20261217, std::nullopt, 2}, Case{20261218, std::nullopt, 0},
                        Case{20261201, 20, 2}}) {
    const game::DailyStats d = history->Daily(c.today);
    EXPECT_EQ(d.todayBest, c.best) << c.today;
    EXPECT_EQ(d.streak, c.streak) << c.today;
    // daysPlayed counts distinct dates over the whole history: five daily games on four dates,
    // whatever day is asked about.
    EXPECT_EQ(d.daysPlayed, 4) << c.today;
  }
  // A game on the day after the last pair extends that streak to three days, and its 5 becomes
  // that day's best.
  daily(20261217, 5);
  EXPECT_EQ(history->Daily(20261217).streak, 3);
  EXPECT_EQ(history->Daily(20261217).todayBest, 5);
}

// The first schema: no resume count. Opening it brings it forward and keeps its games.
TEST(History, MigratesAnOlderVersion) {
  testsupport::TempDir dir;
  // The old file is built directly with sqlite, with a games table that has no resumes column, and
  // user_version set to 1.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open("history.sqlite", &db), SQLITE_OK);
  const game::GameRecord start = game::ReplayFromSeed(8).start;
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TABLE games(id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, daily_date INTEGER NOT "
                         "NULL DEFAULT 0, seed INTEGER, start_record BLOB NOT NULL, last_record BLOB NOT NULL, "
                         "start_time INTEGER NOT NULL, end_time INTEGER NOT NULL DEFAULT 0, end_how INTEGER NOT NULL "
                         "DEFAULT 0, assists INTEGER NOT NULL DEFAULT 0, score INTEGER NOT NULL DEFAULT 0, moves "
                         "INTEGER NOT NULL DEFAULT 0, tiles INTEGER NOT NULL DEFAULT 0, steps INTEGER NOT NULL DEFAULT "
                         "0); CREATE TABLE steps(game INTEGER NOT NULL, n INTEGER NOT NULL, x INTEGER NOT NULL, y "
                         "INTEGER NOT NULL, PRIMARY KEY(game, n)) WITHOUT ROWID; CREATE INDEX games_by_score ON "
                         "games(score); PRAGMA user_version = 1;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  // One game whose start and last records are the same blob bound to ?1, so the last record is
  // also the start.
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "INSERT INTO games(kind, seed, start_record, last_record, start_time, end_how) "
                               "VALUES(0, 8, ?1, ?1, 100, 2)",
                               -1, &stmt, nullptr),
            SQLITE_OK);
  // SQLITE_STATIC is enough because start outlives the statement's step.
  sqlite3_bind_blob(stmt, 1, &start, sizeof start, SQLITE_STATIC);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
  sqlite3_finalize(stmt);
  sqlite3_close(db);

  // Open must bring the file up to the current schema without setting it aside, which OpenFresh
  // checks by expecting no notice.
  auto history = OpenFresh();
  ASSERT_TRUE(history);
  const std::vector<game::GameInfo> games = history->AllGames();
  ASSERT_EQ(games.size(), 1u);
  EXPECT_EQ(games[0].resumes, 0);
  EXPECT_EQ(games[0].seed, 8u);
  // The migrated row can be looked up by its last record, and resumed, which needs the resumes
  // column.
  EXPECT_EQ(history->ResumableGame(start), games[0].id);
  EXPECT_TRUE(history->ResumeGame(games[0].id));
  EXPECT_EQ(history->FindGame(games[0].id)->resumes, 1);
  // Closing the history first lets the raw connection read the version Open wrote.
  history.reset();
  ASSERT_EQ(sqlite3_open("history.sqlite", &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), History::kSchemaVersion);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

// Reads the whole file as raw bytes, so a file set aside can be compared with what was there
// before.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each file that cannot be used is set aside untouched and a fresh history begins.
TEST(History, SetsAsideWhatItCannotUse) {
  struct Case {
    const char* name;
    std::function<void(testsupport::TempDir&)> make;
    std::string reason;
  };
  // Fills a file through GenerateHistory, so the truncated and newer-version cases start from a
  // real history.
  const auto fullHistory = [](testsupport::TempDir&) {
    auto h = OpenFresh();
    ASSERT_TRUE(game::GenerateHistory(*h, 300, 1, kNoon, 30));
  };
  const Case cases[] = {
      {"random bytes",
       [](testsupport::TempDir& d) {
         // 8192 bytes from a generator with a fixed seed, so the file is the same on every run.
         std::string bytes(8192, '\0');
         core::RandomGenerator r(5);
         for (char& c : bytes) c = static_cast<char>(r.Next(256));
         d.Write("history.sqlite", bytes);
       },
       "not a database"},
      {"truncated",
       [&](testsupport::TempDir& d) {
         fullHistory(d);
         // Keeps only the first half of the file.
         std::filesystem::resize_file(d.Path() / "history.sqlite",
                                      std::filesystem::file_size(d.Path() / "history.sqlite") / 2);
       },
       "damaged"},
      {"a directory", [](testsupport::TempDir& d) { std::filesystem::create_directory(d.Path() / "history.sqlite"); },
       "not a file"},
      {"newer version",
       [&](testsupport::TempDir& d) {
         // Fills the file first, then sets user_version above any version this code knows, which
         // the notice must quote.
         fullHistory(d);
         sqlite3* db = nullptr;
         sqlite3_open("history.sqlite", &db);
         sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "newer version of the game (history version 99)"},
      {"another database",
       [](testsupport::TempDir&) {
         // A valid sqlite file with only an unrelated table.
         sqlite3* db = nullptr;
         sqlite3_open("history.sqlite", &db);
         sqlite3_exec(db, "CREATE TABLE notes(t TEXT)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
       },
       "not a history of this game"},
  };
  for (const Case& c : cases) {
    // Each case gets its own directory, so the first set-aside name is always the one expected.
    testsupport::TempDir dir;
    c.make(dir);
    const bool wasDirectory = std::filesystem::is_directory(dir.Path() / "history.sqlite");
    // A directory has no bytes to compare, so only its kind is checked afterwards.
    const std::string before = wasDirectory ? "" : ReadAll(dir.Path() / "history.sqlite");
    std::string notice;
    auto history = History::Open("history.sqlite", &notice);
    ASSERT_TRUE(history) << c.name << ": " << notice;
    // The notice must name both the new place of the old file and the case's reason.
    EXPECT_NE(notice.find("set aside as history.sqlite.set-aside-1"), std::string::npos) << c.name << ": " << notice;
    EXPECT_NE(notice.find(c.reason), std::string::npos) << c.name << ": " << notice;
    // The history that replaces it starts empty.
    EXPECT_EQ(history->AllGames().size(), 0u) << c.name;
    const auto aside = dir.Path() / "history.sqlite.set-aside-1";
    EXPECT_EQ(std::filesystem::is_directory(aside), wasDirectory) << c.name;
    if (!wasDirectory) {
      // The file set aside must hold exactly the bytes it had before Open.
      EXPECT_TRUE(ReadAll(aside) == before) << c.name << ": the set-aside file changed";
    }
    // The fresh history works, and a second damage takes the next name.
    EXPECT_NE(history->BeginGame(Counters(0, 0, 0), 1u, game::GameKind::Normal, kNoon), 0) << c.name;
  }
}

// A history another program holds locked is set aside too: the game never waits on it.
TEST(History, SetsAsideAHistoryLockedByAnotherProgram) {
  testsupport::TempDir dir;
  {
    auto history = OpenFresh();
    AddScored(*history, 10, 2);
  }
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open("history.sqlite", &other), SQLITE_OK);
  // EXCLUSIVE locking mode together with BEGIN EXCLUSIVE keeps the file locked until COMMIT, so
  // Open cannot use it.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::string notice;
  auto history = History::Open("history.sqlite", &notice);
  ASSERT_TRUE(history) << notice;
  EXPECT_NE(notice.find("set aside as history.sqlite.set-aside-1"), std::string::npos) << notice;
  EXPECT_NE(notice.find("locked"), std::string::npos) << notice;
  // The fresh history that replaced it takes writes.
  EXPECT_NE(history->BeginGame(Counters(0, 0, 0), 1u, game::GameKind::Normal, kNoon), 0) << history->Problem();
  // Releasing the lock lets the file set aside be opened below.
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The old games are still in the file set aside.
  auto aside = History::OpenExisting("history.sqlite.set-aside-1");
  ASSERT_TRUE(aside);
  EXPECT_EQ(aside->AllGames().size(), 1u);
}

TEST(History, NoHistoryWhereNoneCanBeMade) {
  testsupport::TempDir dir;
  std::string notice;
  // The folder does not exist, so no file can be created: Open returns null and the notice says no
  // history is kept.
  EXPECT_FALSE(History::Open("missing-folder/history.sqlite", &notice));
  EXPECT_NE(notice.find("No history is kept"), std::string::npos) << notice;
}

// A full disk: recording fails with a reason and play goes on; what was written stays.
TEST(History, AFullDiskIsReportedAndKeepsWhatWasWritten) {
  testsupport::TempDir dir;
  // A move count of -1, so the seeded game is played out; the same argument at the ended-game
  // cases in the replay tests gives a game that ended.
  const historytest::PlayedGame played = PlayRandomGame(21, -1);
  int64_t id = 0;
  {
    auto history = OpenFresh();
    id = history->BeginGame(played.replay.start, 21u, game::GameKind::Normal, kNoon);
  }
  // fork confines the file-size limit to the child; the parent reads the result afterwards without
  // a limit.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Files may grow only a little: writes past that fail as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    const auto size = std::filesystem::file_size("history.sqlite");
    // Soft and hard limits are both set to the current size plus 64 KiB, so the growing steps must
    // eventually fail.
    const rlimit limit{static_cast<rlim_t>(size + 65536), static_cast<rlim_t>(size + 65536)};
    setrlimit(RLIMIT_FSIZE, &limit);
    auto history = History::Open("history.sqlite");
    // Exit codes 10 to 13 mark distinct failures; 20 plus the count kept marks a sound run.
    if (!history) _exit(10);
    std::size_t kept = 0;
    bool failed = false;
    for (std::size_t i = 0; i < played.replay.moves.size(); ++i) {
      const bool ok = history->RecordMove(id, played.replay.moves[i].x, played.replay.moves[i].y, played.states[i]);
      if (ok && failed) _exit(11);  // no move after a failed one may be kept: the steps would not replay
      // A failed write must leave a reason in Problem.
      if (!ok && history->Problem().empty()) _exit(12);
      if (!ok) failed = true;
      if (ok) ++kept;
    }
    // kept is capped at 200 so that 20 + kept stays within an exit status of at most 255. If no
    // write ever failed, exit 13 makes the parent fail.
    _exit(failed ? static_cast<int>(std::min<std::size_t>(kept, 200)) + 20 : 13);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // 20 or more means the child saw a failure and obeyed the rules above.
  ASSERT_GE(WEXITSTATUS(status), 20) << "child exit " << WEXITSTATUS(status);
  const int kept = WEXITSTATUS(status) - 20;
  auto history = OpenFresh();
  ASSERT_TRUE(history);
  const std::optional<game::Replay> replay = history->LoadReplay(id);
  ASSERT_TRUE(replay);
  // The row holds exactly the steps the child reported as kept, none of the failed ones.
  EXPECT_EQ(static_cast<int>(replay->moves.size()), std::min(kept, 200));
  // The row's score is that of the state after the last kept step, so nothing past the failure
  // leaked into it.
  EXPECT_EQ(history->FindGame(id)->score, played.states[replay->moves.size() - 1].Score);
}

// An undo that changes nothing is no step: stored, it would undo a real move
// when the game is replayed.
TEST(History, AnUndoThatChangesNothingIsNotStored) {
  testsupport::TempDir dir;
  // Five steps with no undo argument, and the third check expects exactly those five as stored
  // moves.
  const historytest::PlayedGame played = PlayRandomGame(30, 5);
  auto history = OpenFresh();
  // Playing leaves the game open so another step can still be recorded.
  const int64_t id = RecordGame(*history, played, game::EndHow::Playing, kNoon);
  // This undo is given the same record the last move produced, so it changes nothing. It is
  // accepted but adds no step.
  ASSERT_TRUE(history->RecordUndo(id, played.states.back()));
  EXPECT_EQ(history->FindGame(id)->steps, 5);
  EXPECT_EQ(history->LoadReplay(id)->moves, played.replay.moves);
}

// Older builds stored the no-op undo of a resumed game (the resume made the
// undo copy the resumed record). Such a game is mended when read; when the
// row does not tell enough, it replays up to where it stops, keeping its score.
TEST(History, AResumedGameStoredWithANoOpUndoIsMendedOrCut) {
  struct Case {
    const char* name;
    std::vector<std::size_t> resumeBefore;  // steps before which the game was left and resumed
    int storedResumes;
    bool mended;
  };
  // storedResumes is written into the row afterwards. In "more resumes than undos" one no-op undo
  // is stored but the count says 4. In "the resume count lost" two are stored but the count says
  // 1, and the game is expected to be cut instead of mended.
  const Case cases[] = {
      {"one resume", {3}, 1, true},
      {"two resumes", {3, 22}, 2, true},
      {"more resumes than undos", {9}, 4, true},
      {"the resume count lost", {3, 22}, 1, false},
  };
  // The greedy player's long game, with its own (real) undo every 7 moves.
  const historytest::PlayedGame played = PlayRandomGame(31, 40, 7, true);
  // The game must not end within its 40 moves, or steps after the end could not be recorded.
  ASSERT_FALSE(played.ended);
  // Writes the no-op step behind History's back: a step 0,0 appended at index steps, the step
  // count raised and a bit set in assists, all in one transaction.
  const auto storeNoOpUndo = [](int64_t id) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("history.sqlite", &db), SQLITE_OK);
    // The History object still has the file open, so the raw connection may wait up to two seconds
    // for its lock.
    sqlite3_busy_timeout(db, 2000);
    const std::string n = std::to_string(id);
    EXPECT_EQ(
        sqlite3_exec(db,
                     ("BEGIN IMMEDIATE; INSERT INTO steps(game, n, x, y) SELECT id, steps, 0, 0 FROM games "
                      "WHERE id = " +
                      n + "; UPDATE games SET steps = steps + 1, assists = assists | 4 WHERE id = " + n + "; COMMIT;")
                         .c_str(),
                     nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    auto history = OpenFresh();
    const int64_t id = history->BeginGame(played.replay.start, 31u, game::GameKind::Normal, kNoon);
    std::size_t undos = 0;
    for (std::size_t i = 0; i < played.replay.moves.size(); ++i) {
      // Before a step listed in resumeBefore, the game is left at the previous state, resumed, and
      // given a stored no-op undo.
      if (std::find(c.resumeBefore.begin(), c.resumeBefore.end(), i) != c.resumeBefore.end()) {
        // The index must follow a real move, since a resume right after an undo is not the
        // situation being stored.
        ASSERT_FALSE(played.replay.moves[i - 1].undo) << c.name << ": a resume after a move";
        ASSERT_TRUE(history->EndGame(id, game::EndHow::Left, played.states[i - 1], kNoon + 10));
        ASSERT_TRUE(history->ResumeGame(id));
        storeNoOpUndo(id);
        ++undos;
      }
      const game::ReplayMove& m = played.replay.moves[i];
      ASSERT_TRUE(m.undo ? history->RecordUndo(id, played.states[i])
                         : history->RecordMove(id, m.x, m.y, played.states[i]));
    }
    const std::string resumes = std::to_string(c.storedResumes);
    ASSERT_TRUE(history->EndGame(id, game::EndHow::Abandoned, played.states.back(), kNoon + 20));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open("history.sqlite", &db), SQLITE_OK);
    // No WHERE clause: the directory holds only this game's row.
    ASSERT_EQ(sqlite3_exec(db, ("UPDATE games SET resumes = " + resumes).c_str(), nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // The extra no-op steps really are in storage: the real steps plus one per resume.
    ASSERT_EQ(history->FindGame(id)->steps, static_cast<int32_t>(played.replay.moves.size() + undos)) << c.name;

    const std::optional<game::Replay> replay = history->LoadReplay(id);
    ASSERT_TRUE(replay) << c.name;
    const game::ReplayOutcome out = game::PlayReplay(*replay);
    EXPECT_TRUE(out.sound) << c.name << ": " << out.fault;
    // Mended: the stored no-op steps are dropped when read, and the replay equals the game as
    // played, with no notice.
    if (c.mended) {
      EXPECT_EQ(replay->notice, "") << c.name;
      EXPECT_EQ(replay->moves, played.replay.moves) << c.name;
      EXPECT_TRUE(SameRecord(out.states.back(), played.states.back())) << c.name;
      // The export of the mended game reads back.
      EXPECT_NO_THROW((void)game::ReadReplay(game::WriteReplay(*replay), "mended.txt")) << c.name;
    } else {
      // Cut: the notice has two lines, names the MovesMade where the replay stops, and the replay
      // holds fewer steps than stored. Its score is the one reached, so PlayReplay is still sound.
      EXPECT_NE(replay->notice.find('\n'), std::string::npos) << c.name << ": two lines for a message box";
      EXPECT_NE(replay->notice.find(std::to_string(out.states.back().MovesMade)), std::string::npos)
          << c.name << ": " << replay->notice;
      EXPECT_LT(replay->moves.size(), played.replay.moves.size() + undos) << c.name;
      EXPECT_EQ(replay->score, out.states.back().Score) << c.name;
      // The row keeps its score for the statistics.
      EXPECT_EQ(history->FindGame(id)->score, played.replay.score) << c.name;
      EXPECT_EQ(history->Summary().best, played.replay.score) << c.name;
    }
  }
}

// The write-ahead log is copied back while playing, and a close leaves only
// the database: no -wal or -shm beside it.
TEST(History, KeepsItsLogSmallAndLeavesOnlyTheDatabaseWhenClosed) {
  testsupport::TempDir dir;
  const std::filesystem::path wal = dir.Path() / "history.sqlite-wal";
  std::uintmax_t largestLog = 0;
  int moves = 0;
  {
    auto history = OpenFresh();
    // Plays seeded games, each to its end with an undo every ninth move, until at least 400 steps
    // have been recorded.
    for (uint32_t seed = 40; moves < 400; ++seed) {
      const historytest::PlayedGame played = PlayRandomGame(seed, -1, 9);
      const int64_t id = history->BeginGame(played.replay.start, seed, game::GameKind::Normal, kNoon);
      for (std::size_t i = 0; i < played.replay.moves.size(); ++i, ++moves) {
        const game::ReplayMove& m = played.replay.moves[i];
        ASSERT_TRUE(m.undo ? history->RecordUndo(id, played.states[i])
                           : history->RecordMove(id, m.x, m.y, played.states[i]))
            << history->Problem();
        // The largest size of the -wal file seen after any step; 0 while the file does not exist.
        largestLog = std::max(largestLog, std::filesystem::exists(wal) ? std::filesystem::file_size(wal) : 0);
      }
      ASSERT_TRUE(history->EndGame(id, game::EndHow::Finished, played.states.back(), kNoon + 60));
    }
    // Checked inside the block, while the history is still open.
    EXPECT_TRUE(std::filesystem::exists(wal)) << "the log is used while the history is open";
  }
  // The log must stay below 1 MiB over all those steps, so it is being copied back into the
  // database as play goes on.
  EXPECT_LT(largestLog, std::uintmax_t{1} << 20) << "after " << moves << " moves";
  std::vector<std::string> files;
  // After the close, the directory must hold only the database, with no -wal or -shm file.
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) files.push_back(entry.path().filename());
  EXPECT_EQ(files, std::vector<std::string>{"history.sqlite"});
  auto again = History::OpenExisting("history.sqlite");
  ASSERT_TRUE(again);
  // The games written must be readable from the database alone.
  EXPECT_GE(again->Summary().gamesPlayed, 2);
}

// Runs body in a child that cannot write what root could (as root: the
// "nobody" user); its exit status comes back.
int InUnprivilegedChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    // If setgid or setuid fails, the child exits with 99 instead of running body as root.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
    // _exit ends the child without running the test framework's exit handlers a second time.
    _exit(body());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal, instead of exiting, comes back as 98.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// A history in a read-only place is the player's good history: read as it is,
// told as read-only, never set aside, and nothing is written to it.
TEST(History, AReadOnlyHistoryIsReadAndNeverSetAside) {
  struct Case {
    const char* name;
    mode_t folder, file;
  };
  // The folder forbids creating files beside the history; the file forbids writes to itself.
  // Either way the history must be read, not set aside.
  const Case cases[] = {
      {"a read-only folder", 0555, 0644},
      {"a read-only file", 0777, 0444},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    {
      auto history = OpenFresh();
      AddScored(*history, 30, 4);
      AddScored(*history, 50, 6);
    }
    const std::string path = (dir.Path() / "history.sqlite").string();
    const std::string before = ReadAll(path);
    ASSERT_EQ(chmod(path.c_str(), c.file), 0);
    ASSERT_EQ(chmod(dir.Path().c_str(), c.folder), 0);
    // The child runs without root, so the permission bits actually apply.
    const int status = InUnprivilegedChild([&] {
      std::string notice;
      game::OpenOutcome outcome = game::OpenOutcome::Fine;
      auto history = History::Open(path, &notice, &outcome);
      // Each return code names the check that failed; 10 plus the outcome says which outcome came
      // instead of ReadOnly.
      if (outcome != game::OpenOutcome::ReadOnly) return 10 + static_cast<int>(outcome);
      if (notice.find("read-only") == std::string::npos || notice.find("damaged") != std::string::npos) return 20;
      if (!history) return 21;
      if (history->Summary().gamesPlayed != 2 || history->Summary().best != 50) return 22;
      if (history->Problem() != game::kReadOnlyProblem) return 23;
      // Writes are refused: BeginGame gives 0 and Problem still holds the read-only message.
      if (history->BeginGame(Counters(0, 0, 0), 1u, game::GameKind::Normal, kNoon) != 0) return 24;
      if (history->Problem() != game::kReadOnlyProblem) return 25;
      return 0;
    });
    // Write permission on the folder is given back so the directory can be checked and removed.
    chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_FALSE(dir.Exists("history.sqlite.set-aside-1")) << c.name;
    // Not one byte of the file may have changed.
    EXPECT_TRUE(ReadAll(path) == before) << c.name << ": the file changed";
  }
}

}  // namespace
