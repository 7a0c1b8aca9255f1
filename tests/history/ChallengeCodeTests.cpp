// SPDX-License-Identifier: GPL-3.0-or-later
// Challenge codes: a game round trips through its code and proves its score;
// damaged and forged codes prove nothing and say why.
#include <gtest/gtest.h>

#include "game/BoardCode.h"
#include "game/ChallengeCode.h"
#include "tests/history/HistoryTestSupport.h"

namespace {

using game::ChallengeCodeOf;
using game::ReadChallengeCode;
using historytest::PlayRandomGame;

// A finished game with undos, and its code.
struct Fixture {
  historytest::PlayedGame played = PlayRandomGame(4242, -1, 7, true);
  std::string code = ChallengeCodeOf(played.replay);
};

std::string Error(std::string_view text) {
  const core::ReadResult<game::Replay> read = ReadChallengeCode(text);
  return read ? "" : read.error().reason;
}

TEST(ChallengeCode, GameToCodeToTheSameScoreAndSteps) {
  struct Case {
    uint32_t seed;
    int moves, undoEvery;
  } const cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 2, 0}, {4, 3, 0}, {5, 40, 5}, {0xFFFFFFFFu, -1, 0}, {77, -1, 3}};
  for (const Case& c : cases) {
    const historytest::PlayedGame played = PlayRandomGame(c.seed, c.moves, c.undoEvery);
    const std::string code = ChallengeCodeOf(played.replay);
    ASSERT_FALSE(code.empty());
    const core::ReadResult<game::Replay> read = ReadChallengeCode(code);
    ASSERT_TRUE(read) << code << ": " << read.error().reason;
    EXPECT_EQ(read->seed, c.seed);
    EXPECT_EQ(read->moves, played.replay.moves) << code;
    EXPECT_EQ(read->score, played.replay.score);
    EXPECT_TRUE(historytest::SameRecord(read->start, played.replay.start));
    EXPECT_EQ(ChallengeCodeOf(*read), code);
  }
}

TEST(ChallengeCode, IsShortForAGameOfAHundredMoves) {
  // The length depends on the count of steps only (and a little on the score).
  const std::vector<game::ReplayMove> steps(100, game::ReplayMove{6, 6, false});
  EXPECT_LE(ChallengeCodeOf(0xFFFFFFFFu, steps, 5000).size(), 125u);
}

TEST(ChallengeCode, ReadsWhatPlayersPaste) {
  const Fixture f;
  std::string lower = f.code, wrapped, dashed;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::size_t i = 0; i < f.code.size(); ++i) {
    wrapped += f.code[i];
    dashed += f.code[i];
    if (i % 40 == 39) wrapped += "\r\n";
    if (i % 8 == 7) dashed += '-';
  }
  for (const std::string& typed : {lower, wrapped, dashed, "  \t" + f.code + "\n"})
    EXPECT_EQ(Error(typed), "") << typed;
}

TEST(ChallengeCode, EveryWrongCharacterAndSwapIsCaught) {
  const Fixture f;
  for (std::size_t i = 0; i < f.code.size(); ++i) {
    for (const char d : game::kCodeDigits) {
      if (d == f.code[i]) continue;
      std::string typo = f.code;
      typo[i] = d;
      ASSERT_NE(Error(typo), "") << "a typo at " << i;
    }
    if (i + 1 < f.code.size() && f.code[i] != f.code[i + 1]) {
      std::string swapped = f.code;
      std::swap(swapped[i], swapped[i + 1]);
      EXPECT_NE(Error(swapped), "") << "a swap at " << i;
    }
  }
}

// A code with a valid check over other bits: what a forger, or a damage the check cannot see, makes.
std::string Forged(const std::vector<int>& digits) {
  std::vector<int> whole = digits;
  whole.push_back(game::CodeCheckDigit(whole));
  std::string code;
  for (const int d : whole) code += game::kCodeDigits[static_cast<std::size_t>(d)];
  return code;
}

