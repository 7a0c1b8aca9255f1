// SPDX-License-Identifier: GPL-3.0-or-later
// The kerning of the game's own smooth and palette fonts, every letter pair,
// against the trial rule worked out plainly: the quick way of working it out
// must give the same advance to the pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "display/DirectText.h"
#include "platform/Files.h"

namespace display {
namespace {

// The smooth trial rule read straight off the file's bytes.
int ReferenceTightening(const std::vector<uint8_t>& f, uint8_t c1, uint8_t c2) {
  const int height = f[20], cell = f[21];
  const uint64_t bytesPerGlyph = f[24] | f[25] << 8 | f[26] << 16 | uint64_t{f[27]} << 24;
  auto coverage = [&](uint8_t c, int r, int col) {
    if (col < 0) return 0;
    const uint64_t at = 480 + f[c] * bytesPerGlyph + static_cast<uint64_t>(r) * (cell / 2) + col / 2;
    if (at >= f.size()) return 0;
    return (col & 1) ? f[at] >> 4 : f[at] & 15;
  };
  const int adv = f[224 + size_t{c1}];
  int t = 0;
  for (int k = 1; k <= (cell - 3) / 5; ++k) {
    int total = 0;
    for (int r = 0; r < height; ++r)
      for (int j = 0; j < k; ++j) {
        const int a = coverage(c1, r, adv - k + j), b = coverage(c2, r, j);
        if (a && b) total += 32 - a - b;
      }
    if (total >= height / 2 + 15) break;
    t = k;
  }
  return t;
}

std::vector<uint8_t> Letters() {
  std::vector<uint8_t> letters;
  for (int c = 0; c < 256; ++c)
    if (IsKerningLetter(static_cast<uint8_t>(c))) letters.push_back(static_cast<uint8_t>(c));
  return letters;
}

// Works in the game's folder, where the game's own names find the fonts.
class ShippedKerning : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    ResetText();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(ZORVEX_GAME_DIR);
  }
  void TearDown() override {
    std::filesystem::current_path(old_);
    ResetText();
  }
  std::filesystem::path old_;
};

TEST_P(ShippedKerning, EveryLetterPairAsTheTrialRuleSays) {
  const std::string name = GetParam();
  const std::optional<std::vector<uint8_t>> read = platform::ReadWholeFile(name);
  ASSERT_TRUE(read) << name;
  const std::vector<uint8_t>& file = *read;
  ASSERT_NE(LoadSmoothFont(name), 0) << name;
  SetKerning(true);
  int tightened = 0;
  for (const uint8_t c1 : Letters())
    for (const uint8_t c2 : Letters()) {
      const int t = ReferenceTightening(file, c1, c2);
      tightened += t > 0;
      ASSERT_EQ(SmoothPairAdvance(c1, c2), file[224 + size_t{c1}] - t + Text().ExtraSpacing + 1)
          << name << " " << int{c1} << " " << int{c2};
    }
  EXPECT_GT(tightened, 100) << "the game's fonts kern many pairs";
}

INSTANTIATE_TEST_SUITE_P(GameFonts, ShippedKerning, ::testing::ValuesIn(kSmoothFontFiles));

}  // namespace
}  // namespace display
