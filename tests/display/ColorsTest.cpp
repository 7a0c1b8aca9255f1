// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Ulog.h"
#include "display/UColors.h"
#include "tests/support/TempDir.h"

namespace {

using namespace display;

// Setting 0 must give the identity curve at all 256 entries, and setting 10 maps entry 128 to 91.
TEST(Gamma, CurvesOfTheKnownSettings) {
  GammaCurve g0 = MakeGammaCurve(0);
  for (int j = 0; j < 256; ++j) ASSERT_EQ(g0[j], j);
  GammaCurve g10 = MakeGammaCurve(10);
  EXPECT_EQ(g10[128], 91);
  // A setting of -20 pushes every entry from index 20 up to the full 255, while the loop below
  // shows the first 20 entries stay untouched.
  GammaCurve flat = MakeGammaCurve(-20);
  for (int j = 20; j < 256; ++j) ASSERT_EQ(flat[j], 255) << j;
  // For every setting tried, whether negative, positive or far above the others, entries 0 to 19
  // keep their own value, so the darkest inputs are never remapped.
  for (int g : {-20, -7, 10, 55, 371})
    for (int j = 0; j < 20; ++j) ASSERT_EQ(MakeGammaCurve(g)[j], j) << g;
}

// Each case writes its own Inf/Gamma.inf and rebuilds the table. A leading sign, spaces and
// trailing text are accepted, and "-0" reads as setting 0. Unreadable or empty content falls back
// to the identity (128 stays 128) and writes a line containing "gamma" to the log.
TEST(Gamma, FileSetsTheCurveAndBadFilesFallBack) {
  struct Case {
    const char* content;
    int entry128;
    bool logged;
  } cases[] = {
      {"10", 91, false}, {"  +10 rest is ignored\r\n", 91, false}, {"-0", 128, false}, {"garbage", 128, true},
      {"", 128, true},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    // The log is reset and created again for each case, so the Log.txt read below holds only this
    // case's lines.
    core::ResetLog();
    core::CreateLog();
    dir.Write("Inf/Gamma.inf", c.content);
    BuildGammaTable();
    EXPECT_EQ(GammaTable()[128], c.entry128) << c.content;
    EXPECT_EQ(dir.Read("Log.txt").find("gamma") != std::string::npos, c.logged) << c.content;
  }
  // With no gamma file at all the table is also the identity. The log is not checked here.
  testsupport::TempDir empty;
  BuildGammaTable();
  EXPECT_EQ(GammaTable()[128], 128);
  // The log, gamma table and pixel format are global, so they are put back for the tests that
  // follow.
  core::ResetLog();
  ResetColors();
}

// Detection stores the format globally: Is555 and Layout report whichever format was detected
// last.
TEST(PixelFormat, DetectionFromMasks) {
  EXPECT_EQ(DetectPixelFormat(kFormat555), 32);
  EXPECT_TRUE(Is555());
  EXPECT_EQ(DetectPixelFormat(kFormat565), 64);
  EXPECT_FALSE(Is555());
  EXPECT_EQ(Layout(), platform::PixelLayout::k565);
}

// Channels are cut to their top bits. 8 is the smallest input that reaches level 1 in a 5-bit
// channel: 555 gives 0x0421, and 565 gives 0x0841 because green 8 >> 2 = 2. An input of 7 gives
// level 0 everywhere in 555, but 7 >> 2 = 1 for the six-bit green of 565.
TEST(PixelOps, RgbToPixelInBothFormats) {
  const GammaCurve id = MakeGammaCurve(0);
  struct Case {
    int r, g, b;
    uint16_t p555, p565;
  } cases[] = {
      {255, 255, 255, 0x7FFF, 0xFFFF}, {8, 8, 8, 0x0421, 0x0841},
      {7, 7, 7, 0x0000, 0x0020},  // 565 keeps one more green bit
      {255, 0, 0, 0x7C00, 0xF800},     {0, 0, 255, 0x001F, 0x001F},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RgbToPixel555(id, c.r, c.g, c.b), c.p555);
    EXPECT_EQ(RgbToPixel565(id, c.r, c.g, c.b), c.p565);
  }
  const GammaCurve g10 = MakeGammaCurve(10);
  // The curve is applied before packing, so 128 under setting 10 packs exactly as 91 does under
  // the identity.
  EXPECT_EQ(RgbToPixel565(g10, 128, 128, 128), RgbToPixel565(id, 91, 91, 91));
}

