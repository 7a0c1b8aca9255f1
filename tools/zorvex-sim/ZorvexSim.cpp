// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-sim: plays the board rules without a screen and prints every state.
//
//   zorvex-sim --seed S [--moves "x,y x,y u ..."] [--board]
//   zorvex-sim --code CODE | --daily YYYYMMDD [--moves ...] [--board]
//   zorvex-sim --from FILE [--moves ...] [--board]
//   zorvex-sim --replay FILE [--board]
//   zorvex-sim --seed S | --from FILE --auto [--budget-ms N] [--board]
//   zorvex-sim --auto-bench GAMES [--budget-ms N]
//   zorvex-sim --bank FIRST..LAST [...]   (the seed bank: SeedBank.h)
//
// --seed sets the generator state to S (decimal, or hex with 0x) and starts a
// new game; --code does the same for a board code ("ABCD-EFGH"), --daily for
// the daily board of a UTC date; --from starts from a saved game (the 340
// bytes of "inf\game.inf").
//
// --replay checks an exported replay file through the rules and prints its
// final state (as below) and a last line "score N"; a file that does not
// replay is named with its line and the fault, exit status 2.
// Each move "x,y" moves the tile of inner cell (x, y), x and y in 1 .. 6, as a
// click of the main game screen does (swap, resolve, place, resolve); "u"
// undoes the last move (nothing once the game has ended, as in the game).
// One line per state: the GameRecord in lowercase hex, first the start, then
// after each move or undo. --board adds the 8 board rows (y = 0 .. 7; "." for
// empty, "1" .. "8" the kinds) and a line with the counters after each state.
// Any error: the states so far are printed, a message goes to standard error
// and the exit status is 2.
//
// --auto lets the engine play the game to its end (after the --moves, if any),
// printing the states as --moves would; the last line of standard error holds
// the engine's moves in --moves syntax, so the game can be replayed.
// --budget-ms is the engine's thinking budget per move (default 40).
//
// --auto-bench plays GAMES new games (seeds 1 .. GAMES) with the engine and
// with two baseline players, random and greedy (best immediate score), and
// prints one line each: "engine", "random", "greedy", then mean=, median=,
// best= (scores), moves= (per game), ms_per_move= (the player's processor
// time per move, which does not grow when other programs share the machine)
// and wall_ms_per_move= (the same on the clock).
//
// --challenge and --verify CODE: challenge codes, see Challenge.h.
#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>

#include "Challenge.h"
#include "core/Random.h"
#include "game/Board.h"
#include "game/BoardCode.h"
#include "game/Engine.h"
#include "game/ReplayFile.h"
#include "tools/zorvex-sim/SeedBank.h"