// A code of the bits given as '0' and '1', padded with zeros, with its check.
std::string FromBits(std::string bits) {
  while (bits.size() % 5 != 0) bits += '0';
  std::vector<int> digits;
  for (std::size_t i = 0; i < bits.size(); i += 5) digits.push_back(std::stoi(bits.substr(i, 5), nullptr, 2));
  return Forged(digits);
}

// A number as the code writes it: groups of a "more" bit and 4 bits, lowest first.
std::string NumberBits(uint32_t n) {
  std::string bits;
  do {
    const uint32_t group = n & 15;
    n >>= 4;
    bits += n != 0 ? '1' : '0';
    for (int b = 3; b >= 0; --b) bits += (group >> b) & 1 ? '1' : '0';
  } while (n != 0);
  return bits;
}

const std::string kFormatAndSeed = "00001" + std::string(32, '0');

std::vector<int> DigitsOf(const std::string& code) {
  std::vector<int> digits;
  for (const char c : code) digits.push_back(game::CodeDigitOf(c));
  digits.pop_back();  // the check
  return digits;
}

TEST(ChallengeCode, DamagedCodesSayWhy) {
  const Fixture f;
  const historytest::PlayedGame short_ = PlayRandomGame(5, 3);
  std::vector<int> digits = DigitsOf(ChallengeCodeOf(short_.replay));
  std::vector<int> newer = digits, older = digits, cut = digits, longer = digits;
  newer[0] = 2;
  older[0] = 0;
  cut.pop_back();
  cut.pop_back();
  longer.push_back(0);
  const game::Replay& r = f.played.replay;
  // The same steps claiming one point more, and the steps of another board.
  const std::string claimsMore = ChallengeCodeOf(*r.seed, r.moves, r.score + 1);
  const std::string otherBoard = ChallengeCodeOf(*r.seed + 1, r.moves, r.score);
  struct Case {
    std::string text, reasonHas;
  } const cases[] = {
      {"", "empty"},
      {" - ", "empty"},
      {f.code + "U", "\"U\" is not a character"},
      {f.code.substr(0, 10) + "\x01", "only letters and digits"},
      {f.code.substr(0, f.code.size() - 1), "typo"},
      {std::string(game::kChallengeMaxTextBytes + 1, '0'), "too long"},
      {Forged(newer), "newer version"},
      {Forged(older), "first character must be 1"},
      {Forged(cut), "ends too early"},
      {Forged(longer), "goes on after its last step"},
      {FromBits(kFormatAndSeed + std::string(45, '1')), "a number in it is too long"},
      {FromBits(kFormatAndSeed + "10000" + "00000"), "badly written"},
      {FromBits(kFormatAndSeed + NumberBits(0) + NumberBits(100001)), "at most 100000 steps"},
      {FromBits(kFormatAndSeed + NumberBits(0) + NumberBits(99999)), "ends too early"},
      // Three steps in 16 bits hold at most 37^3 - 1.
      {FromBits(kFormatAndSeed + NumberBits(0) + NumberBits(3) + std::string(16, '1')), "a step is no move"},
      {claimsMore, "proves nothing"},
      {otherBoard, "proves nothing"},
  };
  for (const Case& c : cases) {
    const std::string why = Error(c.text);
    EXPECT_NE(why.find(c.reasonHas), std::string::npos) << "\"" << c.text.substr(0, 60) << "\": " << why;
  }
}

TEST(ChallengeCode, AGameWithoutABoardCodeHasNoCode) {
  historytest::PlayedGame played = PlayRandomGame(8, 4);
  played.replay.start.Score += 1;  // a start that is not the seed's new game
  EXPECT_EQ(ChallengeCodeOf(played.replay), "");
  played.replay.seed.reset();
  EXPECT_EQ(ChallengeCodeOf(played.replay), "");
  EXPECT_EQ(ChallengeCodeOf(1, {{7, 1, false}}, 0), "");
}

}  // namespace
