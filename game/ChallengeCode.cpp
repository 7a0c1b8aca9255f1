// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/ChallengeCode.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/Language.h"
#include "game/BoardCode.h"

namespace game {
namespace {

constexpr int kFormatBits = 5;
constexpr int kSeedBits = 32;
constexpr int kStepSymbols = 37;              // an undo and the 36 inner cells
// Indexed by the size of a step group, with index 0 unused. Each width is the fewest bits that
// hold every value of its base-37 group: 37 fits in 2^6 = 64, 37^2 = 1369 fits in 2^11 = 2048, and
// 37^3 = 50653 fits in 2^16 = 65536.
constexpr int kGroupBits[] = {0, 6, 11, 16};  // bits of a group of 1, 2 or 3 steps
constexpr int kMostNumberGroups = 8;          // 4 bits each: 32 bits

// Bits, most significant first, into base 32 digits.
class BitWriter {
 public:
  // Emits the low `bits` bits of value, highest first, into current_. Each time five bits are held
  // they become one digit, so held_ stays 0 .. 4 between calls.
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      current_ = current_ << 1 | ((value >> i) & 1);
      if (++held_ == 5) {
        digits_.push_back(current_);
        current_ = 0;
        held_ = 0;
      }
    }
  }
  // Writes the value in 4-bit groups, lowest first, with 16 set on each group that has more after
  // it. For example, 300 becomes 28 (12 with more), 18 (2 with more) and 1. Zero writes the single
  // group 0.
  void PutNumber(uint32_t value) {
    do {
      const uint32_t group = value & 15;
      value >>= 4;
      Put((value != 0 ? 16u : 0u) | group, 5);
    } while (value != 0);
  }
  // Pads a partly filled last digit with zero bits; the reader refuses any nonzero bits left at
  // the end. Moves the digits out, so the writer is spent after this.
  std::vector<int> Finish() {
    if (held_ > 0) Put(0, 5 - held_);
    return std::move(digits_);
  }

 private:
  std::vector<int> digits_;
  int current_ = 0;
  int held_ = 0;
};

// A refusal while reading the bits.
struct Refused {
  std::string reason;
};

class BitReader {
 public:
  explicit BitReader(const std::vector<int>& digits) : digits_(digits) {}
  // Take checks for enough bits before reading, so at_ never passes digits_.size() * 5 and this
  // never goes below zero.
  [[nodiscard]] std::size_t Left() const { return digits_.size() * 5 - at_; }
  uint32_t Take(int bits) {
    if (Left() < static_cast<std::size_t>(bits))
      throw Refused{_("the challenge code ends too early: a character is missing")};
    uint32_t value = 0;
    // Bit at_ of the stream is bit 4 - at_ % 5 of digit at_ / 5, which matches the writer's
    // highest-first order.
    for (int i = 0; i < bits; ++i, ++at_) value = value << 1 | ((digits_[at_ / 5] >> (4 - at_ % 5)) & 1);
    return value;
  }
  uint32_t TakeNumber() {
    uint32_t value = 0;
    // Mirrors PutNumber. A zero final group after the first is refused, so each number has only
    // one spelling. A ninth group would pass 32 bits and is refused after the loop.
    for (int g = 0; g < kMostNumberGroups; ++g) {
      const uint32_t group = Take(5);
      value |= (group & 15) << (4 * g);
      if ((group & 16) == 0) {
        // A last group of 0 after others is not how a number is written.
        if (g > 0 && (group & 15) == 0)
          throw Refused{_("the challenge code is damaged: a number in it is badly written")};
        return value;
      }
    }
    throw Refused{_("the challenge code is damaged: a number in it is too long")};
  }

 private:
  const std::vector<int>& digits_;
  std::size_t at_ = 0;
};

// An undo is 0 and inner cell (x, y), both 1 .. 6, is 1 .. 36. For example, (2, 1) gives 2 and (6,
// 6) gives 1 + 5 + 30 = 36.
int StepSymbol(const ReplayMove& m) { return m.undo ? 0 : 1 + (m.x - 1) + 6 * (m.y - 1); }

// Inverse of StepSymbol: symbol 36 gives x = 1 + 35 % 6 = 6 and y = 1 + 35 / 6 = 6.
ReplayMove StepOf(int symbol) {
  if (symbol == 0) return {0, 0, true};
  return {1 + (symbol - 1) % 6, 1 + (symbol - 1) / 6, false};
}