// One colour, its three notations: the pen puts red in the low byte, text and
// bitmaps put it high; the pixels go through the (here identity) gamma curve.
TEST(Rgb, ConvertsToEveryNotation) {
  const GammaCurve id = MakeGammaCurve(0);
  struct Case {
    Rgb c;
    uint32_t pen, hex;
    uint16_t p555, p565;
  } cases[] = {
      {{0x12, 0x34, 0x56}, 0x563412, 0x123456, 0x08CA, 0x11AA}, {{255, 0, 0}, 0x0000FF, 0xFF0000, 0x7C00, 0xF800},
      {{0, 0, 255}, 0xFF0000, 0x0000FF, 0x001F, 0x001F},        {{7, 7, 7}, 0x070707, 0x070707, 0x0000, 0x0020},
      {{255, 255, 255}, 0xFFFFFF, 0xFFFFFF, 0x7FFF, 0xFFFF},    {kBlack, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.c.Pen(), c.pen) << c.c.Hex();
    EXPECT_EQ(c.c.Hex(), c.hex);
    EXPECT_EQ(RgbToPixel555(id, c.c), c.p555) << c.c.Hex();
    EXPECT_EQ(RgbToPixel565(id, c.c), c.p565) << c.c.Hex();
  }
  // Pen and Hex are usable in constant expressions, so their byte order is also checked at compile
  // time.
  static_assert(Rgb{1, 2, 3}.Pen() == 0x030201 && Rgb{1, 2, 3}.Hex() == 0x010203);
  // The display's own conversion takes the layout and curve in force.
  SetGammaTable(id);
  // RgbToPixel uses the global gamma table and the last detected format. The table is set to the
  // identity first, and the same colour then packs differently after each detection.
  DetectPixelFormat(kFormat555);
  EXPECT_EQ(RgbToPixel(Rgb{0x12, 0x34, 0x56}), 0x08CA);
  DetectPixelFormat(kFormat565);
  EXPECT_EQ(RgbToPixel(Rgb{0x12, 0x34, 0x56}), 0x11AA);
}

// Each channel loses amount / 8 levels, except 565 green, which loses amount / 4, and no channel
// goes below zero. 8 takes 1 level off each 5-bit channel and 2 off green (63 - 2 = 61). 56 takes
// 7 levels, which clears pixels that sit at level 1.
TEST(PixelOps, DarkenPixel) {
  EXPECT_EQ(DarkenPixel555(0x7FFF, 7), 0x7FFF);
  EXPECT_EQ(DarkenPixel565(0xFFFF, 7), 0xFFDF);  // green is 6 bits: 7 / 4 = 1 level
  EXPECT_EQ(DarkenPixel555(0x7FFF, 8), 0x7BDE);
  EXPECT_EQ(DarkenPixel565(0xFFFF, 8), (30 << 11) | (61 << 5) | 30);
  EXPECT_EQ(DarkenPixel555(0x0421, 56), 0);
  EXPECT_EQ(DarkenPixel565(0x0841, 56), 0);
}

// Deltas use the same scaling and saturate at 0 and at the channel maximum. For 16, 16, -8 on
// level 3 in 565: red 3 + 2 = 5, green 3 + 4 = 7, blue 3 - 1 = 2. Deltas of ±7 truncate to zero
// levels.
TEST(PixelOps, AdjustPixelSaturates) {
  EXPECT_EQ(AdjustPixel555(0x7FFF, 40, 40, 40), 0x7FFF);
  EXPECT_EQ(AdjustPixel565(0xFFFF, 8, 4, 8), 0xFFFF);
  const uint16_t three555 = (3 << 10) | (3 << 5) | 3;
  EXPECT_EQ(AdjustPixel555(three555, -40, -40, -40), 0);
  const uint16_t three565 = (3 << 11) | (3 << 5) | 3;
  EXPECT_EQ(AdjustPixel565(three565, -40, -40, -40), 0);  // green: -10 levels
  EXPECT_EQ(AdjustPixel565(three565, 16, 16, -8), (5 << 11) | (7 << 5) | 2);
  EXPECT_EQ(AdjustPixel555(three555, 7, -7, 0), three555);  // below one level does nothing
  // c + d reaching the maximum exactly saturates to it.
  EXPECT_EQ(AdjustPixel555(29 << 10, 16, 0, 0), 31 << 10);
}

}  // namespace
