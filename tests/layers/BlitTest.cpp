// SPDX-License-Identifier: GPL-3.0-or-later
// BLT on a TLayer set up by hand: every cell of the blend and transparency
// tables in both copies, placements, sampling and the rectangle rules.
#include <gtest/gtest.h>

#include <functional>

#include "LayerFixture.h"
#include "layers/LayerCanvas.h"
#include "layers/LayerRun.h"

namespace {

using layers::AlphaMaskImage;
using layers::ScriptRun;
using layers::WorkingBitmap;

class BlitTest : public layers_test::LayerFixture {
 protected:
  // A canvas of w x h filled with d, a source layer of sw x sh from fill(x, y).
  void Setup(int w, int h, uint32_t d, int sw, int sh, const std::function<uint32_t(int, int)>& fill) {
    run_ = ScriptRun{};
    run_.layer.Canvas = std::make_unique<WorkingBitmap>(w, h);
    run_.layer.CanvasWidth = w;
    run_.layer.CanvasHeight = h;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) run_.layer.Canvas->Row(y)[x] = d;
    run_.layer.SourceLayer = std::make_unique<WorkingBitmap>(sw, sh);
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) run_.layer.SourceLayer->Row(y)[x] = fill(x, y);
  }
  void Mask(uint8_t a) {
    run_.layer.AlphaMask = std::make_unique<AlphaMaskImage>(run_.layer.CanvasWidth, run_.layer.CanvasHeight, a);
  }
  void Line(const std::string& line) { layers::RunScriptLine(run_, line); }
  uint32_t At(int x, int y) { return run_.layer.Canvas->Row(y)[x]; }
  // Source column and row a canvas pixel shows, with sources coded 0x00..XXYY.
  int Col(int x, int y) { return static_cast<int>(At(x, y) >> 8 & 0xFF); }
  int Row(int x, int y) { return static_cast<int>(At(x, y) & 0xFF); }
  static uint32_t Coded(int x, int y) { return static_cast<uint32_t>(x << 8 | y); }

  ScriptRun run_;
};

// s = (200, 100, 40) with 0xCD in its fourth byte over d = (100, 50, 250) with 0xAB.
constexpr uint32_t kS = 0xCDC86428, kD = 0xAB6432FA;

struct Cell {
  const char* modes;
  uint8_t mask;
  uint32_t direct, resampled;
};

TEST_F(BlitTest, EveryBlendAndTransparencyCellInBothCopies) {
  // clang-format off
  const Cell cells[] = {
      {"SRCCOPY TRANSPNONE", 255, 0xCDC86428, 0xCDC86428},
      {"SRCCOPY TRANSPBLACK", 255, 0xCDC86428, 0xCDC86428},
      {"SRCCOPY TRANSPALPHA", 128, 0xAB964B91, 0xAB964B91},
      {"SRCCOPY TRANSPALPHA", 251, 0xCDC86428, 0xABC6632D},
      {"SRCCOPY TRANSPALPHA", 255, 0xCDC86428, 0xABC76329},
      {"ADD TRANSPNONE", 255, 0x00FF96FF, 0x00FF96FF},
      {"ADD TRANSPBLACK", 255, 0x00FF96FF, 0x00FF96FF},
      {"ADD TRANSPALPHA", 128, 0x00C864FF, 0x00C864FF},
      {"ADD TRANSPALPHA", 251, 0x00FF96FF, 0x00FF94FF},
      {"ADD TRANSPALPHA", 255, 0x00FF96FF, 0x00FF95FF},
      {"SUB TRANSPNONE", 255, 0x000000D2, 0x000000D2},
      {"SUB TRANSPBLACK", 255, 0x000000D2, 0x000000D2},
      {"SUB TRANSPALPHA", 128, 0x000000E6, 0x000000E6},
      {"SUB TRANSPALPHA", 251, 0x000000D2, 0x000000D3},
      {"SUB TRANSPALPHA", 255, 0x000000D2, 0x000000D3},
      {"MODULATE TRANSPNONE", 255, 0x009C274E, 0x009C274E},
      {"MODULATE TRANSPBLACK", 255, 0x009C274E, 0x009C274E},
      {"MODULATE TRANSPALPHA", 128, 0xAB802DA4, 0xAB802DA4},
      {"MODULATE TRANSPALPHA", 251, 0xAB9C274E, 0xAB9B2851},
      {"MODULATE TRANSPALPHA", 255, 0xAB9C274E, 0xAB9C274E},
  };
  // clang-format on
  for (const Cell& c : cells) {
    const std::string what = std::string(c.modes) + " a=" + std::to_string(c.mask);
    // Same sizes: the direct copy.
    Setup(1, 1, kD, 1, 1, [](int, int) { return kS; });
    Mask(c.mask);
    Line(std::string(c.modes) + " BLT");
    EXPECT_EQ(At(0, 0), c.direct) << "direct " << what;
    // A wider destination with CLIP: the resampling copy, shrunk back to one pixel.
    Setup(2, 1, kD, 1, 1, [](int, int) { return kS; });
    Mask(c.mask);
    Line(std::string(c.modes) + " X2=1 CLIP BLT");
    EXPECT_EQ(At(0, 0), c.resampled) << "resampled " << what;
    EXPECT_EQ(At(1, 0), kD) << "resampled " << what;
  }
}

