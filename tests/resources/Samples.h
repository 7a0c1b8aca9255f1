// SPDX-License-Identifier: GPL-3.0-or-later
// Deterministic sample data for the archive tests: random bytes, text-like
// and picture-like buffers of any size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resources_test {

// A small seeded generator (xorshift), independent of the game's.
class Rng {
 public:
  explicit Rng(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return s_;
  }
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }

 private:
  uint64_t s_;
};

inline std::vector<uint8_t> RandomBytes(size_t n, uint64_t seed) {
  Rng rng(seed);
  std::vector<uint8_t> out(n);
  for (auto& b : out) b = static_cast<uint8_t>(rng.Next() >> 24);
  return out;
}

// Words, spaces, punctuation and line breaks, like a layer script or prose.
inline std::vector<uint8_t> TextLike(size_t n, uint64_t seed) {
  static const char* const kWords[] = {
      "SRC",  "BLT",        "the",  "layer",   "=",      "width",  "height",
      "FILL", "0x00FF8800", "mode", "blur",    "emboss", "shadow", "modes\\main\\image",
      "text", "of",         "and",  "picture", "button", "1",      "25",
      "800",  "600",        "font", "colour"};
  Rng rng(seed);
  std::vector<uint8_t> out;
  out.reserve(n + 32);
  while (out.size() < n) {
    std::string w = kWords[rng.Below(sizeof(kWords) / sizeof(kWords[0]))];
    out.insert(out.end(), w.begin(), w.end());
    uint32_t r = rng.Below(10);
    out.push_back(r == 0 ? '\r' : (r == 1 ? ',' : ' '));
    if (r == 0) out.push_back('\n');
  }
  out.resize(n);
  return out;
}

// 24-bit pixels of gradients, flat shapes and mild noise, like game artwork.
inline std::vector<uint8_t> PictureLike(size_t n, uint64_t seed) {
  Rng rng(seed);
  const size_t width = 640;
  std::vector<uint8_t> out(n);
  for (size_t i = 0; i + 2 < n; i += 3) {
    const size_t p = i / 3, x = p % width, y = p / width;
    const bool inBox = ((x / 80) + (y / 60)) % 3 == 0;
    uint8_t r = inBox ? 200 : static_cast<uint8_t>(x * 255 / width);
    uint8_t g = inBox ? 40 : static_cast<uint8_t>(y);
    uint8_t b = inBox ? 90 : static_cast<uint8_t>((x + y) / 4);
    if (rng.Below(8) == 0) r = static_cast<uint8_t>(r + rng.Below(3));
    out[i] = b;
    out[i + 1] = g;
    out[i + 2] = r;
  }
  return out;
}

}  // namespace resources_test
