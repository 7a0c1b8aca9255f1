// SPDX-License-Identifier: GPL-3.0-or-later
#include "Challenge.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "game/ChallengeCode.h"

namespace sim {
namespace {

// Matches the exit status 2 that Challenge.h gives for a code that proves nothing.
constexpr int kErrorExit = 2;

int Fail(const std::string& message) {
  // Flushes stdout first, so states already printed come out before the message.
  std::fflush(stdout);
  std::fprintf(stderr, "zorvex-sim: %s\n", message.c_str());
  return kErrorExit;
}

}  // namespace

bool TakeChallengeOption(std::string_view arg, int& i, int argc, char** argv, ChallengeOptions& options) {
  if (arg == "--challenge") {
    options.print = true;
    return true;
  }
  // When --verify is the last argument it is not taken, and false returns it to the caller.
  if (arg == "--verify" && i + 1 < argc) {
    options.verify = true;
    options.verifyCode = argv[++i];
    return true;
  }
  return false;
}

void ChallengeSteps::Played(const std::string& token, const game::GameRecord& before, const game::GameRecord& after) {
  if (token == "u") {
    // An undo of an ended game, or a second one, changes nothing: no step.
    if (std::memcmp(&before, &after, sizeof before) != 0) steps_.push_back({0, 0, true});
    return;
  }
  const std::size_t comma = token.find(',');
  // For a token "x,y", x comes from before the comma and y from after it, both through stoi, which
  // throws on a non-number.
  steps_.push_back({std::stoi(token.substr(0, comma)), std::stoi(token.substr(comma + 1)), false});
}

void ChallengeSteps::PlayedByEngine(const std::string& moves) {
  std::istringstream tokens(moves);
  std::string token;
  // Splits the moves on whitespace and parses each token the way Played does.
  while (tokens >> token) {
    const std::size_t comma = token.find(',');
    steps_.push_back({std::stoi(token.substr(0, comma)), std::stoi(token.substr(comma + 1)), false});
  }
}

int PrintChallenge(uint32_t seed, const ChallengeSteps& steps, int32_t score) {
  const std::string code = game::ChallengeCodeOf(seed, steps.Steps(), score);
  // An empty code means the game has none.
  if (code.empty()) return Fail("the game has no challenge code");
  std::printf("%s\n", code.c_str());
  return 0;
}

int PrintChallenge(const game::Replay& replay) {
  const std::string code = game::ChallengeCodeOf(replay);
  if (code.empty()) return Fail("the replay starts from a saved game, not a board code: it has no challenge code");
  std::printf("%s\n", code.c_str());
  return 0;
}

int RunVerify(const std::string& code) {
  const core::ReadResult<game::Replay> read = game::ReadChallengeCode(code);
  if (!read) return Fail("the code proves nothing: " + read.error().reason);
  // Reached only after ReadChallengeCode succeeded; the score printed is the one the code proves.
  std::printf("score %d\n", read->score);
  return 0;
}

}  // namespace sim