namespace {

constexpr int kErrorExit = 2;

struct Options {
  std::optional<uint32_t> seed;
  std::string fromFile;
  std::string replayFile;
  std::string moves;
  bool board = false;
  bool autoPlay = false;
  std::optional<uint32_t> benchGames;
  int budgetMs = game::kDefaultBudgetMs;
  sim::ChallengeOptions challenge;
};

void PrintUsage() {
  std::fputs(
      "usage: zorvex-sim --seed S [--moves \"x,y x,y u ...\"] [--board]\n"
      "       zorvex-sim --code CODE | --daily YYYYMMDD [--moves \"...\"] [--board]\n"
      "       zorvex-sim --replay FILE [--board]\n"
      "       zorvex-sim --from FILE [--moves \"...\"] [--board]\n"
      "       zorvex-sim --seed S | --from FILE [--moves \"...\"] --auto [--budget-ms N] [--board]\n"
      "       zorvex-sim --auto-bench GAMES [--budget-ms N]\n"
      "       zorvex-sim ... --challenge | --verify CODE\n",
      stderr);
}

int Fail(const std::string& message) {
  std::fflush(stdout);
  std::fprintf(stderr, "zorvex-sim: %s\n", message.c_str());
  return kErrorExit;
}

std::optional<uint32_t> ParseSeed(std::string_view text) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  uint32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Reads the command line; an error message on failure.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (sim::TakeChallengeOption(arg, i, argc, argv, options.challenge)) {
      continue;
    } else if (arg == "--board") {
      options.board = true;
    } else if (arg == "--seed" && hasValue) {
      options.seed = ParseSeed(argv[++i]);
      if (!options.seed) return "--seed needs an unsigned 32-bit number, got \"" + std::string(argv[i]) + "\"";
    } else if (arg == "--code" && hasValue) {
      const core::ReadResult<uint32_t> seed = game::SeedFromBoardCode(argv[++i]);
      if (!seed) return "--code \"" + std::string(argv[i]) + "\": " + seed.error().Describe();
      options.seed = *seed;
    } else if (arg == "--daily" && hasValue) {
      const auto date = ParseSeed(argv[++i]);
      if (!date || *date > 99991231 || !game::IsValidDate(static_cast<int>(*date))) {
        return "--daily needs a date YYYYMMDD, got \"" + std::string(argv[i]) + "\"";
      }
      options.seed = game::DailySeedOfDate(static_cast<int>(*date));
    } else if (arg == "--replay" && hasValue) {
      options.replayFile = argv[++i];
    } else if (arg == "--moves" && hasValue) {
      options.moves = argv[++i];
    } else if (arg == "--from" && hasValue) {
      options.fromFile = argv[++i];
    } else if (arg == "--auto") {
      options.autoPlay = true;
    } else if (arg == "--auto-bench" && hasValue) {
      options.benchGames = ParseSeed(argv[++i]);
      if (!options.benchGames || *options.benchGames == 0) {
        return "--auto-bench needs a number of games above 0, got \"" + std::string(argv[i]) + "\"";
      }
    } else if (arg == "--budget-ms" && hasValue) {
      const auto budget = ParseSeed(argv[++i]);
      if (!budget || *budget > 60000) return "--budget-ms needs 0 to 60000, got \"" + std::string(argv[i]) + "\"";
      options.budgetMs = static_cast<int>(*budget);
    } else {
      return "unknown or incomplete option \"" + std::string(arg) + "\"";
    }
  }
  if (options.challenge.verify) {
    if (argc != 3) return "--verify takes nothing else";
    return std::nullopt;
  }
  if (options.challenge.print && !options.fromFile.empty()) {
    return "--challenge needs a board (--seed, --code or --daily): a game from --from has no code";
  }
  if (options.benchGames) {
    if (options.seed || !options.fromFile.empty() || !options.moves.empty() || options.autoPlay || options.board) {
      return "--auto-bench takes only --budget-ms";
    }
    return std::nullopt;
  }
  if (!options.replayFile.empty()) {
    if (options.seed || !options.fromFile.empty() || !options.moves.empty() || options.autoPlay) {
      return "--replay takes only --board and --challenge";
    }
    return std::nullopt;
  }
  if (!options.seed && options.fromFile.empty()) return "give --seed S, --code CODE, --daily DATE or --from FILE";
  return std::nullopt;
}

// Reads a saved game from a file; an error message on failure.
std::optional<std::string> ReadRecord(const std::string& path, game::GameRecord& record) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "cannot open \"" + path + "\"";
  // One byte more than a record tells a longer file without reading it all.
  std::array<uint8_t, game::kGameRecordSize + 1> bytes;
  file.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
  const auto got = static_cast<std::size_t>(file.gcount());
  if (got > game::kGameRecordSize) return "\"" + path + "\" is not a loadable saved game: it is over 340 bytes";
  const core::ReadResult<game::GameRecord> read = game::ReadSavedGame(std::span(bytes.data(), got), path);
  if (!read) return "not a loadable saved game: " + read.error().Describe();
  record = *read;
  return std::nullopt;
}

