// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/BoardCode.h"

#include <array>

#include "basics/Ascii.h"
#include "core/Language.h"

namespace game {
namespace {

// The last character is the check digit; the others carry the seed.
constexpr int kDataChars = kBoardCodeChars - 1;
constexpr int kGfOrder = 31;  // alpha's powers repeat after 31

// GF(32) with x^5 + x^2 + 1; alpha = 2 generates its 31 nonzero elements.
constexpr int GfTimesAlpha(int a) {
  // This multiplies by x. When bit 5 comes up it is reduced by the field polynomial, e.g. 16 gives
  // 32, and 32 ^ 37 = 5, since x^5 = x^2 + 1. Inputs must lie in 0 .. 31.
  a <<= 1;
  if (a & 32) a ^= 0b100101;
  return a;
}

constexpr int GfMultiply(int a, int b) {
  // Shift-and-add multiplication in which XOR is field addition. For example, 3 times 3: product
  // 3, then a = 6, then product 3 ^ 6 = 5.
  int product = 0;
  for (; b != 0; b >>= 1) {
    if (b & 1) product ^= a;
    a = GfTimesAlpha(a);
  }
  return product;
}

// alpha^i for the position weights.
constexpr std::array<int, kGfOrder> kWeights = [] {
  // w[i] = alpha^i, e.g. w[0] = 1, w[5] = 5.
  std::array<int, kGfOrder> w{};
  int power = 1;
  for (int i = 0; i < kGfOrder; ++i) {
    w[i] = power;
    power = GfTimesAlpha(power);
  }
  return w;
}();

// A refusal: the code is typed, not read from a file, so the error names no place.
core::ReadError Refuse(std::string reason) { return core::ReadError::InFile("", std::move(reason)); }

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February count as the last months of the previous year, so a leap day falls at the
  // end of that year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // The offset makes 1970-01-01 day 0. Tracing it: era 4 gives 584388, and doe gives 135080, which
  // sum to exactly 719468.
  return era * 146097 + doe - 719468;
}

int CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // Month positions counted from March map back to 1 .. 12, and the year is moved forward again
  // for January and February.
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int64_t y = yoe + era * 400 + (m <= 2);
  return static_cast<int>(y * 10000 + m * 100 + d);
}

int64_t DaysOfDate(int yyyymmdd) { return DaysFromCivil(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100); }

}  // namespace

int CodeDigitOf(char c) {
  if (c == ' ' || c == '-') return -1;
  c = basics::UpperAscii(c);
  if (c == 'O') c = '0';
  if (c == 'I' || c == 'L') c = '1';
  const std::size_t at = kCodeDigits.find(c);
  return at == std::string_view::npos ? -2 : static_cast<int>(at);
}

int CodeCheckSum(std::span<const int> digits) {
  int sum = 0;
  // Digits are masked into the field. A complete code whose check digit fits sums to 0.
  for (std::size_t i = 0; i < digits.size(); ++i) sum ^= GfMultiply(kWeights[i % kGfOrder], digits[i] & 31);
  return sum;
}

int CodeCheckDigit(std::span<const int> digits) {
  // The check digit d at position n solves sum + alpha^n d = 0: d = sum alpha^(31 - n).
  const int power = static_cast<int>((kGfOrder - digits.size() % kGfOrder) % kGfOrder);
  return GfMultiply(CodeCheckSum(digits), kWeights[static_cast<std::size_t>(power)]);
}

std::string BoardCodeFromSeed(uint32_t seed) {
  std::array<int, kBoardCodeChars> digits{};
  uint64_t value = seed;
  // The digits are filled from the end, so the last data digit holds the seed's lowest 5 bits.
  for (int i = kDataChars - 1; i >= 0; --i) {
    digits[i] = static_cast<int>(value & 31);
    value >>= 5;
  }
  digits[kDataChars] = CodeCheckDigit(std::span(digits.data(), kDataChars));
  std::string code;
  for (int i = 0; i < kBoardCodeChars; ++i) {
    if (i == 4) code += '-';
    code += kCodeDigits[static_cast<std::size_t>(digits[i])];
  }
  return code;
}

core::ReadResult<uint32_t> SeedFromBoardCode(std::string_view text) {
  std::array<int, kBoardCodeChars> digits{};
  int count = 0;
  for (const char c : text) {
    const int digit = CodeDigitOf(c);
    if (digit == -1) continue;
    if (digit == -2) {
      const bool printable = static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
      return Refuse(printable ? core::WithText(_("\"%s\" is not a character of a board code"), std::string(1, c))
                              : std::string(_("a board code holds only letters and digits")));
    }
    // An extra digit is refused before it is stored, so the array is never written past its end.
    if (count == kBoardCodeChars) {
      return Refuse(_("a board code has 8 characters, this one more"));
    }
    digits[count++] = digit;
  }
  if (count < kBoardCodeChars) {
    return Refuse(core::WithNumber(_("a board code has 8 characters, this one %d"), count));
  }
  // The sum runs over all digits, check digit included; only a fitting code gives 0.
  if (CodeCheckSum(digits) != 0) {
    return Refuse(_("the board code has a typo (its check character does not fit)"));
  }
  if (digits[0] > 7) {
    return Refuse(_("not a board code: its first character must be 0 to 7"));
  }
  uint64_t value = 0;
  // The value is rebuilt with the most significant digit first, and the check digit is left out.
  for (int i = 0; i < kDataChars; ++i) value = value << 5 | static_cast<uint64_t>(digits[i]);
  return static_cast<uint32_t>(value);
}

uint32_t DailySeed(int year, int month, int day) {
  // A murmur finaliser over the day number: neighbouring days differ in about half their bits.
  uint64_t h = static_cast<uint64_t>(DaysFromCivil(year, month, day)) + 0x9E3779B97F4A7C15ull;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return static_cast<uint32_t>(h);
}

int UtcDateOf(int64_t unixTime) {
  int64_t days = unixTime / 86400;
  // Division truncates toward zero, so negative times are floored by hand. For example, -1 second
  // gives day -1, which is 19691231.
  if (unixTime % 86400 < 0) --days;
  return CivilFromDays(days);
}

uint32_t DailySeedOfDate(int yyyymmdd) { return DailySeed(yyyymmdd / 10000, yyyymmdd / 100 % 100, yyyymmdd % 100); }

bool IsValidDate(int yyyymmdd) {
  const int y = yyyymmdd / 10000;
  if (y < 1970 || y > 9999) return false;
  // The round trip rejects impossible days; for example, a 30th of February normalises into March
  // and no longer compares equal.
  return CivilFromDays(DaysOfDate(yyyymmdd)) == yyyymmdd;
}

// Going through the day count lets month and year ends roll over.
int NextDate(int yyyymmdd) { return CivilFromDays(DaysOfDate(yyyymmdd) + 1); }
int PreviousDate(int yyyymmdd) { return CivilFromDays(DaysOfDate(yyyymmdd) - 1); }

void NewGameFromSeed(Game& game, uint32_t seed, core::RandomGenerator& random) {
  // The seed becomes the generator state, and NewGame then draws everything from it.
  random.SetState(seed);
  NewGame(game, random);
}

}  // namespace game
