// SPDX-License-Identifier: GPL-3.0-or-later
// Replays: a game as its start and its moves, replayed through the rules.
//
// The exported file is small readable text, one item per line:
//
//   brimov-zorvex replay 1
//   board 0ABC-DEFG
//   score 1234
//   moves 3,4 5,1 u 2,2
//
// "board" names the start by its board code. A game whose start has no code
// (one resumed from a saved game older than the history) gives its whole
// start record instead: "start" and the record's 340 bytes in hex. "moves"
// is one line: "x,y" moves the tile of inner cell (x, y), "u" undoes. Blank
// lines and lines starting with '#' are ignored; the four items come once each,
// in any order after the first line.
//
// An imported file is outside input. ReadReplay refuses, with the file and
// the line at fault: a file over kReplayMaxBytes or with more than
// kReplayMaxMoves moves, a bad first line, an unknown or repeated item, a bad
// code (see BoardCode.h) or start record, a move that is not "x,y" in 1 .. 6
// or "u", a move on an empty cell or after the game ended (every move is
// played through the rules), and a score the moves do not reach. Checking a
// file plays each distinct move once: a move repeated after its undo reuses
// the state it gave before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ReadResult.h"
#include "game/Board.h"

namespace game {

inline constexpr std::size_t kReplayMaxBytes = std::size_t{1} << 20;
inline constexpr std::size_t kReplayMaxMoves = 100000;
// The first line of a replay file (not translated: the file's own words).
inline constexpr std::string_view kReplayHeader = "brimov-zorvex replay 1";

// One step: a move of the tile in (x, y), or an undo (x = y = 0).
struct ReplayMove {
  int x = 0;
  int y = 0;
  bool undo = false;
  friend bool operator==(const ReplayMove&, const ReplayMove&) = default;
};

struct Replay {
  // The seed of the board code; absent when the game began from a record alone.
  std::optional<uint32_t> seed;
  // The record the moves start from (for a seed: the new game it starts).
  GameRecord start{};
  std::vector<ReplayMove> moves;
  // The score the game reached, as stored.
  int32_t score = 0;
  // For a stored game that replays only in part: two lines for the player
  // (parted by '\n'), "" when the game replays whole.
  std::string notice;
};

// What replaying gives.
struct ReplayOutcome {
  // states[0] is the start, states[i] the record after step i; only the steps
  // that could be played are here (all of them unless `fault`).
  std::vector<GameRecord> states;
  // Whether the game was still on after each state (parallel to states).
  std::vector<bool> active;
  // Empty, or what stopped the replay: "move 12 (3,4): the cell is empty".
  std::string fault;
  // The step (from 1) that could not be played, 0 when none.
  std::size_t faultStep = 0;
  // Every step played and the last state's score is the stored score.
  bool sound = false;
};

// A replay from its board code's seed: the start is the seed's new game.
[[nodiscard]] Replay ReplayFromSeed(uint32_t seed);

// Reads an exported replay and checks it through the rules; an error names
// fileName and the line at fault. placementDrawLimit is lowered by the fuzzer only.
[[nodiscard]] core::ReadResult<Replay> ReadReplay(std::string_view text, std::string_view fileName,
                                                  int64_t placementDrawLimit = kPlacementDrawLimit);
// The file text of a replay (ends with a newline): "board" when the seed's
// new game is the start, else "start".
[[nodiscard]] std::string WriteReplay(const Replay& replay);
// "3,4 5,1 u 2,2"
[[nodiscard]] std::string MovesText(const std::vector<ReplayMove>& moves);

// Plays a replay through the rules, step by step. A stored game that does not
// replay to its stored score comes back with sound = false, for the viewer to
// show as damaged.
[[nodiscard]] ReplayOutcome PlayReplay(const Replay& replay, int64_t placementDrawLimit = kPlacementDrawLimit);

}  // namespace game
