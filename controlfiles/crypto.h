// SPDX-License-Identifier: GPL-3.0-or-later
// The cipher of the enciphered control-file form and the masking generator.
//
// Cipher: a passphrase (at most 255 characters, used in its stored form of a
// length byte and the characters) is expanded into a 32x32 bit matrix over
// GF(2) that is always invertible. A body is enciphered word by word: each
// 32-bit little-endian word minus the previous plain word, through the
// matrix. Bytes after the last whole word stay plain.
//
// Masking: a 32-bit linear congruential generator whose top bytes are XORed
// over a buffer; control-file values use it to avoid plain copies in memory.
// It is not a cipher and protects nothing against a determined reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace controlfiles {

// Word i is the image of bit i: x maps to the XOR of the words at x's one bits.
using KeyMatrix = std::array<uint32_t, 32>;

// The masking generator: state := state * kMaskMultiplier + kMaskIncrement (mod 2^32).
inline constexpr uint32_t kMaskMultiplier = 1664525u;
inline constexpr uint32_t kMaskIncrement = 1013904223u;

// The key matrix of a passphrase (characters past the 255th are ignored).
[[nodiscard]] KeyMatrix MakeKeyMatrix(std::string_view passphrase);

// The matrix of the inverse map, by Gauss-Jordan elimination over GF(2).
[[nodiscard]] KeyMatrix InvertKeyMatrix(const KeyMatrix& matrix);

// The image of word under the matrix.
[[nodiscard]] uint32_t ApplyKeyMatrix(const KeyMatrix& matrix, uint32_t word);

// Enciphers the n div 4 whole words of buffer in place.
void EncipherWords(uint8_t* buffer, size_t n, const KeyMatrix& matrix);

// Deciphers the n div 4 whole words of buffer in place with the inverse matrix.
void DecipherWords(uint8_t* buffer, size_t n, const KeyMatrix& inverse);

// XORs buffer with the generator's keystream after seeding it; applying it twice restores the buffer.
void MaskBytes(uint8_t* buffer, size_t n, uint32_t seed);

// Back to the start state: the masking generator at state 0, no expansion kept.
void ResetCrypto();

}  // namespace controlfiles
