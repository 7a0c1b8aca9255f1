// SPDX-License-Identifier: GPL-3.0-or-later
// Board codes and the daily board: round trips, typos caught, dates.
#include <gtest/gtest.h>

#include <bit>
#include <set>

#include "game/BoardCode.h"

namespace {

using game::BoardCodeFromSeed;
using game::SeedFromBoardCode;

// The seed read, or nothing: compared with the seed a code was made from.
std::optional<uint32_t> SeedOf(std::string_view typed) {
  // Turns the read result into an optional so EXPECT_EQ can compare it with a plain seed. The
  // reason for a refusal is dropped.
  const core::ReadResult<uint32_t> read = SeedFromBoardCode(typed);
  return read ? std::optional<uint32_t>(*read) : std::nullopt;
}

constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

std::vector<uint32_t> SomeSeeds() {
  // Edge seeds: zero, the values around one digit's range (31 and 32), both sides of the top bit,
  // and all ones.
  std::vector<uint32_t> seeds = {0, 1, 31, 32, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 123456789u};
  core::RandomGenerator random(99);
  // The fixed generator seed makes the list the same on every run. The Next(2) term shifted to bit
  // 31 puts the top bit in play for random seeds too.
  for (int i = 0; i < 200; ++i) seeds.push_back(random.Next(0xFFFFFFFFu) ^ (random.Next(2) << 31));
  return seeds;
}

TEST(BoardCode, RoundTripsInItsShownForm) {
  for (const uint32_t seed : SomeSeeds()) {
    const std::string code = BoardCodeFromSeed(seed);
    // The shown form is 9 characters: four, a dash at index 4, then four.
    ASSERT_EQ(code.size(), 9u) << code;
    EXPECT_EQ(code[4], '-') << code;
    for (std::size_t i = 0; i < code.size(); ++i) {
      if (i != 4) {
        EXPECT_NE(kDigits.find(code[i]), std::string_view::npos) << code;
      }
    }
    const core::ReadResult<uint32_t> read = SeedFromBoardCode(code);
    ASSERT_TRUE(read) << code << ": " << read.error().Describe();
    EXPECT_EQ(*read, seed) << code;
  }
}

TEST(BoardCode, ReadsWhatPlayersType) {
  const uint32_t seed = 0x01234567u;
  const std::string code = BoardCodeFromSeed(seed);
  std::string lower = code;
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string spaced;
  // Each code character followed by a space, with the dash dropped.
  for (const char c : code)
    if (c != '-') spaced += std::string(1, c) + " ";
  std::string noDash = code.substr(0, 4) + code.substr(5);
  // All four typed forms must read back to the same seed: lower case, spaced, without the dash,
  // and padded with blanks.
  for (const std::string& typed : {lower, spaced, noDash, "  " + code + " "}) {
    EXPECT_EQ(SeedOf(typed), seed) << "\"" << typed << "\"";
  }
  // O reads as 0, I and L as 1: find a code holding 0 and 1 and type them as letters.
  for (uint32_t s = 0x00000001u;; s += 0x1021u) {
    std::string c = BoardCodeFromSeed(s);
    if (c.find('0') == std::string::npos || c.find('1') == std::string::npos) continue;
    std::string typed = c;
    for (char& ch : typed) ch = ch == '0' ? 'o' : ch == '1' ? 'L' : ch;
    EXPECT_EQ(SeedOf(typed), s) << typed;
    for (char& ch : typed) ch = ch == 'L' ? 'i' : ch;
    EXPECT_EQ(SeedOf(typed), s) << typed;
    break;
  }
}

// Every change of one character and every swap of two neighbours is refused.
TEST(BoardCode, CatchesEverySingleTypoAndNeighbourSwap) {
  int typos = 0;
  for (const uint32_t seed : SomeSeeds()) {
    std::string code = BoardCodeFromSeed(seed);
    // The dash is removed, so typos are made on the 8-character form, which the reader accepts as
    // the noDash case shows.
    code.erase(4, 1);
    for (std::size_t i = 0; i < code.size(); ++i) {
      for (const char d : kDigits) {
        if (d == code[i]) continue;
        std::string typo = code;
        typo[i] = d;
        ++typos;
        EXPECT_FALSE(SeedFromBoardCode(typo)) << code << " -> " << typo;
      }
      // Swapping two equal neighbours changes nothing, so such pairs are skipped.
      if (i + 1 < code.size() && code[i] != code[i + 1]) {
        std::string swapped = code;
        std::swap(swapped[i], swapped[i + 1]);
        EXPECT_FALSE(SeedFromBoardCode(swapped)) << code << " -> " << swapped;
      }
    }
  }
  // Guards that the loops ran: 208 seeds times 8 positions times 31 other characters gives 51584
  // typos.
  EXPECT_GT(typos, 50000);
}

TEST(BoardCode, RefusesWithAReason) {
  const std::string good = BoardCodeFromSeed(77);
  // A code over 32 bits: a first character above 7 with a fitting check character.
  std::string big;
  // Tries every check character after a leading Z. A candidate whose refusal does not mention a
  // typo passed the check, so it is kept as a value over 32 bits.
  for (const char check : kDigits) {
    const std::string candidate = "Z" + good.substr(1, 3) + good.substr(5, 3) + check;
    const core::ReadResult<uint32_t> read = SeedFromBoardCode(candidate);
    if (!read && read.error().reason.find("typo") == std::string::npos) big = candidate;
  }
  ASSERT_FALSE(big.empty());
  struct Case {
    std::string text;
    std::string reason;
  };
  // Lengths count code characters without the dash. The first 8 characters of the shown form hold
  // the dash, so 7; good plus "0" makes 9, reported as more. A changed last character fails the
  // check and is reported as a typo.
  const Case cases[] = {
      {"", "8 characters, this one 0"},
      {good.substr(0, 8), "8 characters, this one 7"},
      {good + "0", "8 characters, this one more"},
      {good.substr(0, 3) + "U" + good.substr(4), "\"U\" is not a character"},
      {good.substr(0, 3) + "\x01" + good.substr(4), "only letters and digits"},
      {good.substr(0, 8) + (good[8] == '0' ? "1" : "0"), "typo"},
      {big, "first character must be 0 to 7"},
  };
  for (const Case& c : cases) {
    const core::ReadResult<uint32_t> read = SeedFromBoardCode(c.text);
    ASSERT_FALSE(read) << c.text;
    const std::string why = read.error().Describe();
    // For a typed code the description must be the bare reason, with no file or line added.
    EXPECT_EQ(why, read.error().reason) << "a typed code names no file or line";
    EXPECT_NE(why.find(c.reason), std::string::npos) << "\"" << c.text << "\": " << why;
  }
}

TEST(DailyBoard, OneSeedPerUtcDayUnrelatedToTheNext) {
  // The set catches any seed repeated across about three years of days.
  std::set<uint32_t> seeds;
  int date = 20250101;
  uint32_t previous = game::DailySeedOfDate(date);
  int changedBits = 0;
  constexpr int kDays = 3 * 366;
  for (int i = 0; i < kDays; ++i) {
    date = game::NextDate(date);
    const uint32_t seed = game::DailySeedOfDate(date);
    EXPECT_TRUE(seeds.insert(seed).second) << date;
    // popcount of the XOR counts the bits that changed from the previous day's seed.
    changedBits += std::popcount(seed ^ previous);
    previous = seed;
  }
  // Neighbouring days differ in about half their bits, as unrelated numbers do.
  EXPECT_NEAR(changedBits / double(kDays), 16.0, 1.0);
  // The year, month and day form and the packed yyyymmdd form must give the same seed.
  EXPECT_EQ(game::DailySeed(2026, 12, 17), game::DailySeedOfDate(20261217));
  // The whole UTC day has one board.
  EXPECT_EQ(game::UtcDateOf(1797465600), 20261217);
  // 86399 is the day's last second and 86400 begins the next day.
  EXPECT_EQ(game::UtcDateOf(1797465600 + 86399), 20261217);
  EXPECT_EQ(game::UtcDateOf(1797465600 + 86400), 20261218);
}

TEST(DailyBoard, CalendarArithmetic) {
  struct Case {
    int64_t unix;
    int date;
  };
  // The pairs sit on both sides of day and year boundaries, and -1 checks that a time before 0
  // falls on the previous day.
  for (const Case& c : {Case{0, 19700101}, Case{86399, 19700101}, Case{-1, 19691231}, Case{951782400, 20000229},
                        Case{1798761600 - 1, 20261231}, Case{1798761600, 20270101}}) {
    EXPECT_EQ(game::UtcDateOf(c.unix), c.date) << c.unix;
  }
  EXPECT_EQ(game::NextDate(20240228), 20240229);
  // A year divisible by 4 has a leap day; here 2023 does not.
  EXPECT_EQ(game::NextDate(20230228), 20230301);
  EXPECT_EQ(game::NextDate(20261231), 20270101);
  EXPECT_EQ(game::PreviousDate(20270101), 20261231);
  EXPECT_EQ(game::PreviousDate(20000301), 20000229);
  for (const int valid : {19700101, 20240229, 20000229, 99991231}) EXPECT_TRUE(game::IsValidDate(valid)) << valid;
  // Rejected: a leap day in a non-leap year, a leap day in a century year not divisible by 400,
  // month 13, day 0, day 32, a date before 19700101, zero and a negative value.
  for (const int invalid : {20230229, 19000229, 20261301, 20261200, 20261132, 19691231, 0, -20260101})
    EXPECT_FALSE(game::IsValidDate(invalid)) << invalid;
}

}  // namespace
