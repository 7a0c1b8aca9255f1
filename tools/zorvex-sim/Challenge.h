// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-sim's challenge codes (game/ChallengeCode):
//
//   zorvex-sim --seed S | --code C | --daily D [--moves ...] [--auto] --challenge
//   zorvex-sim --replay FILE --challenge
//   zorvex-sim --verify CODE
//
// --challenge prints the game's code as the last line of standard output,
// after the states: the steps as played (an undo that changed nothing is
// left out) and the score they reach, finished or not. A game from --from
// has no board code and so no challenge code: refused.
//
// --verify plays a code through the rules and prints "score N", the score it
// proves; a code that proves nothing is told on standard error with the
// reason (a typo, a damaged code, a move the rules refuse, a score the moves
// do not reach) and the exit status is 2.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/Board.h"
#include "game/ReplayFile.h"

namespace sim {

struct ChallengeOptions {
  bool print = false;      // --challenge
  std::string verifyCode;  // --verify CODE
  bool verify = false;
};

// Takes argv[i] (and its value) when it is a challenge option; true when taken.
bool TakeChallengeOption(std::string_view arg, int& i, int argc, char** argv, ChallengeOptions& options);

// The steps of a game as they were played, for its code.
class ChallengeSteps {
 public:
  // One token of --moves played from `before` to `after` ("u" or "x,y").
  void Played(const std::string& token, const game::GameRecord& before, const game::GameRecord& after);
  // The engine's moves in --moves syntax ("x,y x,y ...").
  void PlayedByEngine(const std::string& moves);
  [[nodiscard]] const std::vector<game::ReplayMove>& Steps() const { return steps_; }

 private:
  std::vector<game::ReplayMove> steps_;
};

// Prints the code of a game from seed as the last line; the exit status.
int PrintChallenge(uint32_t seed, const ChallengeSteps& steps, int32_t score);
// Prints the code of a replay read from a file; the exit status.
int PrintChallenge(const game::Replay& replay);
// --verify: prints "score N" or tells why the code proves nothing; the exit status.
int RunVerify(const std::string& code);

}  // namespace sim
