// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/zorvex-sim/SeedBank.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "core/Random.h"
#include "game/Board.h"
#include "game/BoardCode.h"
#include "game/Engine.h"
#include "tools/zorvex-sim/EngineV1.h"

namespace sim_bank {
namespace {

// Plays every seed of the requested range as a fresh game with one chosen player, then writes
// optional per-game CSV lines and a summary. Parse fills BankOptions; RunBank shares seed indices
// out through an atomic counter, so every thread runs PlayOne into its own slot of a preallocated
// vector. Only after all threads join are the CSV and PrintSummary produced from that vector, in
// seed order. PrintSummary turns the records into quantiles, deaths per 1,000 moves and an exact
// Poisson interval for that rate. Bad options or an unwritable CSV end with exit status 2.
constexpr int kErrorExit = 2;

enum class Player { kEngine, kEngineV1, kGreedy, kRandom };

struct BankOptions {
  uint32_t first = 0;
  uint32_t last = 0;
  int budgetMs = game::kDefaultBudgetMs;
  Player player = Player::kEngine;
  std::string playerName = "engine";
  int jobs = 1;
  int64_t moveCap = 0;  // 0: none
  std::string csvPath;
};

struct BankGame {
  uint32_t seed = 0;
  int score = 0;
  int64_t moves = 0;
  bool ended = false;  // the game ended (a death); false when the cap stopped it
  double cpuMs = 0;
};

template <typename T>
std::optional<T> Number(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Every option here takes a value, so each one swallows the next argument and one left without a
// value is an error; a repeated option overrides the earlier one.
std::optional<std::string> Parse(int argc, char** argv, BankOptions& o) {
  bool haveBank = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return "option \"" + std::string(arg) + "\" needs a value or is unknown here";
    const std::string_view value = argv[++i];
    if (arg == "--bank") {
      const std::size_t dots = value.find("..");
      const auto first = dots == std::string_view::npos ? std::nullopt : Number<uint32_t>(value.substr(0, dots));
      const auto last = dots == std::string_view::npos ? std::nullopt : Number<uint32_t>(value.substr(dots + 2));
      // The difference is taken only once last >= first, so it cannot wrap; 1..1000000 (difference
      // 999999) passes, 0..1000000 does not.
      if (!first || !last || *last < *first || *last - *first >= 1000000) {
        return "--bank needs FIRST..LAST, at most 1,000,000 seeds, got \"" + std::string(value) + "\"";
      }
      o.first = *first;
      o.last = *last;
      haveBank = true;
    } else if (arg == "--budget-ms") {
      const auto n = Number<int>(value);
      if (!n || *n < 0 || *n > 60000) return "--budget-ms needs 0 to 60000, got \"" + std::string(value) + "\"";
      o.budgetMs = *n;
    } else if (arg == "--player") {
      constexpr std::pair<std::string_view, Player> kNames[] = {{"engine", Player::kEngine},
                                                                {"engine-v1", Player::kEngineV1},
                                                                {"greedy", Player::kGreedy},
                                                                {"random", Player::kRandom}};
      const auto* found =
          std::find_if(std::begin(kNames), std::end(kNames), [&](const auto& entry) { return entry.first == value; });
      if (found == std::end(kNames)) {
        return "--player needs engine, engine-v1, greedy or random, got \"" + std::string(value) + "\"";
      }
      o.player = found->second;
      // The name as typed is kept for the report header and every CSV line.
      o.playerName = std::string(value);
    } else if (arg == "--jobs") {
      const auto n = Number<int>(value);
      if (!n || *n < 1 || *n > 64) return "--jobs needs 1 to 64, got \"" + std::string(value) + "\"";
      o.jobs = *n;
    } else if (arg == "--move-cap") {
      const auto n = Number<int64_t>(value);
      if (!n || *n < 1 || *n > 10000000) return "--move-cap needs 1 to 10000000, got \"" + std::string(value) + "\"";
      o.moveCap = *n;
    } else if (arg == "--csv") {
      o.csvPath = std::string(value);
    } else {
      return "unknown option with --bank: \"" + std::string(arg) + "\"";
    }
  }
  if (!haveBank) return "give --bank FIRST..LAST";
  return std::nullopt;
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The game depends on its seed alone, whichever thread plays it. Its processor time is read once
// around the whole loop, so it covers SeenByPlayer and MakeMove as well as the player's choice.
BankGame PlayOne(const BankOptions& o, uint32_t seed) {
  core::RandomGenerator random(seed);
  game::Game g;
  game::NewGameFromSeed(g, seed, random);
  BankGame result;
  result.seed = seed;
  const double cpuStart = ThreadCpuMs();
  const game::EngineOptions engine{o.budgetMs, 0};
  while (g.GameActive && (o.moveCap == 0 || result.moves < o.moveCap)) {
    const game::VisiblePosition seen = game::SeenByPlayer(g.Record);
    // The baselines get a fresh salt each move, so a repeated position does not repeat their choice.
    const uint64_t salt = (static_cast<uint64_t>(seed) << 32) ^ static_cast<uint64_t>(result.moves);
    game::EngineMove move;
    switch (o.player) {
      case Player::kEngine: move = game::BestMove(seen, engine); break;
      case Player::kEngineV1: move = sim_v1::BestMoveV1(seen, engine); break;
      case Player::kGreedy: move = game::GreedyPlayerMove(seen, salt); break;
      case Player::kRandom: move = game::RandomPlayerMove(seen, salt); break;
    }
    // A player that offers no move (x == 0) or a move the rules refuse ends the loop with the game
    // still active, so it is reported like a capped game: no death.
    if (move.x == 0 || !game::MakeMove(g, move.x, move.y, random)) break;
    ++result.moves;
  }
  result.cpuMs = ThreadCpuMs() - cpuStart;
  result.ended = !g.GameActive;
  result.score = g.Record.Score;
  return result;
}

// The p-quantile of sorted values, interpolated between neighbours.
double Quantile(const std::vector<double>& sorted, double p) {
  if (sorted.empty()) return 0;
  // The position runs from 0 to n - 1, e.g. 5 values and p = 0.1 give 0.4, so the result is s[0] +
  // 0.4 * (s[1] - s[0]); a single value is returned as it is.
  const double at = p * static_cast<double>(sorted.size() - 1);
  const auto low = static_cast<std::size_t>(std::floor(at));
  const std::size_t high = std::min(low + 1, sorted.size() - 1);
  return sorted[low] + (sorted[high] - sorted[low]) * (at - static_cast<double>(low));
}

// P(X <= k) for a Poisson count of mean lambda, summed in logs.
double PoissonCdf(int64_t k, double lambda) {
  // A zero mean puts all mass on 0, so every k >= 0 gives 1.
  if (lambda <= 0) return 1;
  double term = -lambda;  // log P(X = 0)
  double sum = std::exp(term);
  for (int64_t i = 1; i <= k; ++i) {
    // Each term is the previous one times lambda / i, kept in logs so lambda^i and i! never
    // overflow; the final min absorbs rounding above 1.
    term += std::log(lambda) - std::log(static_cast<double>(i));
    sum += std::exp(term);
  }
  return std::min(sum, 1.0);
}

// Exact (Garwood) 95 % interval of a Poisson mean after seeing k events.
std::pair<double, double> PoissonInterval(int64_t k) {
  auto solve = [](auto tooLow) {  // bisection on lambda
    // Two hundred halvings shrink the bracket far below double precision, and its top lies well
    // above the at most 1,000,000 deaths a bank can record.
    double lo = 0, hi = 10.0 + 10.0 * 1e6;
    for (int i = 0; i < 200; ++i) {
      const double mid = (lo + hi) / 2;
      (tooLow(mid) ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
  };
  // The lower end is the lambda at which P(X >= k) reaches 2.5 %, zero when nothing was seen; the
  // upper end is the lambda at which P(X <= k) falls to 2.5 %, e.g. about 3.69 for k = 0.
  const double lower = k == 0 ? 0 : solve([k](double l) { return 1 - PoissonCdf(k - 1, l) < 0.025; });
  const double upper = solve([k](double l) { return PoissonCdf(k, l) > 0.025; });
  return {lower, upper};
}

void PrintSummary(const BankOptions& o, const std::vector<BankGame>& games) {
  std::vector<double> scores, moves;
  int64_t totalMoves = 0, deaths = 0, capped = 0;
  double cpu = 0, scoreSum = 0;
  for (const BankGame& g : games) {
    scores.push_back(g.score);
    moves.push_back(static_cast<double>(g.moves));
    totalMoves += g.moves;
    deaths += g.ended ? 1 : 0;
    capped += g.ended ? 0 : 1;
    cpu += g.cpuMs;
    scoreSum += g.score;
  }
  std::sort(scores.begin(), scores.end());
  std::sort(moves.begin(), moves.end());
  // Never zero: Parse guarantees at least one seed, so the means below are defined.
  const double n = static_cast<double>(games.size());
  std::printf("bank %u..%u player=%s budget_ms=%d move_cap=%s games=%zu\n", o.first, o.last, o.playerName.c_str(),
              o.budgetMs, o.moveCap == 0 ? "none" : std::to_string(o.moveCap).c_str(), games.size());
  std::printf("score mean=%.1f p10=%.1f median=%.1f p90=%.1f\n", scoreSum / n, Quantile(scores, 0.1),
              Quantile(scores, 0.5), Quantile(scores, 0.9));
  std::printf("moves mean=%.1f p10=%.1f median=%.1f p90=%.1f total=%lld capped=%lld\n",
              static_cast<double>(totalMoves) / n, Quantile(moves, 0.1), Quantile(moves, 0.5), Quantile(moves, 0.9),
              static_cast<long long>(totalMoves), static_cast<long long>(capped));
  const auto [low, high] = PoissonInterval(deaths);
  // Rates are scaled per 1,000 moves, e.g. 3 deaths in 1,500 moves give 2.000; with no moves at
  // all the rate and its interval print as 0.
  const double per = totalMoves > 0 ? 1000.0 / static_cast<double>(totalMoves) : 0.0;
  std::printf("deaths=%lld per_1000_moves=%.3f ci95=%.3f..%.3f (exact Poisson)\n", static_cast<long long>(deaths),
              static_cast<double>(deaths) * per, low * per, high * per);
  std::printf("cpu_ms_per_move=%.3f\n", totalMoves > 0 ? cpu / static_cast<double>(totalMoves) : 0.0);
}

}  // namespace

bool WantsBank(int argc, char** argv) {
  // Any --bank anywhere on the line hands the whole command line to RunBank, whose parser knows
  // none of the other tool's options.
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--bank") return true;
  return false;
}

int RunBank(int argc, char** argv) {
  BankOptions o;
  if (const auto error = Parse(argc, argv, o)) {
    std::fprintf(stderr,
                 "usage: zorvex-sim --bank FIRST..LAST [--budget-ms N] [--player engine|engine-v1|greedy|random]\n"
                 "                  [--jobs N] [--move-cap N] [--csv FILE]\nzorvex-sim: %s\n",
                 error->c_str());
    return kErrorExit;
  }
  std::ofstream csv;
  // The file is opened before any game is played, so a bad path fails at once instead of after a
  // long run.
  if (!o.csvPath.empty()) {
    csv.open(o.csvPath, std::ios::binary | std::ios::trunc);
    if (!csv) {
      std::fprintf(stderr, "zorvex-sim: cannot write \"%s\"\n", o.csvPath.c_str());
      return kErrorExit;
    }
  }
  const std::size_t count = static_cast<std::size_t>(o.last - o.first) + 1;
  std::vector<BankGame> games(count);
  std::atomic<std::size_t> next{0};
  auto worker = [&] {
    // Each increment of next hands one index to exactly one thread, so no slot is written twice
    // and results stay in seed order however the threads interleave.
    for (std::size_t i = next++; i < count; i = next++) games[i] = PlayOne(o, o.first + static_cast<uint32_t>(i));
  };
  std::vector<std::thread> threads;
  // The calling thread is itself a worker, so only jobs - 1 extra threads start, and none beyond
  // the number of seeds.
  for (int j = 1; j < std::min<int>(o.jobs, static_cast<int>(count)); ++j) threads.emplace_back(worker);
  worker();
  for (std::thread& t : threads) t.join();
  if (!o.csvPath.empty()) {
    csv << "seed,player,budget_ms,score,moves,ended,cpu_ms\n";
    for (const BankGame& g : games) {
      char line[160];
      std::snprintf(line, sizeof line, "%u,%s,%d,%d,%lld,%d,%.1f\n", g.seed, o.playerName.c_str(), o.budgetMs, g.score,
                    static_cast<long long>(g.moves), g.ended ? 1 : 0, g.cpuMs);
      csv << line;
    }
    csv.flush();
    // Checking after the flush catches write errors that buffering would otherwise hide until the
    // stream closes.
    if (!csv) {
      std::fprintf(stderr, "zorvex-sim: cannot write \"%s\"\n", o.csvPath.c_str());
      return kErrorExit;
    }
  }
  PrintSummary(o, games);
  return 0;
}

}  // namespace sim_bank
