// SPDX-License-Identifier: GPL-3.0-or-later
// Board codes: the generator state that starts a game, in a form players can
// type and share. Every board and every arrival of a game follows from that
// state (NewGameFromSeed), so two players with the same code who make the same
// moves see the same tiles.
//
// A code is the 32-bit seed in Crockford base 32, 7 data characters (the
// first one 0 .. 7, as 35 bits hold 32) and one check character, shown as
// "ABCD-EFGH". The check is a weighted sum over GF(32), so every change of a
// single character and every swap of two neighbouring characters (the check
// character included) is caught. Reading ignores case, spaces and '-', and
// reads O as 0 and I or L as 1.
//
// The daily board's seed is a hash of the UTC date: the same all day for
// everyone, unrelated from one day to the next.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Random.h"
#include "core/ReadResult.h"
#include "game/Board.h"

namespace game {

// The characters of a code, not counting the '-': 7 data and 1 check.
inline constexpr int kBoardCodeChars = 8;

// The digits of codes (board codes and challenge codes): Crockford base 32.
inline constexpr std::string_view kCodeDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
// A typed character as a digit 0 .. 31 (any case; O is 0, I and L are 1);
// -1 for a separator (' ' or '-'), -2 for anything else.
[[nodiscard]] int CodeDigitOf(char c);
// The check over GF(32): digit i weighs alpha^(i mod 31), so every single
// wrong digit and every swap of two neighbours changes the sum, at any
// length. A code whose check digit fits sums to 0.
[[nodiscard]] int CodeCheckSum(std::span<const int> digits);
// The digit that, put after `digits`, makes the whole sum to 0.
[[nodiscard]] int CodeCheckDigit(std::span<const int> digits);

// "ABCD-EFGH" for a seed.
[[nodiscard]] std::string BoardCodeFromSeed(uint32_t seed);
// The seed of a typed code, or an error (naming no file: the caller knows
// where the code came from) saying what is wrong: a character that is no
// digit of a code, a wrong length, a check character that does not fit (a
// typo), a value above 32 bits.
[[nodiscard]] core::ReadResult<uint32_t> SeedFromBoardCode(std::string_view text);

// The daily board's seed for a UTC date (month 1 .. 12, day 1 .. 31).
[[nodiscard]] uint32_t DailySeed(int year, int month, int day);
// The UTC date of a Unix time as yyyymmdd (20261217).
[[nodiscard]] int UtcDateOf(int64_t unixTime);
// The daily seed of a yyyymmdd date.
[[nodiscard]] uint32_t DailySeedOfDate(int yyyymmdd);
// Whether yyyymmdd is a real date in years 1970 .. 9999.
[[nodiscard]] bool IsValidDate(int yyyymmdd);
// The date one day later or earlier (for streaks), yyyymmdd.
[[nodiscard]] int NextDate(int yyyymmdd);
[[nodiscard]] int PreviousDate(int yyyymmdd);

// Starts a new game on the board of a seed: the generator state is set to the
// seed, then NewGame draws from it. An ordinary new game is the same with the
// seed random.State() had before NewGame.
void NewGameFromSeed(Game& game, uint32_t seed, core::RandomGenerator& random);

}  // namespace game