void PrintState(const game::GameRecord& record, bool withBoard) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string line;
  for (const uint8_t b : game::RecordBytes(record)) {
    line += kHex[b >> 4];
    line += kHex[b & 15];
  }
  line += '\n';
  if (withBoard) {
    for (int y = 0; y < game::kBoardCells; ++y) {
      for (int x = 0; x < game::kBoardCells; ++x) {
        const int kind = game::CellAt(record, x, y);
        line += kind == 0 ? '.' : static_cast<char>('0' + kind);
      }
      line += '\n';
    }
    line += "MovesMade=" + std::to_string(record.MovesMade) + " TilesToPlace=" + std::to_string(record.TilesToPlace) +
            " TilesCollected=" + std::to_string(record.TilesCollected) + " Score=" + std::to_string(record.Score) +
            " RandomState=" + std::to_string(record.RandomState) + " NextTiles=" + std::to_string(record.NextTiles[0]) +
            "," + std::to_string(record.NextTiles[1]) + "," + std::to_string(record.NextTiles[2]) + "\n";
  }
  std::fputs(line.c_str(), stdout);
}

// Checks a replay file and prints its final state and score.
int RunReplay(const Options& options) {
  std::ifstream file(options.replayFile, std::ios::binary);
  if (!file) return Fail("cannot open \"" + options.replayFile + "\"");
  // One byte over the limit tells a file too large without reading it all.
  std::string text(game::kReplayMaxBytes + 1, '\0');
  file.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  const core::ReadResult<game::Replay> replay = game::ReadReplay(text, options.replayFile);
  if (!replay) return Fail(replay.error().Describe());
  const game::ReplayOutcome outcome = game::PlayReplay(*replay);
  PrintState(outcome.states.back(), options.board);
  std::printf("score %d\n", outcome.states.back().Score);
  return options.challenge.print ? sim::PrintChallenge(*replay) : 0;
}

// "x,y" with both parts plain decimal numbers (too large ones come out as 0).
bool ParseCell(std::string_view token, long long& x, long long& y) {
  const std::size_t comma = token.find(',');
  if (comma == std::string_view::npos) return false;
  auto number = [](std::string_view text, long long& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) value = 0;
    return !text.empty() && ec != std::errc::invalid_argument && end == text.data() + text.size();
  };
  return number(token.substr(0, comma), x) && number(token.substr(comma + 1), y);
}

// Plays one token; an error message when it cannot be played.
std::optional<std::string> PlayToken(game::Game& game, const std::string& token, core::RandomGenerator& random) {
  if (token == "u") {
    (void)game::Undo(game);  // an ended game offers no undo: the state stays
    return std::nullopt;
  }
  long long x = 0;
  long long y = 0;
  if (!ParseCell(token, x, y)) return "\"" + token + "\" is neither \"x,y\" nor \"u\"";
  if (x < game::kFirstInner || x > game::kLastInner || y < game::kFirstInner || y > game::kLastInner) {
    return "\"" + token + "\": column and row must be 1 to 6";
  }
  if (!game.GameActive) return "\"" + token + "\": the game has ended";
  if (game::CellAt(game.Record, static_cast<int>(x), static_cast<int>(y)) == 0) {
    return "\"" + token + "\": the cell is empty";
  }
  if (!game::MakeMove(game, static_cast<int>(x), static_cast<int>(y), random)) {
    return "\"" + token + "\": no tile to move";
  }
  return std::nullopt;
}

// The engine plays the game to its end; returns its moves in --moves syntax.
std::string PlayAuto(game::Game& game, core::RandomGenerator& random, const Options& options) {
  std::string played;
  while (game.GameActive) {
    const game::EngineMove move = game::BestMove(game::SeenByPlayer(game.Record), {options.budgetMs, 0});
    if (move.x == 0 || !game::MakeMove(game, move.x, move.y, random)) break;  // an empty field: nothing to move
    if (!played.empty()) played += ' ';
    played += std::to_string(move.x) + "," + std::to_string(move.y);
    PrintState(game.Record, options.board);
  }
  return played;
}

// ---- --auto-bench -------------------------------------------------------------

enum class Player { kEngine, kRandom, kGreedy };