Replay Parse(std::string_view text, int64_t placementDrawLimit) {
  if (text.size() > kChallengeMaxTextBytes) throw Refused{_("too long for a challenge code")};
  std::vector<int> digits;
  for (const char c : text) {
    // CodeDigitOf skips only ' ' and '-', so line breaks and tabs are dropped here.
    if (c == '\n' || c == '\r' || c == '\t') continue;
    const int digit = CodeDigitOf(c);
    if (digit == -1) continue;
    if (digit == -2) {
      // Only printable ASCII is quoted back in the message; other bytes get the general refusal.
      const bool printable = static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
      throw Refused{printable ? core::WithText(_("\"%s\" is not a character of a challenge code"), std::string(1, c))
                              : std::string(_("a challenge code holds only letters and digits"))};
    }
    digits.push_back(digit);
  }
  if (digits.empty()) throw Refused{_("the challenge code is empty")};
  // The sum covers the check digit too and is 0 only when it fits. The check digit is then dropped
  // before any bits are read.
  if (CodeCheckSum(digits) != 0) throw Refused{_("the challenge code has a typo (its check character does not fit)")};
  digits.pop_back();
  BitReader bits(digits);
  const uint32_t format = bits.Take(kFormatBits);
  // A larger format is taken as a newer game's code; 0 means the first character was not 1.
  if (static_cast<int>(format) != kChallengeFormat) {
    throw Refused{format > kChallengeFormat ? _("the challenge code comes from a newer version of the game")
                                            : _("not a challenge code: its first character must be 1")};
  }
  // The seed's fresh replay supplies the start; the score and moves from the stream are filled in
  // after it.
  Replay replay = ReplayFromSeed(bits.Take(kSeedBits));
  const uint32_t score = bits.TakeNumber();
  // A number can carry the full 32 bits, but the score field is a signed 32-bit value.
  if (score > static_cast<uint32_t>(INT32_MAX))
    throw Refused{_("the challenge code is damaged: its score is too large")};
  replay.score = static_cast<int32_t>(score);
  const uint32_t steps = bits.TakeNumber();
  if (steps > kReplayMaxMoves)
    throw Refused{
        core::WithNumber(_("a challenge code holds at most %d steps"), static_cast<int64_t>(kReplayMaxMoves))};
  // Each step takes more than 5 bits: a count the text cannot hold is refused before anything is kept.
  if (static_cast<std::size_t>(steps) * 5 > bits.Left())
    throw Refused{_("the challenge code ends too early: a character is missing")};
  replay.moves.reserve(steps);
  for (uint32_t done = 0; done < steps;) {
    // Splits the steps exactly as the writer does: threes, then a last group of one or two. For
    // example, 7 steps take 16 + 16 + 6 = 38 bits.
    const int group = static_cast<int>(std::min<uint32_t>(3, steps - done));
    uint32_t value = bits.Take(kGroupBits[group]);
    int symbols[3] = {};
    // Peels off base-37 digits from the last step backward, so symbols[0] is the group's first
    // step.
    for (int i = group - 1; i >= 0; --i) {
      symbols[i] = static_cast<int>(value % kStepSymbols);
      value /= kStepSymbols;
    }
    // Anything left is a value the group's symbols cannot make. For example, 16 bits can reach
    // 65535, beyond 37^3 - 1 = 50652.
    if (value != 0) throw Refused{_("the challenge code is damaged: a step is no move")};
    for (int i = 0; i < group; ++i) replay.moves.push_back(StepOf(symbols[i]));
    done += static_cast<uint32_t>(group);
  }
  // Only the writer's padding may remain: fewer than five bits, all zero. With nothing left,
  // Take(0) returns 0.
  if (bits.Left() >= 5 || bits.Take(static_cast<int>(bits.Left())) != 0)
    throw Refused{_("the challenge code is damaged: it goes on after its last step")};
  // Only a game the rules accept and that reaches its stated score is returned.
  const ReplayOutcome outcome = PlayReplay(replay, placementDrawLimit);
  if (!outcome.sound) throw Refused{core::WithText(_("the game proves nothing: %s"), outcome.fault)};
  return replay;
}

}  // namespace

std::string ChallengeCodeOf(uint32_t seed, const std::vector<ReplayMove>& steps, int32_t score) {
  // Every step is checked before any bits are written, so a bad step gives "" rather than part of
  // a code.
  for (const ReplayMove& m : steps)
    if (!m.undo && !IsInnerCell(m.x, m.y)) return {};
  BitWriter bits;
  bits.Put(kChallengeFormat, kFormatBits);
  bits.Put(seed, kSeedBits);
  // A negative score is written as 0.
  bits.PutNumber(static_cast<uint32_t>(std::max(score, 0)));
  bits.PutNumber(static_cast<uint32_t>(steps.size()));
  for (std::size_t i = 0; i < steps.size(); i += 3) {
    const std::size_t group = std::min<std::size_t>(3, steps.size() - i);
    uint32_t value = 0;
    for (std::size_t k = 0; k < group; ++k)
      value = value * kStepSymbols + static_cast<uint32_t>(StepSymbol(steps[i + k]));
    bits.Put(value, kGroupBits[group]);
  }
  std::vector<int> digits = bits.Finish();
  // The check digit is computed over the data digits only; a reader then sums all of them to 0.
  digits.push_back(CodeCheckDigit(digits));
  std::string code;
  code.reserve(digits.size());
  for (const int d : digits) code += kCodeDigits[static_cast<std::size_t>(d)];
  return code;
}

std::string ChallengeCodeOf(const Replay& replay) {
  if (!replay.seed) return {};
  const Replay fresh = ReplayFromSeed(*replay.seed);
  // The start is compared byte for byte with the seed's new game; any difference gives no code.
  if (std::memcmp(&fresh.start, &replay.start, sizeof fresh.start) != 0) return {};
  return ChallengeCodeOf(*replay.seed, replay.moves, replay.score);
}

core::ReadResult<Replay> ReadChallengeCode(std::string_view text, int64_t placementDrawLimit) {
  try {
    // Every refusal in Parse is thrown as Refused and comes back here as an error with an empty
    // file name.
    return Parse(text, placementDrawLimit);
  } catch (const Refused& refused) {
    return core::ReadError::InFile("", refused.reason);
  }
}

}  // namespace game
