// SPDX-License-Identifier: GPL-3.0-or-later
// Damaged pictures made by mutating good ones with a fixed seed: decoding
// either succeeds or throws ImageError, and never reads or writes out of
// bounds (run under the sanitizers too).
#include <gtest/gtest.h>

#include <cstdint>

#include "ImageFixtures.h"
#include "core/Random.h"
#include "core/Ulog.h"
#include "display/DxImages.h"
#include "display/DxUse.h"
#include "display/UColors.h"

namespace {

// The program's own generator, so runs repeat exactly.
using Lcg = core::RandomGenerator;

// Returns a damaged copy; the seed vector is taken by value, so it stays intact for later rounds.
// Kind 0 first cuts the buffer to a shorter random length, possibly empty. Kind 1 keeps every
// overwrite inside the first 64 bytes, where the headers sit. Kind 2 writes only 0x00 or 0xFF. Any
// other kind writes random bytes anywhere. Each call makes 1 + rng.Next(8) overwrites, and the
// loop stops early if a cut left nothing.
std::vector<uint8_t> Mutate(std::vector<uint8_t> b, Lcg& rng) {
  const uint32_t kind = rng.Next(4);
  if (kind == 0 && b.size() > 1) b.resize(rng.Next(static_cast<uint32_t>(b.size())));  // cut
  const uint32_t flips = 1 + rng.Next(8);
  for (uint32_t i = 0; i < flips && !b.empty(); ++i) {
    const uint32_t at = rng.Next(static_cast<uint32_t>(std::min<size_t>(b.size(), kind == 1 ? 64 : b.size())));
    b[at] = static_cast<uint8_t>(kind == 2 ? (rng.Next(2) ? 0xFF : 0x00) : rng.Next(256));
  }
  return b;
}

// A decode that returns must give a non-empty surface. ImageError is the only exception swallowed;
// any other exception escapes and fails the test.
void Decode(const std::vector<uint8_t>& bytes, display::ImageKind kind) {
  try {
    platform::Surface s = display::DecodeImage(bytes, kind);
    EXPECT_TRUE(s);
  } catch (const display::ImageError&) {}
}

class MutationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetExitMode(core::ExitMode::ThrowOnExit);
    // Each test starts from freshly reset display and colour state, so one picture's damage cannot
    // leak into the next.
    display::ResetDisplay();
    display::ResetColors();
  }
};

TEST_F(MutationTest, MutatedBmpsOfEveryLayout) {
  std::vector<std::vector<uint8_t>> seeds;
  seeds.push_back(fixtures::Bmp24({"abc", "cba", "bca"}, {{'a', {1, 2, 3}}, {'b', {90, 80, 70}}, {'c', {255, 0, 9}}}));
  for (int bpp : {1, 4, 8, 16, 32}) {
    fixtures::BmpDesc s;
    s.width = 5;
    s.height = 3;
    s.bpp = bpp;
    // Paletted depths get 2^bpp entries: 2 for 1 bit, 256 for 8 bits.
    if (bpp <= 8) s.palette.assign(size_t{1} << bpp, fixtures::Rgb{10, 200, 30});
    std::vector<uint32_t> v(15);
    for (size_t i = 0; i < v.size(); ++i)
      v[i] = static_cast<uint32_t>(i * 37) & ((bpp >= 32) ? 0xFFFFFF : ((1u << bpp) - 1));
    s.data = fixtures::PackRows(5, 3, bpp, v);
    seeds.push_back(fixtures::BuildBmp(s));
  }
  fixtures::BmpDesc rle;
  rle.width = 6;
  rle.height = 3;
  rle.bpp = 8;
  rle.compression = 1;
  rle.palette.assign(4, fixtures::Rgb{1, 1, 1});
  rle.data = {3, 1, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 4, 2, 0, 1};
  seeds.push_back(fixtures::BuildBmp(rle));
  // The fixed seed makes all 3000 mutations repeat exactly. The index i cycles through the seven
  // seeds in turn: one 24-bit, five packed layouts, and one compressed.
  Lcg rng(12345);
  for (int i = 0; i < 3000; ++i)
    Decode(Mutate(seeds[static_cast<size_t>(i) % seeds.size()], rng), display::ImageKind::Bmp);
}

TEST_F(MutationTest, MutatedJpegs) {
  std::vector<uint8_t> rgb;
  // Each of the 24 * 16 pixels adds three bytes that wrap through uint8_t; for example, i = 100
  // gives 100, 44 and 155.
  for (int i = 0; i < 24 * 16; ++i) rgb.insert(rgb.end(), {uint8_t(i), uint8_t(i * 3), uint8_t(255 - i)});
  const std::vector<uint8_t> seed = fixtures::EncodeJpeg(24, 16, rgb, 90);
  Lcg rng(777);
  for (int i = 0; i < 1500; ++i) Decode(Mutate(seed, rng), display::ImageKind::Jpeg);
}

}  // namespace
