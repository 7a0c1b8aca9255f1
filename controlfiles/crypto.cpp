// SPDX-License-Identifier: GPL-3.0-or-later
#include "controlfiles/crypto.h"

#include <array>
#include <string>

#include "basics/Bytes.h"

namespace controlfiles {
namespace {

constexpr size_t kMaxPassphrase = 255;

// A matrix as four tables of 256 words, one per byte of the input word: a
// whole word then takes four lookups instead of a step per bit.
struct ByteTables {
  KeyMatrix matrix{};
  std::array<std::array<uint32_t, 256>, 4> table{};
  bool ready = false;

  void Build(const KeyMatrix& m) {
    matrix = m;
    for (size_t k = 0; k < 4; ++k) {
      table[k][0] = 0;
      for (uint32_t v = 1; v < 256; ++v) {  // v's lowest bit added to v without it
        const uint32_t low = v & (0u - v);
        table[k][v] = table[k][v ^ low] ^ m[8 * k + static_cast<size_t>(__builtin_ctz(low))];
      }
    }
    ready = true;
  }
  [[nodiscard]] uint32_t Apply(uint32_t w) const {
    return table[0][w & 0xFF] ^ table[1][w >> 8 & 0xFF] ^ table[2][w >> 16 & 0xFF] ^ table[3][w >> 24];
  }
};

struct CryptoState {
  uint32_t maskState = 0;  // the masking generator
  // Expanding a passphrase costs over a thousand single-bit steps and every
  // file of a set uses the same few: the last expansion and inversion are kept.
  bool haveMatrix = false, haveInverse = false;
  std::string matrixPassphrase;
  KeyMatrix matrix{}, inverted{}, inverse{};
  // Tables of the last two matrices used to encipher or decipher: a file is
  // typically read with the inverse and written with the matrix.
  std::array<ByteTables, 2> tables;
  size_t nextTables = 0;
};
CryptoState g_crypto;

// The bits of a stored passphrase, least significant first, from the length
// byte on; it starts again after length * 8 bits, so the last character is never used.
class BitSource {
 public:
  explicit BitSource(std::string_view passphrase) {
    std::string_view text = passphrase.substr(0, kMaxPassphrase);
    stored_.push_back(static_cast<char>(text.size()));
    stored_.append(text);
    period_ = text.size() * 8;
  }
  uint32_t Next() {
    if (period_ == 0) return 0;  // an empty passphrase: its only byte is the length 0
    uint32_t bit = (static_cast<uint8_t>(stored_[position_ / 8]) >> (position_ % 8)) & 1u;
    position_ = (position_ + 1) % period_;
    return bit;
  }

 private:
  std::string stored_;
  size_t period_ = 0;
  size_t position_ = 0;
};

void SetBit(KeyMatrix& m, int bit, int word, uint32_t value) {
  uint32_t mask = 1u << bit;
  m[static_cast<size_t>(word)] = value ? (m[static_cast<size_t>(word)] | mask) : (m[static_cast<size_t>(word)] & ~mask);
}

void FillBlock(KeyMatrix& m, BitSource& source, int bit, int word, int size) {
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) SetBit(m, bit + i, word + j, source.Next());
}

void ClearBlock(KeyMatrix& m, int bit, int word, int size) {
  for (int i = 0; i < size; ++i)
    for (int j = 0; j < size; ++j) SetBit(m, bit + i, word + j, 0);
}

// Block-triangular at every level with a unit diagonal, hence invertible.
void Fill(KeyMatrix& m, BitSource& source, int bit, int word, int size) {
  if (size == 1) {
    SetBit(m, bit, word, 1);
    return;
  }
  int half = size / 2;
  Fill(m, source, bit, word, half);
  Fill(m, source, bit + half, word + half, half);
  if (source.Next()) {
    ClearBlock(m, bit + half, word, half);
    FillBlock(m, source, bit, word + half, half);
  } else {
    FillBlock(m, source, bit + half, word, half);
    ClearBlock(m, bit, word + half, half);
  }
}

void StoreWord(uint8_t* p, uint32_t w) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(w >> (8 * i));
}