TEST_F(BlitTest, TranspBlackSkipsOnlyAllZeroPixels) {
  for (const char* blend : {"SRCCOPY", "ADD", "SUB", "MODULATE"}) {
    Setup(3, 1, kD, 3, 1, [](int x, int) { return x == 0 ? 0u : x == 1 ? 0x00010000u : 0x01000000u; });
    Line(std::string(blend) + " TRANSPBLACK");
    EXPECT_EQ(At(0, 0), kD) << blend;
    EXPECT_NE(At(1, 0), kD) << blend;
    EXPECT_NE(At(2, 0), kD) << blend;  // only the fourth byte set: not 0
  }
}

TEST_F(BlitTest, AlphaTargetTakesTheBlueChannelWhateverTheModes) {
  Setup(4, 1, kD, 2, 1, [](int x, int) { return x == 0 ? 0x00FFFF10u : 0x00000000u; });
  Line("ALPHA X=1 ADD TRANSPBLACK");
  ASSERT_TRUE(run_.layer.AlphaMask);
  const uint8_t* m = run_.layer.AlphaMask->Row(0);
  EXPECT_EQ(m[0], 255);
  EXPECT_EQ(m[1], 0x10);
  EXPECT_EQ(m[2], 0x00);
  EXPECT_EQ(m[3], 255);
  EXPECT_EQ(At(1, 0), kD);  // the canvas is left alone
}

TEST_F(BlitTest, TranspAlphaWithoutAMaskReadsOpaque) {
  Setup(1, 1, kD, 1, 1, [](int, int) { return kS; });
  Line("TRANSPALPHA");
  EXPECT_EQ(At(0, 0), kS);
  EXPECT_FALSE(run_.layer.AlphaMask);
}

TEST_F(BlitTest, ZeroAlphaMakesTranspAlphaLeaveTheCanvas) {
  Setup(2, 2, kD, 2, 2, [](int, int) { return kS; });
  Line("ZEROALPHA TRANSPALPHA");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(At(i % 2, i / 2), kD);
}

TEST_F(BlitTest, SqueezeAt750AndClipThere) {
  Setup(800, 600, 0xFFFFFF, 100, 50, Coded);
  Line("X1=750");
  EXPECT_EQ(At(749, 0), 0xFFFFFFu);
  EXPECT_EQ(Col(750, 0), 0);
  EXPECT_EQ(Col(799, 49), 99);
  EXPECT_EQ(Row(799, 49), 49);
  for (int x = 751; x < 800; ++x) {
    const int step = Col(x, 10) - Col(x - 1, 10);
    EXPECT_TRUE(step == 2 || step == 3) << x;
  }
  Setup(800, 600, 0xFFFFFF, 100, 50, Coded);
  Line("X1=750 CLIP");
  for (int x = 750; x < 800; ++x) EXPECT_EQ(Col(x, 7), x - 750);
  EXPECT_EQ(Row(760, 49), 49);
  EXPECT_EQ(At(760, 50), 0xFFFFFFu);
}

TEST_F(BlitTest, NegativeX1ClipsWithoutShiftingTheSource) {
  Setup(200, 60, 0xFFFFFF, 100, 50, Coded);
  Line("X1=-10 CLIP");
  for (int x = 0; x < 90; ++x) EXPECT_EQ(Col(x, 3), x);
  EXPECT_EQ(At(90, 3), 0xFFFFFFu);
  Setup(200, 60, 0xFFFFFF, 100, 50, Coded);
  Line("X1=-10 SCALE");
  EXPECT_EQ(Col(0, 3), 0);
  EXPECT_EQ(Col(89, 3), 99);
  EXPECT_EQ(At(90, 3), 0xFFFFFFu);
}

TEST_F(BlitTest, FlipXMirrors) {
  Setup(100, 50, 0xFFFFFF, 100, 50, Coded);
  Line("SX2=99 FLIPX");
  for (int k = 0; k < 100; ++k) EXPECT_EQ(Col(k, 20), 99 - k) << k;
  Setup(8, 8, 0xFFFFFF, 8, 8, Coded);
  Line("FLIPY SY1=7");  // FLIPY before the rows are given: 0 and -1 exchanged, then SY1 set
  EXPECT_EQ(Row(0, 0), 7);
}

