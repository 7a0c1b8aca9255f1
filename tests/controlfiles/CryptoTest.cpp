// SPDX-License-Identifier: GPL-3.0-or-later
#include "controlfiles/crypto.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace controlfiles {
namespace {

// Each word i holds only bit i, so applying this matrix gives back any word unchanged; it serves
// as the reference matrix for the identity and inverse checks.
KeyMatrix Identity() {
  KeyMatrix m{};
  for (size_t i = 0; i < 32; ++i) m[i] = 1u << i;
  return m;
}

// Reads four bytes low byte first. The top byte is widened to uint32_t before the 24-bit shift so
// that a byte of 0x80 or more is not shifted inside a signed int.
uint32_t WordAt(const std::vector<uint8_t>& b, size_t pos) {
  return b[pos] | b[pos + 1] << 8 | b[pos + 2] << 16 | static_cast<uint32_t>(b[pos + 3]) << 24;
}

// The inverse of WordAt: each word is laid out low byte first, so 0x01020304 becomes 04 03 02 01.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(w >> (8 * i)));
  return bytes;
}

// Only the low four bits of the first four words are checked. Each of them holds its diagonal bit,
// as the next test requires: 0x1 holds bit 0, 0xA holds bits 1 and 3, 0x4 holds bit 2 and 0x8
// holds bit 3. Every other bit comes from the repeating stream.
TEST(KeyMatrix, BitsComeFromTheStoredPassphraseLowBitFirst) {
  // "A" is stored as 01 41; only the length byte's 8 bits are used: 1,0,0,0,0,0,0,0, again and again.
  KeyMatrix m = MakeKeyMatrix("A");
  EXPECT_EQ(m[0] & 0xF, 0x1u);
  EXPECT_EQ(m[1] & 0xF, 0xAu);
  EXPECT_EQ(m[2] & 0xF, 0x4u);
  EXPECT_EQ(m[3] & 0xF, 0x8u);
}

TEST(KeyMatrix, DiagonalIsOnesAndTheInverseUndoesIt) {
  // The phrases cover the empty phrase, a single character, a long digit string and high bytes.
  // For each one, the diagonal must be all ones and the inverse must undo the map for boundary
  // words and mixed words.
  for (const char* phrase : {"", "A", "12345678901234567890", "zorvex", "\xFF\x80"}) {
    KeyMatrix m = MakeKeyMatrix(phrase);
    KeyMatrix inverse = InvertKeyMatrix(m);
    for (size_t i = 0; i < 32; ++i) EXPECT_TRUE(m[i] >> i & 1u) << phrase << " bit " << i;
    for (uint32_t x : {0u, 1u, 0x80000000u, 0xDEADBEEFu, 0xFFFFFFFFu, 0x12345678u})
      EXPECT_EQ(ApplyKeyMatrix(inverse, ApplyKeyMatrix(m, x)), x) << phrase;
  }
}

// At least one of the two 16x16 off-diagonal blocks must be empty: either words 0 to 15 have
// nothing in their upper halves, or words 16 to 31 have nothing in their lower halves.
TEST(KeyMatrix, OneOffDiagonalHalfIsZero) {
  KeyMatrix m = MakeKeyMatrix("20974539931823071");
  bool upperZero = true, lowerZero = true;
  for (size_t w = 0; w < 16; ++w) upperZero = upperZero && (m[w] >> 16) == 0;
  for (size_t w = 16; w < 32; ++w) lowerZero = lowerZero && (m[w] & 0xFFFF) == 0;
  EXPECT_TRUE(upperZero || lowerZero);
}

// Characters past the 255th leave no trace in the matrix, so 300 'q's and 255 'q's must expand
// alike.
TEST(KeyMatrix, LongPassphrasesUseTheFirst255Characters) {
  std::string longer(300, 'q');
  EXPECT_EQ(MakeKeyMatrix(longer), MakeKeyMatrix(longer.substr(0, 255)));
}

TEST(KeyMatrix, InverseOfTheIdentityIsTheIdentity) {
  EXPECT_EQ(InvertKeyMatrix(Identity()), Identity());
  EXPECT_EQ(ApplyKeyMatrix(Identity(), 0xCAFEF00Du), 0xCAFEF00Du);
}

// The last expansion and inversion are kept: switching between passphrases
// (and between matrices) must never hand back the previous one's result.
TEST(KeyMatrix, KeptExpansionsFollowThePassphraseInUse) {
  // The list repeats phrases, returns to earlier ones and includes "zorvex " with a trailing
  // space. A kept result handed to the wrong phrase would therefore differ from the reference
  // matrix. Each reference is built right after a reset, so nothing kept takes part in it.
  const std::vector<std::string> phrases = {"zorvex", "zorvex ", "A", "zorvex", "", "A", "zorvex"};
  std::vector<KeyMatrix> fresh;
  for (const std::string& p : phrases) {
    ResetCrypto();
    fresh.push_back(MakeKeyMatrix(p));
  }
  // A single reset, then every phrase in order, so each expansion and inversion now runs with the
  // previous phrase's results still kept.
  ResetCrypto();
  for (size_t i = 0; i < phrases.size(); ++i) {
    const KeyMatrix m = MakeKeyMatrix(phrases[i]);
    EXPECT_EQ(m, fresh[i]) << '"' << phrases[i] << '"';
    const KeyMatrix inverse = InvertKeyMatrix(m);
    for (uint32_t x : {1u, 0xDEADBEEFu}) EXPECT_EQ(ApplyKeyMatrix(inverse, ApplyKeyMatrix(m, x)), x) << phrases[i];
  }
  // The trailing space alone must change the matrix.
  EXPECT_NE(fresh[0], fresh[1]);
}
// The first word has no previous word; its difference is taken from zero, so its image is the
// matrix applied to the word itself.
TEST(EncipherWords, OneWordIsItsImage) {
  KeyMatrix m = MakeKeyMatrix("1234567");
  auto buffer = Words({0x01020304u});
  EncipherWords(buffer.data(), buffer.size(), m);
  EXPECT_EQ(WordAt(buffer, 0), ApplyKeyMatrix(m, 0x01020304u));
  DecipherWords(buffer.data(), buffer.size(), InvertKeyMatrix(m));
  EXPECT_EQ(WordAt(buffer, 0), 0x01020304u);
}