KeyMatrix GaussJordanInverse(const KeyMatrix& matrix) {
  // Row i pairs f(x_i) (left) with x_i (right); XORing rows keeps that pairing,
  // so once the left side is the identity the right side holds the inverse.
  KeyMatrix left = matrix;
  KeyMatrix right{};
  for (size_t i = 0; i < 32; ++i) right[i] = 1u << i;
  for (size_t col = 0; col < 32; ++col) {
    uint32_t mask = 1u << col;
    size_t pivot = col;
    while (pivot < 32 && !(left[pivot] & mask)) ++pivot;
    if (pivot == 32) continue;  // singular; cannot happen for MakeKeyMatrix results
    std::swap(left[pivot], left[col]);
    std::swap(right[pivot], right[col]);
    for (size_t row = 0; row < 32; ++row) {
      if (row != col && (left[row] & mask)) {
        left[row] ^= left[col];
        right[row] ^= right[col];
      }
    }
  }
  return right;
}

const ByteTables& TablesFor(const KeyMatrix& m) {
  CryptoState& c = g_crypto;
  for (const ByteTables& t : c.tables)
    if (t.ready && t.matrix == m) return t;
  ByteTables& t = c.tables[c.nextTables];
  c.nextTables = (c.nextTables + 1) % c.tables.size();
  t.Build(m);
  return t;
}

}  // namespace

KeyMatrix MakeKeyMatrix(std::string_view passphrase) {
  passphrase = passphrase.substr(0, kMaxPassphrase);
  CryptoState& c = g_crypto;
  if (c.haveMatrix && c.matrixPassphrase == passphrase) return c.matrix;
  KeyMatrix m{};
  BitSource source(passphrase);
  Fill(m, source, 0, 0, 32);
  c.matrixPassphrase.assign(passphrase);
  c.matrix = m;
  c.haveMatrix = true;
  return m;
}

KeyMatrix InvertKeyMatrix(const KeyMatrix& matrix) {
  CryptoState& c = g_crypto;
  if (c.haveInverse && c.inverted == matrix) return c.inverse;
  c.inverted = matrix;
  c.inverse = GaussJordanInverse(matrix);
  c.haveInverse = true;
  return c.inverse;
}

uint32_t ApplyKeyMatrix(const KeyMatrix& matrix, uint32_t word) {
  uint32_t result = 0;
  for (size_t i = 0; word != 0; ++i, word >>= 1)
    if (word & 1u) result ^= matrix[i];
  return result;
}

void EncipherWords(uint8_t* buffer, size_t n, const KeyMatrix& matrix) {
  if (n < 4) return;
  const ByteTables& t = TablesFor(matrix);
  uint32_t previous = 0;
  for (size_t pos = 0; pos + 4 <= n; pos += 4) {
    uint32_t plain = basics::LoadLe32(buffer + pos);
    StoreWord(buffer + pos, t.Apply(plain - previous));
    previous = plain;
  }
}

void DecipherWords(uint8_t* buffer, size_t n, const KeyMatrix& inverse) {
  if (n < 4) return;
  const ByteTables& t = TablesFor(inverse);
  uint32_t sum = 0;
  for (size_t pos = 0; pos + 4 <= n; pos += 4) {
    sum += t.Apply(basics::LoadLe32(buffer + pos));
    StoreWord(buffer + pos, sum);
  }
}

void MaskBytes(uint8_t* buffer, size_t n, uint32_t seed) {
  g_crypto.maskState = seed;
  for (size_t i = 0; i < n; ++i) {
    g_crypto.maskState = g_crypto.maskState * kMaskMultiplier + kMaskIncrement;
    buffer[i] ^= static_cast<uint8_t>(g_crypto.maskState >> 24);
  }
}

void ResetCrypto() { g_crypto = CryptoState{}; }

}  // namespace controlfiles