TEST_F(BlitTest, TileRepeatsMagnifiesAndCompresses) {
  Setup(128, 128, 0xFFFFFF, 32, 32, Coded);
  Line("ALL TILE");
  for (int x = 0; x < 128; ++x) EXPECT_EQ(Col(x, x), x % 32);
  Setup(128, 128, 0xFFFFFF, 32, 32, Coded);
  Line("ALL TILE SCALEX=2 SCALEY=2");
  for (int x = 0; x < 128; ++x) {
    EXPECT_EQ(Col(x, 5), (x + 1) / 2 % 32) << x;
    EXPECT_EQ(Row(5, x), (x + 1) / 2 % 32) << x;
  }
  Setup(128, 128, 0xFFFFFF, 32, 32, Coded);
  Line("ALL TILE REPX=2");
  for (int x = 0; x < 128; ++x) EXPECT_EQ(Col(x, 3), 2 * x % 32) << x;
  EXPECT_EQ(Row(3, 40), 40 % 32);
}

TEST_F(BlitTest, TheWalkWrapsByTheWholeLayerNotTheRectangle) {
  // Columns 1..2 of a 4-wide layer tiled over 8: past SX2 the walk goes on to
  // the layer's edge (column 3) before wrapping to column 0.
  Setup(8, 1, 0xFFFFFF, 4, 1, Coded);
  Line("SX1=1 SX2=2 X2=7 TILE");
  const int expected[] = {1, 2, 3, 0, 1, 2, 3, 0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(Col(x, 0), expected[x]) << x;
}

TEST_F(BlitTest, TranspAlphaReadsTheMaskAtTheDestination) {
  Setup(4, 1, kD, 2, 1, [](int, int) { return kS; });
  Mask(255);
  run_.layer.AlphaMask->Row(0)[1] = 0;  // source column 0 lands here
  run_.layer.AlphaMask->Row(0)[0] = 0;  // source column 0 is read from here: no effect
  Line("X=1 TRANSPALPHA");
  EXPECT_EQ(At(0, 0), kD);
  EXPECT_EQ(At(1, 0), kD);
  EXPECT_EQ(At(2, 0), kS);
  EXPECT_EQ(At(3, 0), kD);
}

TEST_F(BlitTest, HugeStepsStayInsideTheLayer) {
  for (const char* line : {"ALL TILE REPX=1000000 REPY=-77777", "ALL REPX=2147483647 REPY=-2147483648",
                           "ALL TILE SCALEX=-3 REPX=-5 FLIPX", "X1=2147483647 X2=-2147483648 SX2=2147483647"}) {
    Setup(64, 16, 0xFFFFFF, 7, 5, Coded);
    Line(line);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 64; ++x) {
        const uint32_t p = At(x, y);
        EXPECT_TRUE(p == 0xFFFFFF || (Col(x, y) < 7 && Row(x, y) < 5)) << line;
      }
  }
}

TEST_F(BlitTest, LinearMixesHalfAndHalfWhenSteppingByOne) {
  const uint32_t px[2][2] = {{0x000000, 0xC80000}, {0x0000C8, 0x00C800}};
  Setup(4, 4, 0xFFFFFF, 2, 2, [&](int x, int y) { return px[y][x]; });
  Line("X2=3 Y2=3 CLIP LINEAR");
  EXPECT_EQ(At(0, 0), 0x323232u);
  EXPECT_EQ(At(1, 0), 0x646400u);  // the right neighbour beyond the edge is the last column
  EXPECT_EQ(At(0, 1), 0x006464u);
  EXPECT_EQ(At(1, 1), 0x00C800u);
  EXPECT_EQ(At(2, 2), 0xFFFFFFu);
}

TEST_F(BlitTest, SettingsReachOnlyLaterTokensAndBltCompletesTheRectangles) {
  Setup(40, 40, 0xFFFFFF, 2, 2, [](int, int) { return 0x123456u; });
  Line("X=10 BLT Y=20");
  EXPECT_EQ(At(10, 0), 0x123456u);
  EXPECT_EQ(At(10, 20), 0xFFFFFFu);
  Setup(40, 40, 0xFFFFFF, 2, 2, [](int, int) { return 0x123456u; });
  Line("    ");  // a line of blanks blits once more at the defaults
  EXPECT_EQ(At(1, 1), 0x123456u);
  EXPECT_EQ(At(2, 2), 0xFFFFFFu);
  EXPECT_TRUE(run_.layer.Blitted);
  Setup(40, 40, 0xFFFFFF, 2, 2, [](int, int) { return 0x123456u; });
  Line("ALL");  // ALL with SCALE stretches over the whole canvas
  EXPECT_EQ(At(39, 39), 0x123456u);
}

TEST_F(BlitTest, TileWithScaleZeroFailsTheLine) {
  Setup(8, 8, 0xFFFFFF, 2, 2, [](int, int) { return 1u; });
  EXPECT_EQ(EndMessage([&] { Line("ALL TILE SCALEX=0 BLT X=3"); }),
            "An error occured during execution of command: X=3 ");
  EXPECT_TRUE(Logged("Unhandled exception, program aborted! See error.rep file. "));
  EXPECT_EQ(dir_.Read("Error.rep"), "An error occured during execution of command: X=3 \r\n");
}

}  // namespace