// Each word is enciphered as the matrix applied to its difference from the previous plain word. 7
// - 7 = 0 maps to 0, and 5 - 7 wraps to 0xFFFFFFFE before it is mapped.
TEST(EncipherWords, EqualConsecutiveWordsGiveZero) {
  KeyMatrix m = MakeKeyMatrix("99");
  auto buffer = Words({7u, 7u, 5u});
  EncipherWords(buffer.data(), buffer.size(), m);
  EXPECT_EQ(WordAt(buffer, 4), 0u);
  EXPECT_EQ(WordAt(buffer, 8), ApplyKeyMatrix(m, 5u - 7u));
}

// 11 bytes hold two whole words and three trailing bytes. Only the two words change, and a 3-byte
// buffer holds no whole word at all, so it stays as it was.
TEST(EncipherWords, TrailingBytesStayPlainAndTheRestRoundTrips) {
  KeyMatrix m = MakeKeyMatrix("314159265358979");
  std::vector<uint8_t> plain = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  std::vector<uint8_t> buffer = plain;
  EncipherWords(buffer.data(), buffer.size(), m);
  EXPECT_EQ(std::vector<uint8_t>(buffer.begin() + 8, buffer.end()), std::vector<uint8_t>({9, 10, 11}));
  DecipherWords(buffer.data(), buffer.size(), InvertKeyMatrix(m));
  EXPECT_EQ(buffer, plain);
  std::vector<uint8_t> tiny = {1, 2, 3};
  EncipherWords(tiny.data(), tiny.size(), m);
  EXPECT_EQ(tiny, std::vector<uint8_t>({1, 2, 3}));
}

// Whole buffers go through kept per-matrix tables; they must agree with the
// word-by-word map for every matrix in turn, however the matrices alternate.
TEST(EncipherWords, AgreeWithTheWordMapAcrossAlternatingMatrices) {
  // The four matrices include the identity and an inverse, so the kept tables must switch between
  // unrelated matrices and back again.
  const KeyMatrix matrices[] = {MakeKeyMatrix("1122"), MakeKeyMatrix("33445566"), Identity(),
                                InvertKeyMatrix(MakeKeyMatrix("1122"))};
  std::vector<uint32_t> words;
  uint32_t x = 0x9E3779B9u;
  // A linear congruential step fills 64 varied words; 0 and all-ones are added as the edge values.
  for (int i = 0; i < 64; ++i) words.push_back(x = x * 1664525u + 1013904223u);
  words.push_back(0u);
  words.push_back(0xFFFFFFFFu);
  for (int round = 0; round < 3; ++round) {
    // Matrix 0 comes back after matrix 1 and matrix 1 after matrices 2 and 3, and the whole order
    // runs three times, so a table kept for one matrix is reused or replaced repeatedly.
    for (size_t which : {0u, 1u, 0u, 2u, 3u, 1u}) {
      const KeyMatrix& m = matrices[which];
      std::vector<uint8_t> buffer(words.size() * 4);
      for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
      EncipherWords(buffer.data(), buffer.size(), m);
      uint32_t previous = 0;
      for (size_t i = 0; i < words.size(); ++i) {
        // The expected word is the matrix applied to the wrapped difference from the previous
        // plain word, with the first word's predecessor taken as zero.
        ASSERT_EQ(WordAt(buffer, i * 4), ApplyKeyMatrix(m, words[i] - previous)) << "matrix " << which << " word " << i;
        previous = words[i];
      }
      DecipherWords(buffer.data(), buffer.size(), InvertKeyMatrix(m));
      for (size_t i = 0; i < words.size(); ++i) ASSERT_EQ(WordAt(buffer, i * 4), words[i]) << "matrix " << which;
    }
  }
}

// For each seed, masking twice restores the bytes, the same seed gives the same output, and seed +
// 1 gives different output.
TEST(MaskBytes, TwiceRestoresAndTheStreamDependsOnlyOnTheSeed) {
  std::vector<uint8_t> plain(37);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 7);
  for (uint32_t seed : {0u, 1u, 0xFFFFFFFFu, 0x2F6B1D37u}) {
    std::vector<uint8_t> a = plain, b = plain;
    MaskBytes(a.data(), a.size(), seed);
    MaskBytes(b.data(), b.size(), seed + 1);
    EXPECT_NE(a, plain);
    EXPECT_NE(a, b);
    std::vector<uint8_t> again = plain;
    MaskBytes(again.data(), again.size(), seed);
    EXPECT_EQ(again, a);
    MaskBytes(a.data(), a.size(), seed);
    EXPECT_EQ(a, plain);
  }
  // The first byte is the top byte of the first step from the seed.
  uint8_t one = 0;
  MaskBytes(&one, 1, 5);
  // The input byte is zero, so the masked result is the stream byte itself: the top byte of seed *
  // multiplier + increment, computed for seed 5.
  EXPECT_EQ(one, static_cast<uint8_t>((5u * kMaskMultiplier + kMaskIncrement) >> 24));
}

}  // namespace
}  // namespace controlfiles