struct GameResult {
  int score = 0;
  int moves = 0;
  double cpuMs = 0;   // the player's thinking, in processor time of this thread
  double wallMs = 0;  // the same on the clock, which other programs on the machine stretch
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

GameResult PlayBenchGame(Player player, uint32_t seed, int budgetMs) {
  core::RandomGenerator random(seed);
  game::Game game;
  game::NewGame(game, random);
  GameResult result;
  while (game.GameActive) {
    const game::VisiblePosition seen = game::SeenByPlayer(game.Record);
    // The baselines get a fresh salt each move, so a repeated position does not repeat their choice.
    const uint64_t salt = (static_cast<uint64_t>(seed) << 32) | static_cast<uint32_t>(result.moves);
    const double cpuStart = ThreadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    game::EngineMove move;
    switch (player) {
      case Player::kEngine: move = game::BestMove(seen, {budgetMs, 0}); break;
      case Player::kRandom: move = game::RandomPlayerMove(seen, salt); break;
      case Player::kGreedy: move = game::GreedyPlayerMove(seen, salt); break;
    }
    result.wallMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    result.cpuMs += ThreadCpuMs() - cpuStart;
    if (move.x == 0 || !game::MakeMove(game, move.x, move.y, random)) break;
    ++result.moves;
  }
  result.score = game.Record.Score;
  return result;
}

void PrintBenchLine(const char* name, std::vector<GameResult> results) {
  std::sort(results.begin(), results.end(), [](const GameResult& a, const GameResult& b) { return a.score < b.score; });
  const std::size_t n = results.size();
  double scores = 0, moves = 0, cpu = 0, wall = 0;
  for (const GameResult& r : results) {
    scores += r.score;
    moves += r.moves;
    cpu += r.cpuMs;
    wall += r.wallMs;
  }
  const double median = n % 2 == 1 ? results[n / 2].score : (results[n / 2 - 1].score + results[n / 2].score) / 2.0;
  std::printf("%s mean=%.1f median=%.1f best=%d moves=%.1f ms_per_move=%.3f wall_ms_per_move=%.3f\n", name,
              scores / static_cast<double>(n), median, results.back().score, moves / static_cast<double>(n),
              moves > 0 ? cpu / moves : 0.0, moves > 0 ? wall / moves : 0.0);
  std::fflush(stdout);
}

int RunBench(uint32_t games, int budgetMs) {
  constexpr std::pair<const char*, Player> kPlayers[] = {
      {"engine", Player::kEngine}, {"random", Player::kRandom}, {"greedy", Player::kGreedy}};
  for (const auto& [name, player] : kPlayers) {
    std::vector<GameResult> results;
    for (uint32_t g = 1; g <= games; ++g) results.push_back(PlayBenchGame(player, g, budgetMs));
    PrintBenchLine(name, results);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (sim_bank::WantsBank(argc, argv)) return sim_bank::RunBank(argc, argv);  // its own options: SeedBank.h
  Options options;
  if (const auto error = ParseOptions(argc, argv, options)) {
    PrintUsage();
    return Fail(*error);
  }
  if (options.challenge.verify) return sim::RunVerify(options.challenge.verifyCode);
  if (options.benchGames) return RunBench(*options.benchGames, options.budgetMs);
  if (!options.replayFile.empty()) return RunReplay(options);
  core::RandomGenerator random(options.seed.value_or(0));
  game::Game game;
  if (options.fromFile.empty()) {
    game::NewGameFromSeed(game, options.seed.value_or(0), random);
  } else {
    if (const auto error = ReadRecord(options.fromFile, game.Record)) return Fail(*error);
    // A loaded game is on; undo before its first move has nothing to go back to.
    game.GameActive = true;
    game.UndoRecord = game.Record;
  }
  PrintState(game.Record, options.board);

  std::istringstream tokens(options.moves);
  std::string token;
  sim::ChallengeSteps steps;
  for (int index = 1; tokens >> token; ++index) {
    const game::GameRecord before = game.Record;
    if (const auto error = PlayToken(game, token, random)) {
      return Fail("move " + std::to_string(index) + " " + *error);
    }
    steps.Played(token, before, game.Record);
    PrintState(game.Record, options.board);
  }
  if (options.autoPlay) {
    const std::string played = PlayAuto(game, random, options);
    std::fprintf(stderr, "%s\n", played.c_str());
    steps.PlayedByEngine(played);
  }
  if (options.challenge.print) return sim::PrintChallenge(options.seed.value_or(0), steps, game.Record.Score);
  return 0;
}
