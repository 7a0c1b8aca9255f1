// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-sim end to end: golden outputs, saved games and every error exit.
//
// The golden files were produced by zorvex-sim and agree byte for byte with a
// separate implementation of the rules written from the rules text alone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/RunTool.h"
#include "game/EngineRace.h"

namespace {

// Both paths are built once, before any test runs. ZORVEX_TEST_DATA must expand to a string
// literal, and kData ends in a slash so that file names can be appended to it directly.
const std::string kSim = testing_support::ToolPath("zorvex-sim");
const std::string kData = std::string(ZORVEX_TEST_DATA) + "/rules/";

// What one run of the tool gave: its standard output, its standard error and its exit status,
// which stays -1 until a run sets it.
struct RunResult {
  std::string out;
  std::string err;
  int status = -1;
};

// Wraps an argument in single quotes for a POSIX shell, and turns each quote inside it into '\''
// (close the quote, add an escaped quote, reopen). For example, it's becomes 'it'\''s'.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (const char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Reads the whole file in binary mode, so line ends pass through unchanged. A file that cannot be
// opened reads as an empty string, with no error.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs the tool through the shell. RunCommand captures standard output, and standard error goes to
// a file that is read back afterwards, so the two streams stay apart.
RunResult RunSim(const std::vector<std::string>& args) {
  // One file per test process: ctest runs the tests of this file side by side.
  const std::string errPath = ::testing::TempDir() + "zorvex-sim-stderr-" + std::to_string(getpid()) + ".txt";
  // Each argument is quoted on its own, so a move list such as "2,6 4,4" reaches the tool as one
  // argument and not two.
  std::string command = Quote(kSim);
  for (const auto& arg : args) command += " " + Quote(arg);
  // The shell's 2> empties the error file on every run, so no run sees the standard error of an
  // earlier run in the same process.
  testing_support::ToolRun run = testing_support::RunCommand(command + " 2>" + Quote(errPath));
  return {std::move(run.output), ReadFile(errPath), run.status};
}

// The first `lines` lines of a text.
std::string FirstLines(const std::string& text, int lines) {
  // The text must hold at least `lines` newlines. On each pass, end moves to just past the next
  // newline. For "a\nb\nc\n" with 2 lines, end becomes 2 and then 4, giving "a\nb\n". With 0 lines
  // the result is "".
  std::size_t end = 0;
  for (int i = 0; i < lines; ++i) end = text.find('\n', end) + 1;
  return text.substr(0, end);
}

// Only trailing newlines and spaces are removed; leading ones stay. This lets a list can take more
// moves, such as " u", after the final newline of a .moves file is stripped.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// Space-separated tokens, where "u" is an undo. Every token the tool accepts, undos included,
// prints one state line after the new game's line, which is why the error cases count lines this
// way.
const char* const kSeed1Moves = "2,6 4,4 u 4,4 1,5 1,4";

// Each case must exit 0, match its golden file byte for byte on standard output, and write nothing
// to standard error.
TEST(ZorvexSim, MatchesTheGoldenGames) {
  // The second case gives the options in another order and writes the seed in hex as 0x1.
  const struct {
    std::vector<std::string> args;
    const char* golden;
  } cases[] = {
      {{"--seed", "1", "--moves", kSeed1Moves}, "seed1.txt"},
      {{"--moves", kSeed1Moves, "--board", "--seed", "0x1"}, "seed1_board.txt"},
      // A whole game to its end, with undos; the final undo is refused by the ended game.
      {{"--seed", "20261216", "--moves", Trimmed(ReadFile(kData + "game20261216.moves")) + " u"}, "game20261216.txt"},
      {{"--from", kData + "saved_ring_tiles.inf", "--moves", "1,2 6,1 2,2"}, "saved_ring_tiles.txt"},
      // Found by the fuzzer: the 10th and 11th moves leave only cells where every due tile
      // would match, and their placements take some 2.5 and 1 million cell draws.
      {{"--from", kData + "saved_slow_placement.inf", "--moves", "1,1 2,1 4,1 u 6,1 1,2 2,2 3,2 4,2 6,2 1,3 2,3"},
       "saved_slow_placement.txt"},
  };
  for (const auto& c : cases) {
    // The standard error of the run is appended to a failed status check, so the tool's own
    // message shows up in the test report.
    const RunResult run = RunSim(c.args);
    EXPECT_EQ(run.status, 0) << c.golden << ": " << run.err;
    EXPECT_EQ(run.out, ReadFile(kData + c.golden)) << c.golden;
    EXPECT_EQ(run.err, "") << c.golden;
  }
}

TEST(ZorvexSim, NoMovesPrintsTheNewGameOnly) {
  // With no --moves, only the new game's state is printed.
  const RunResult run = RunSim({"--seed", "1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, FirstLines(ReadFile(kData + "seed1.txt"), 1));
  // The 681 bytes are the 340-byte record written as 680 hex digits, plus the newline.
  EXPECT_EQ(run.out.size(), 681u);
}

TEST(ZorvexSim, SavedGameContinuesExactlyAsTheOriginal) {
  // The record after the 40th token of the recorded game, played on with the rest.
  std::istringstream all(Trimmed(ReadFile(kData + "game20261216.moves")));
  // Splitting on whitespace: the trailing newline of the file and any doubled spaces do not become
  // tokens.
  std::vector<std::string> tokens;
  for (std::string token; all >> token;) tokens.push_back(token);
  std::string rest;
  // Tokens from the 41st onward. The space left after the last one is also part of what the tool
  // must accept.
  for (std::size_t i = 40; i < tokens.size(); ++i) rest += tokens[i] + " ";
  const RunResult run = RunSim({"--from", kData + "saved_move40.inf", "--moves", rest});
  EXPECT_EQ(run.status, 0) << run.err;

  // Golden line k + 1 is the state after k tokens. Dropping 40 lines leaves the state after the
  // 40th token, which is the saved state the tool prints first.
  const std::string golden = ReadFile(kData + "game20261216.txt");
  const std::string expected = golden.substr(FirstLines(golden, 40).size());
  // Takes one line for the loaded state plus one per remaining token. For 100 tokens that is 61
  // lines. This leaves out the golden's last line, which comes from its trailing " u".
  EXPECT_EQ(run.out, FirstLines(expected, static_cast<int>(tokens.size()) - 40 + 1));
}

TEST(ZorvexSim, UndoRightAfterLoadingKeepsTheLoadedGame) {
  // The undo is accepted (exit 0), but the game stays as loaded.
  const RunResult run = RunSim({"--from", kData + "saved_move40.inf", "--moves", "u"});
  EXPECT_EQ(run.status, 0);
  const std::string line = FirstLines(run.out, 1);
  // Two equal lines: the loaded state, and the same state printed again after the undo.
  EXPECT_EQ(run.out, line + line);
}

TEST(ZorvexSim, BadMovesStopAfterTheStatesBefore) {
  const std::string golden = ReadFile(kData + "seed1.txt");
  const struct {
    const char* moves;
    // Counting the new game's line, plus one line for each token accepted before the bad one.
    int goodStates;  // lines printed before the error
    const char* says;
  } cases[] = {
      {"2,6 1,1", 2, "empty"},
      {"2,6 0,3", 2, "1 to 6"},
      {"2,6 7,1", 2, "1 to 6"},
      {"3,0", 1, "1 to 6"},
      {"1,7", 1, "1 to 6"},
      {"-1,2", 1, "1 to 6"},
      {"99999999999999999999,1", 1, "1 to 6"},
      {"3", 1, "neither"},
      {"a,b", 1, "neither"},
      {"3,4,5", 1, "neither"},
      {"3;4", 1, "neither"},
      {"2,6 U", 2, "neither"},
      {"2,6 4,4 u 4,4 ,", 5, "neither"},
  };
  // For "2,6 1,1", the new game and the state after "2,6" are printed, then "1,1" stops the run
  // with exit 2 and a message containing "empty". A number too large to parse is reported as out
  // of range, and an upper-case "U" is not an undo.
  for (const auto& c : cases) {
    const RunResult run = RunSim({"--seed", "1", "--moves", c.moves});
    EXPECT_EQ(run.status, 2) << c.moves;
    EXPECT_EQ(run.out, FirstLines(golden, c.goodStates)) << c.moves;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.moves << ": " << run.err;
  }
}

TEST(ZorvexSim, MoveAfterTheEndIsAnError) {
  const std::string moves = Trimmed(ReadFile(kData + "game20261216.moves"));
  // The run gets the whole recorded game followed by "3,3" where the golden game had " u".
  const RunResult run = RunSim({"--seed", "20261216", "--moves", moves + " 3,3"});
  EXPECT_EQ(run.status, 2);
  const std::string golden = ReadFile(kData + "game20261216.txt");
  // All golden lines except the last. That last line belongs to the golden's trailing " u", so
  // every state before the refused move is still printed.
  EXPECT_EQ(run.out, golden.substr(0, golden.size() - FirstLines(golden, 1).size()));
  EXPECT_NE(run.err.find("ended"), std::string::npos) << run.err;
}

// A damaged save is refused while loading: nothing is printed, and "1,1" is never played. The
// messages name the byte where reading stopped, and a file of any length other than 340 bytes is
// refused.
TEST(ZorvexSim, RefusesDamagedSavedGames) {
  const struct {
    const char* file;
    const char* says;
  } cases[] = {
      {"malformed/cell_nine.inf", "cell_nine.inf: byte 69: cell (3, 3) holds 9"},
      {"malformed/ring_cell_255.inf", "byte 154: cell (7, 0) holds 255"},
      {"malformed/tiles_to_place_5.inf", "byte 312: TilesToPlace is 5"},
      {"malformed/tiles_to_place_1.inf", "TilesToPlace is 1"},
      {"malformed/next_tile_zero.inf", "byte 328: NextTiles[1] is 0"},
      {"malformed/next_tile_huge.inf", "byte 336: NextTiles[3] is 2147483647"},
      {"malformed/short_339.inf", "340 bytes"},
      {"malformed/long_341.inf", "340 bytes"},
      {"malformed/empty.inf", "340 bytes"},
      {"no-such-file.inf", "cannot open"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunSim({"--from", kData + c.file, "--moves", "1,1"});
    EXPECT_EQ(run.status, 2) << c.file;
    EXPECT_EQ(run.out, "") << c.file;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.file << ": " << run.err;
  }
}

// The last line of a text, without its newline.
std::string LastLine(const std::string& text) {
  // Trailing newlines go first. When there is only one line, rfind gives npos and npos + 1 wraps
  // to 0, so the whole text is returned.
  const std::string trimmed = Trimmed(text);
  return trimmed.substr(trimmed.rfind('\n') + 1);
}

// After each --auto run, the moves the engine chose are taken from the last line of standard
// error.
TEST(ZorvexSim, AutoPlaysToTheEndAndItsMovesReplay) {
  const struct {
    std::vector<std::string> start;
  } cases[] = {
      {{"--seed", "1", "--moves", "2,6 u 4,4"}},
      {{"--from", kData + "saved_move40.inf"}},
  };
  for (const auto& c : cases) {
    // --auto and a budget of 0 are added to this copy only. The replay below starts again from
    // c.start, so it plays only the listed moves.
    std::vector<std::string> args = c.start;
    for (const char* a : {"--auto", "--budget-ms", "0"}) args.push_back(a);
    const RunResult run = RunSim(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string moves = LastLine(run.err);
    ASSERT_FALSE(moves.empty());

    // Played back with --moves, the engine's game gives the very same states.
    std::vector<std::string> replay = c.start;
    // Equals replay.size() when c.start has no --moves option.
    const std::size_t given = std::find(replay.begin(), replay.end(), "--moves") - replay.begin();
    // Engine moves continue after the moves that were given. For the first case this gives "2,6 u
    // 4,4 <engine moves>".
    if (given < replay.size())
      replay[given + 1] += " " + moves;
    else
      replay.insert(replay.end(), {"--moves", moves});
    const RunResult again = RunSim(replay);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, run.out);

    // It stopped because the game ended: one more move is refused.
    replay.back() += " 3,3";
    const RunResult after = RunSim(replay);
    EXPECT_EQ(after.status, 2);
    EXPECT_NE(after.err.find("ended"), std::string::npos) << after.err;
  }
}

// The score in a state line: the record's 340 bytes in hex, Score little-endian at byte 320.
int32_t ScoreOfStateLine(const std::string& hex) {
  uint32_t score = 0;
  for (int i = 3; i >= 0; --i) score = score << 8 | std::stoul(hex.substr(2 * (320 + i), 2), nullptr, 16);
  return static_cast<int32_t>(score);
}

// The engine's race after a game plays what zorvex-sim's engine plays from the same seed.
TEST(ZorvexSim, TheEnginesRaceScoresWhatItsAutoPlayScores) {
  for (const uint32_t seed : {40u, 72u}) {  // short games for the engine: cheap under the sanitizers
    const RunResult run =
        RunSim({"--seed", std::to_string(seed), "--auto", "--budget-ms", std::to_string(game::kRaceBudgetMs)});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string last = LastLine(run.out);
    // A full record line is required before ScoreOfStateLine reads offsets 640 to 647 from it.
    ASSERT_EQ(last.size(), 2 * game::kGameRecordSize) << last;
    // The race is run with the same seed and budget as the --auto run, and must reach the score of
    // that run's last state.
    EXPECT_EQ(game::RaceEngine(seed, {game::kRaceBudgetMs, 0}), ScoreOfStateLine(last)) << "seed " << seed;
  }
}

TEST(ZorvexSim, AutoBenchPrintsOneLinePerPlayer) {
  // A single game per player, with no time budget.
  const RunResult run = RunSim({"--auto-bench", "1", "--budget-ms", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::vector<std::string> names;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name, word;
    words >> name;
    names.push_back(name);
    std::vector<std::string> keys;
    while (words >> word) keys.push_back(word.substr(0, word.find('=') + 1));
    EXPECT_EQ(keys,
              (std::vector<std::string>{"mean=", "median=", "best=", "moves=", "ms_per_move=", "wall_ms_per_move="}))
        << line;
  }
  // Checks both which players are listed and the order they appear in.
  EXPECT_EQ(names, (std::vector<std::string>{"engine", "random", "greedy"}));
}

TEST(ZorvexSim, RefusesBadCommandLines) {
  // 4294967296 is one past the unsigned 32-bit range. The later cases mix options that cannot go
  // together, such as --auto-bench with --seed or --auto, --verify with --board, and --from with
  // --challenge.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--moves", "1,1"},
      {"--seed"},
      {"--seed", "abc"},
      {"--seed", "4294967296"},
      {"--seed", "-1"},
      {"--seed", "1", "--bogus"},
      {"--seed", "1", "--moves"},
      {"--auto-bench", "0"},
      {"--auto-bench", "x"},
      {"--auto-bench", "2", "--seed", "1"},
      {"--auto-bench", "2", "--auto"},
      {"--seed", "1", "--auto", "--budget-ms", "-5"},
      {"--seed", "1", "--auto", "--budget-ms"},
      {"--verify"},
      {"--verify", "1ABC", "--board"},
      {"--from", "game.inf", "--challenge"},
  };
  // Each case must exit 2 with nothing on standard output and a usage message on standard error.
  for (const auto& args : cases) {
    const RunResult run = RunSim(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(run.out, "") << ::testing::PrintToString(args);
    EXPECT_NE(run.err.find("usage"), std::string::npos) << run.err;
  }
}

// ---- --bank ---------------------------------------------------------------------

// The value of "key=" in a report line, or "" when it is missing.
std::string Field(const std::string& report, const std::string& key) {
  // The leading "\n" lets a key at the very start of the report match the start-of-line form. "
  // key=" is tried first.
  const std::string text = "\n" + report;
  std::size_t at = text.find(" " + key + "=");
  if (at == std::string::npos) at = text.find("\n" + key + "=");
  if (at == std::string::npos) return "";
  // Skips the space or newline and the "=". In "games=2 total=10\n", Field(…, "total") gives "10".
  // A value at the very end, with nothing after it, runs to the end of the text.
  const std::size_t start = at + key.size() + 2;
  return text.substr(start, text.find_first_of(" \n", start) - start);
}

TEST(ZorvexSim, BankSummarisesEveryGameOfItsCsvWhateverTheJobs) {
  // The file name includes the process id, like the error file in RunSim, so tests running side by
  // side do not share it.
  const std::string csvPath = ::testing::TempDir() + "zorvex-sim-bank-" + std::to_string(getpid()) + ".csv";
  const RunResult two =
      RunSim({"--bank", "7..11", "--player", "greedy", "--budget-ms", "0", "--jobs", "2", "--csv", csvPath});
  ASSERT_EQ(two.status, 0) << two.err;
  const std::string csv = ReadFile(csvPath);
  std::remove(csvPath.c_str());

  // One line per seed, in seed order, and the summary adds them up.
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "seed,player,budget_ms,score,moves,ended,cpu_ms");
  long long totalMoves = 0, deaths = 0;
  std::vector<std::string> seeds;
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    std::istringstream row(line);
    // A cell can hold no comma, so exactly 7 cells are expected per row.
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 7u) << line;
    seeds.push_back(cells[0]);
    EXPECT_EQ(cells[1], "greedy");
    totalMoves += std::stoll(cells[4]);
    // The "ended" column is 0 or 1 per game, so its sum counts the games that ended.
    deaths += std::stoll(cells[5]);
  }
  EXPECT_EQ(seeds, (std::vector<std::string>{"7", "8", "9", "10", "11"}));
  EXPECT_EQ(deaths, 5);  // no cap: every game played to its end
  EXPECT_EQ(Field(two.out, "total"), std::to_string(totalMoves)) << two.out;
  EXPECT_EQ(Field(two.out, "deaths"), "5") << two.out;
  EXPECT_EQ(Field(two.out, "capped"), "0") << two.out;
  // Only the presence of these figures is checked, not their values.
  for (const char* key : {"mean", "p10", "median", "p90", "per_1000_moves", "ci95", "cpu_ms_per_move"})
    EXPECT_NE(Field(two.out, key), "") << key << "\n" << two.out;

  // One job or two: the same games, the same figures (processor time aside).
  const RunResult one = RunSim({"--bank", "7..11", "--player", "greedy", "--budget-ms", "0"});
  ASSERT_EQ(one.status, 0) << one.err;
  // Compares everything before the first "cpu_ms", because processor time changes from run to run.
  EXPECT_EQ(one.out.substr(0, one.out.find("cpu_ms")), two.out.substr(0, two.out.find("cpu_ms")));
}

TEST(ZorvexSim, BankMoveCapIsReportedAndCountsNoDeath) {
  const RunResult run = RunSim({"--bank", "1..2", "--player", "random", "--move-cap", "5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("move_cap=5 games=2"), std::string::npos) << run.out;
  // Two games each stopped at 5 moves give 10 moves in total, both capped.
  EXPECT_EQ(Field(run.out, "total"), "10") << run.out;
  EXPECT_EQ(Field(run.out, "capped"), "2") << run.out;
  EXPECT_EQ(Field(run.out, "deaths"), "0") << run.out;
  // No death in 10 moves: the exact 95 % bound is -ln(0.025) = 3.689 deaths per 10 moves.
  EXPECT_EQ(Field(run.out, "ci95"), "0.000..368.888") << run.out;
}

// These refusals have to name the tool on standard error. They are not required to print a usage
// message.
TEST(ZorvexSim, BankRefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bank"},
      {"--bank", "5"},
      {"--bank", "5..2"},
      {"--bank", "1..x"},
      {"--bank", "0..1000000"},
      {"--bank", "1..2", "--player", "perfect"},
      {"--bank", "1..2", "--jobs", "0"},
      {"--bank", "1..2", "--move-cap", "0"},
      {"--bank", "1..2", "--budget-ms", "-1"},
      {"--bank", "1..2", "--seed", "1"},
      {"--bank", "1..2", "--csv", "/nonexistent-folder/bank.csv"},
  };
  for (const auto& args : cases) {
    const RunResult run = RunSim(args);
    EXPECT_EQ(run.status, 2) << ::testing::PrintToString(args);
    EXPECT_EQ(run.out, "") << ::testing::PrintToString(args);
    EXPECT_NE(run.err.find("zorvex-sim"), std::string::npos) << run.err;
  }
}

TEST(ZorvexSim, ChallengeCodeOfAGameProvesItsScore) {
  // The engine plays a game to its end; a game with undos that change nothing
  // (a second one, one after the end); a whole golden game.
  const std::vector<std::vector<std::string>> games = {
      {"--seed", "5", "--auto", "--budget-ms", "1", "--challenge"},
      {"--seed", "1", "--moves", std::string(kSeed1Moves) + " u u", "--challenge"},
      {"--seed", "20261216", "--moves", Trimmed(ReadFile(kData + "game20261216.moves")) + " u", "--challenge"},
  };
  for (const auto& args : games) {
    const RunResult played = RunSim(args);
    ASSERT_EQ(played.status, 0) << played.err;
    // With --challenge, the last line of standard output is the code.
    const std::string code = LastLine(played.out);
    const RunResult verified = RunSim({"--verify", code});
    ASSERT_EQ(verified.status, 0) << verified.err;
    // The score is the one of the last state the game printed.
    const std::string out = Trimmed(played.out);
    // Dropping the code's line leaves the last state line at the end.
    const std::string lastState = out.substr(0, out.find_last_of('\n'));
    const std::string hex = lastState.substr(lastState.find_last_of('\n') + 1);
    uint32_t score = 0;
    // The same little-endian read of bytes 320 to 323 as in ScoreOfStateLine, printed unsigned.
    for (int i = 3; i >= 0; --i)
      score = score << 8 | static_cast<uint32_t>(std::stoi(hex.substr(2 * (320 + i), 2), nullptr, 16));
    EXPECT_EQ(verified.out, "score " + std::to_string(score) + "\n") << code;
  }
}

TEST(ZorvexSim, VerifyRefusesCodesThatProveNothing) {
  const RunResult played = RunSim({"--seed", "1", "--moves", kSeed1Moves, "--challenge"});
  ASSERT_EQ(played.status, 0) << played.err;
  std::string code = LastLine(played.out);
  std::string typo = code;
  // Changes one character, A to B or back, so the code differs in exactly one place.
  typo[5] = typo[5] == 'A' ? 'B' : 'A';
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "empty"}, {"hello, world", "\",\" is not a character"}, {typo, "typo"}, {code.substr(0, 12), "typo"}};
  for (const auto& [text, why] : cases) {
    const RunResult run = RunSim({"--verify", text});
    EXPECT_EQ(run.status, 2) << text;
    EXPECT_EQ(run.out, "") << text;
    EXPECT_NE(run.err.find("proves nothing"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(why), std::string::npos) << run.err;
  }
}

}  // namespace
