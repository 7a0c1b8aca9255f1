// SPDX-License-Identifier: GPL-3.0-or-later
// Challenge codes: a game as one short text a friend can paste, watch and
// check. It holds the board's seed, every move and undo, and the score they
// reach; reading it plays the steps through the rules, so a code that reads
// proves its score.
//
// The text is Crockford base 32 (the digits of board codes: any case, O read
// as 0, I and L as 1; spaces, tabs, line breaks and '-' are ignored) over a
// stream of bits, most significant first:
//
//   5 bits     the format, 1
//   32 bits    the seed
//   score      a number: groups of 5 bits, a "more" bit and 4 bits of the
//              value, lowest first, the last group not 0 unless it is the only one
//   steps      the number of steps, the same way
//   the steps  three at a time in 16 bits, a * 37^2 + b * 37 + c with 0 an
//              undo and 1 + (x - 1) + 6 (y - 1) the move of cell (x, y); a
//              last group of two takes 11 bits, of one 6 bits
//   zero bits  to the end of the last character
//
// and one check character after them: every character i weighs alpha^(i mod
// 31) over GF(32) and the whole sums to 0, so every single wrong character
// and every swap of two neighbours is caught, at any length. A game of 100
// moves takes about 120 characters.
//
// A code is outside input. ReadChallengeCode refuses, saying why: a text
// over kChallengeMaxTextBytes or with more than kReplayMaxMoves steps, a
// character that is no digit, a check character that does not fit, another
// format, a stream that ends early or has bits left over, and steps the rules
// refuse (a move on an empty cell or after the end) or that do not reach the
// score. The steps are played as ReplayFile plays them: a move repeated after
// its undo reuses the state it gave before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/ReadResult.h"
#include "game/ReplayFile.h"

namespace game {

// The longest text read (separators included); longer is refused unread.
inline constexpr std::size_t kChallengeMaxTextBytes = std::size_t{1} << 20;
// The format written in the first character.
inline constexpr int kChallengeFormat = 1;

// The code of a game started from seed with these steps, reaching score
// (which must be 0 or more; the caller knows the steps reach it). Undos that
// changed nothing are fine: they replay as nothing. "" when a step is
// neither an undo nor a move of an inner cell.
[[nodiscard]] std::string ChallengeCodeOf(uint32_t seed, const std::vector<ReplayMove>& steps, int32_t score);
// The code of a replay with a seed whose start is the seed's new game; ""
// for one without (a game that began from a saved game has no board code).
[[nodiscard]] std::string ChallengeCodeOf(const Replay& replay);

// Reads a code and plays it through the rules: the replay (seed, start,
// steps, score), or why the code proves nothing. The error names no file.
[[nodiscard]] core::ReadResult<Replay> ReadChallengeCode(std::string_view text,
                                                         int64_t placementDrawLimit = kPlacementDrawLimit);

}  // namespace game
