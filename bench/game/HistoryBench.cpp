// SPDX-License-Identifier: GPL-3.0-or-later
// The history's costs: recording one move (its own transaction, as in play)
// must stay within 1 ms at the median, and the statistics dialog's queries
// within 100 ms over 10,000 games. Proving 10,000 games (each replayed
// through the rules, as the statistics do when they open) must take well
// under a second the first time, and far less once the verdicts are kept. Opening the file (at the game's start,
// with its damage check) is measured beside them.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "game/BoardCode.h"
#include "game/Engine.h"
#include "game/History.h"
#include "game/HistoryGenerator.h"

namespace {

constexpr int64_t kFirstGame = 1766000000;  // December 2025

// A folder under the system's temporary folder, removed at exit.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvex-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  [[nodiscard]] std::string File(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The states of a greedy player's game: the moves recorded are real ones.
struct Played {
  game::GameRecord start;
  std::vector<game::EngineMove> moves;
  std::vector<game::GameRecord> after;
};

Played PlayGame(uint32_t seed, int moves) {
  Played p;
  game::Game g;
  core::RandomGenerator random;
  game::NewGameFromSeed(g, seed, random);
  p.start = g.Record;
  for (int m = 0; m < moves && g.GameActive; ++m) {
    const game::EngineMove move = game::GreedyPlayerMove(game::SeenByPlayer(g.Record), m);
    if (!game::MakeMove(g, move.x, move.y, random)) break;
    p.moves.push_back(move);
    p.after.push_back(g.Record);
  }
  return p;
}

void SetMedian(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::nth_element(micros.begin(), micros.begin() + static_cast<std::ptrdiff_t>(micros.size() / 2), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
}

// One move as the game records it, in a history that already holds 1,000 games.
void BM_RecordMove(benchmark::State& state) {
  Folder folder;
  auto history = game::History::Open(folder.File(game::History::kFileName));
  if (!history || !game::GenerateHistory(*history, 1000, 7, kFirstGame)) {
    state.SkipWithError("no history");
    return;
  }
  const Played game = PlayGame(99, 100);
  int64_t id = history->BeginGame(game.start, 99u, game::GameKind::Normal, kFirstGame);
  std::size_t step = 0;
  std::vector<double> micros;
  for (auto _ : state) {
    if (step == game.moves.size()) {
      state.PauseTiming();
      id = history->BeginGame(game.start, 99u, game::GameKind::Normal, kFirstGame);
      step = 0;
      state.ResumeTiming();
    }
    const auto t0 = std::chrono::steady_clock::now();
    if (!history->RecordMove(id, game.moves[step].x, game.moves[step].y, game.after[step])) {
      state.SkipWithError(history->Problem().c_str());
      return;
    }
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    ++step;
  }
  SetMedian(state, micros);
}
BENCHMARK(BM_RecordMove)->Unit(benchmark::kMicrosecond);

// The generated history of 10,000 games, made once for the benchmarks below.
const std::string& TenThousandGames() {
  static Folder folder;
  static const std::string path = [] {
    std::string file = folder.File(game::History::kFileName);
    auto history = game::History::Open(file);
    if (history) (void)game::GenerateHistory(*history, 10000, 2026, kFirstGame);
    return file;
  }();
  return path;
}

// Everything the statistics dialog shows when it opens.
void BM_StatisticsDialogQueries(benchmark::State& state) {
  auto history = game::History::Open(TenThousandGames());
  if (!history || history->Summary().gamesPlayed < 9000) {
    state.SkipWithError("no history of 10,000 games");
    return;
  }
  const int today = game::UtcDateOf(kFirstGame + 10000 * int64_t{3600});
  std::vector<double> micros;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(history->Summary());
    benchmark::DoNotOptimize(history->LastScores(50));
    benchmark::DoNotOptimize(history->Histogram(20));
    benchmark::DoNotOptimize(history->RecentGames(20));
    benchmark::DoNotOptimize(history->BestGames(20));
    benchmark::DoNotOptimize(history->Daily(today));
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  SetMedian(state, micros);
}
BENCHMARK(BM_StatisticsDialogQueries)->Unit(benchmark::kMillisecond);

// Opening the 10,000-game history with its damage check, as the game's start does.
void BM_OpenHistory(benchmark::State& state) {
  const std::string& path = TenThousandGames();
  for (auto _ : state) benchmark::DoNotOptimize(game::History::Open(path));
  state.counters["file_kib"] = static_cast<double>(std::filesystem::file_size(path)) / 1024.0;
}
BENCHMARK(BM_OpenHistory)->Unit(benchmark::kMillisecond);

// Loading and checking one stored game, as the replay viewer does.
void BM_LoadAndCheckReplay(benchmark::State& state) {
  auto history = game::History::Open(TenThousandGames());
  const std::vector<game::GameInfo> best = history ? history->BestGames(1) : std::vector<game::GameInfo>{};
  if (best.empty()) {
    state.SkipWithError("no history");
    return;
  }
  for (auto _ : state) {
    const std::optional<game::Replay> replay = history->LoadReplay(best[0].id);
    benchmark::DoNotOptimize(game::PlayReplay(*replay));
  }
}
BENCHMARK(BM_LoadAndCheckReplay)->Unit(benchmark::kMillisecond);

// Forgets every kept verdict, as a history brought forward from an older version has none.
bool ForgetVerdicts(const std::string& path) {
  sqlite3* db = nullptr;
  const bool ok =
      sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
      sqlite3_exec(db, "UPDATE games SET proof = NULL, proof_hash = NULL", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return ok;
}

// Every game of 10,000 replayed and its verdict written, as on the first opening after an update.
void BM_VerifyTenThousandGamesFirstTime(benchmark::State& state) {
  const std::string& path = TenThousandGames();
  int64_t replayed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!ForgetVerdicts(path)) {
      state.SkipWithError("cannot forget the verdicts");
      return;
    }
    auto history = game::History::Open(path);
    state.ResumeTiming();
    replayed = history->VerifyGames();
  }
  state.counters["games_replayed"] = static_cast<double>(replayed);
}
BENCHMARK(BM_VerifyTenThousandGamesFirstTime)->Unit(benchmark::kMillisecond);

// The same with the verdicts kept: every game's steps read and hashed, none replayed.
void BM_VerifyTenThousandGamesKept(benchmark::State& state) {
  const std::string& path = TenThousandGames();
  (void)game::History::Open(path)->VerifyGames();
  int64_t replayed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto history = game::History::Open(path);
    state.ResumeTiming();
    replayed = history->VerifyGames();
  }
  state.counters["games_replayed"] = static_cast<double>(replayed);
}
BENCHMARK(BM_VerifyTenThousandGamesKept)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
