// SPDX-License-Identifier: GPL-3.0-or-later
// The effect commands on a TLayer set up by hand: the parameter commands, the
// blur passes and their order and log lines, the emboss rectangle and kind,
// the shadow and the glow in their colours, the colour effects, and hostile
// values that must end their line quickly.
#include <gtest/gtest.h>

#include <functional>

#include "LayerFixture.h"
#include "display/filters.h"
#include "layers/LayerCanvas.h"
#include "layers/LayerEffects.h"
#include "layers/LayerRun.h"
#include "layers/PictureCache.h"

namespace {

using layers::AlphaMaskImage;
using layers::kParamUnset;
using layers::ScriptRun;
using layers::WorkingBitmap;

// A pattern with edges in every channel, so any blur shows.
uint32_t Pattern(int x, int y) {
  return static_cast<uint32_t>(((x * 37 + y * 11) % 256) << 16 | ((x * x + y * 5) % 256) << 8 | ((x ^ y) * 29 % 256));
}

display::Image32 View(WorkingBitmap& b) {
  return {reinterpret_cast<uint8_t*>(b.Pixels()), b.Width(), b.Height(), b.Width() * 4};
}
display::Image8 View(AlphaMaskImage& m) { return {m.Row(0), m.Width(), m.Height(), m.Width()}; }

// A copy of a bitmap, for computing expectations with the kernels directly.
std::unique_ptr<WorkingBitmap> Copy(const WorkingBitmap& b) {
  auto c = std::make_unique<WorkingBitmap>(b.Width(), b.Height());
  std::copy(b.Pixels(), b.Pixels() + size_t(b.Width()) * b.Height(), c->Pixels());
  return c;
}
std::vector<uint32_t> Pixels(const WorkingBitmap& b) {
  return {b.Pixels(), b.Pixels() + size_t(b.Width()) * b.Height()};
}
std::vector<uint8_t> Bytes(const AlphaMaskImage& m) { return {m.Row(0), m.Row(0) + size_t(m.Width()) * m.Height()}; }

class EffectsTest : public layers_test::LayerFixture {
 protected:
  // A w x h canvas and an sw x sh layer with the pattern; no mask.
  void Setup(int w, int h, int sw, int sh) {
    run_ = ScriptRun{};
    auto& t = run_.layer;
    t.Canvas = std::make_unique<WorkingBitmap>(w, h);
    t.CanvasWidth = w;
    t.CanvasHeight = h;
    t.SourceLayer = std::make_unique<WorkingBitmap>(sw, sh);
    t.LayerWidth = sw;
    t.LayerHeight = sh;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) t.Canvas->Row(y)[x] = Pattern(x, y) | 0xAB000000u;
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw; ++x) t.SourceLayer->Row(y)[x] = Pattern(y, x);
  }
  // The mask from fill(x, y).
  void Mask(const std::function<uint8_t(int, int)>& fill) {
    auto& t = run_.layer;
    t.AlphaMask = std::make_unique<AlphaMaskImage>(t.CanvasWidth, t.CanvasHeight, 0);
    for (int y = 0; y < t.CanvasHeight; ++y)
      for (int x = 0; x < t.CanvasWidth; ++x) t.AlphaMask->Row(y)[x] = fill(x, y);
  }
  // A line without its implicit blit.
  void Line(const std::string& line) { layers::RunScriptLine(run_, line + " BLT=no"); }
  [[nodiscard]] size_t LogCount(const std::string& line) const {
    const std::string log = Log(), needle = "\r\n" + line + "\r\n";
    size_t n = 0;
    for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
    return n;
  }

  ScriptRun run_;
};

TEST_F(EffectsTest, ParameterCommands) {
  struct Case {
    const char* line;
    std::array<int32_t, 8> params;
  };
  constexpr int32_t U = kParamUnset;
  const Case cases[] = {
      {"BLUR(4/8)=3", {U, U, U, U, U, U, 3, 1}},
      {"BLUR(0/4)=2", {U, U, U, U, U, U, 2, 2}},
      {"BLUR(DRAFT)=4", {U, U, U, U, U, 4, 4, 3}},
      {"BLUR(DRAFT)=4,1", {U, U, U, U, U, 4, 1, 3}},
      {"GLOW=3", {U, U, U, U, U, 3, 0, U}},
      {"GLOW=3,2", {U, U, U, U, U, 3, 2, U}},
      {"EMBOSS=2", {2, 2, U, U, U, U, 1, 1}},
      {"EMBOSS=2,1,3,LIGHT", {2, 1, U, U, U, U, 3, 0}},
      {"EMBOSS=1,4,2,draft", {1, 4, U, U, U, U, 2, 2}},
      {"EMBOSS=1,4,2,other", {1, 4, U, U, U, U, 2, 1}},
      {"SHADOWX=-3 SHADOWY=5", {-3, 5, U, U, U, U, U, U}},
  };
  for (const Case& c : cases) {
    Setup(4, 4, 4, 4);
    Line(c.line);
    EXPECT_EQ(run_.layer.Params, c.params) << c.line;
  }
}

TEST_F(EffectsTest, BlurPassesOfTheLayerCountAndLogOnlyAfterTheKind) {
  Setup(8, 8, 6, 4);
  const auto expected = Copy(*run_.layer.SourceLayer);
  for (int n = 0; n < 3; ++n) display::SoftBlur(View(*expected), {0, 0, 5, 3});
  Line("BLUR(4/8)=3 RUNBLUR=L");
  EXPECT_EQ(Pixels(*run_.layer.SourceLayer), Pixels(*expected));
  EXPECT_EQ(LogCount("5-3 "), 3u);

  Setup(8, 8, 6, 4);
  const auto before = Pixels(*run_.layer.SourceLayer);
  Line("RUNBLUR=L BLUR(4/8)=3");
  EXPECT_EQ(Pixels(*run_.layer.SourceLayer), before);
  EXPECT_EQ(LogCount("5-3 "), 3u);  // nothing new

  // No kind on the line: no kernel, but the log line of every pass.
  Line("SX2=2 SY2=1 GLOW=1,2 RUNBLUR=l");
  EXPECT_EQ(Pixels(*run_.layer.SourceLayer), before);
  EXPECT_EQ(LogCount("2-1 "), 2u);

  // Reversed source corners blur the same rectangle.
  Setup(8, 8, 6, 4);
  const auto flipped = Copy(*run_.layer.SourceLayer);
  display::NeighbourAverage(View(*flipped), {1, 0, 4, 3});
  Line("SX1=4 SX2=1 SY1=3 SY2=0 BLUR(0/4)=1 RUNBLUR=L");
  EXPECT_EQ(Pixels(*run_.layer.SourceLayer), Pixels(*flipped));
  EXPECT_EQ(LogCount("1-0 "), 1u);
}

TEST_F(EffectsTest, DraftBlurRunsBothBoxBlursOnTheCanvasRectangle) {
  Setup(12, 9, 3, 3);
  auto expected = Copy(*run_.layer.Canvas);
  display::BoxBlurH(View(*expected), {2, 1, 11, 8}, 4);
  display::BoxBlurV(View(*expected), {2, 1, 11, 8}, 1);
  Line("X=2 Y=1 BLUR(DRAFT)=4,1 RUNBLUR=B");
  EXPECT_EQ(Pixels(*run_.layer.Canvas), Pixels(*expected));

  Setup(12, 9, 3, 3);
  expected = Copy(*run_.layer.Canvas);
  display::BoxBlurH(View(*expected), {0, 0, 11, 8}, 4);
  display::BoxBlurV(View(*expected), {0, 0, 11, 8}, 4);
  Line("BLUR(DRAFT)=4 RUNBLUR=B");
  EXPECT_EQ(Pixels(*run_.layer.Canvas), Pixels(*expected));
}

TEST_F(EffectsTest, GlowLeavesNoPassesForASoftBlur) {
  Setup(8, 8, 4, 4);
  const auto before = Pixels(*run_.layer.Canvas);
  Line("BLUR(4/8)=2 GLOW=3 RUNBLUR=B");
  EXPECT_EQ(Pixels(*run_.layer.Canvas), before);
}

// RUNBLUR=LBA: layer, canvas, mask, with the corners B completed still in
// place for A (so the mask's rectangle runs to the canvas edge, not the
// layer's), whatever the order of the letters.
TEST_F(EffectsTest, RunBlurTakesLayerCanvasMaskInThatOrder) {
  for (const char* letters : {"LBA", "abl", "BAL"}) {
    Setup(10, 8, 4, 3);
    Mask([](int x, int y) { return static_cast<uint8_t>((x * 50 + y * 90) % 256); });
    auto layer = Copy(*run_.layer.SourceLayer), canvas = Copy(*run_.layer.Canvas);
    AlphaMaskImage mask = *run_.layer.AlphaMask;
    display::SoftBlur(View(*layer), {0, 0, 3, 2});
    display::SoftBlur(View(*canvas), {1, 0, 9, 7});
    display::SoftBlur(View(mask), {1, 0, 9, 7});
    Line(std::string("X=1 BLUR(4/8)=1 RUNBLUR=") + letters);
    EXPECT_EQ(Pixels(*run_.layer.SourceLayer), Pixels(*layer)) << letters;
    EXPECT_EQ(Pixels(*run_.layer.Canvas), Pixels(*canvas)) << letters;
    EXPECT_EQ(Bytes(*run_.layer.AlphaMask), Bytes(mask)) << letters;
  }
  // The mask alone: its rectangle is the layer's size from (X1, Y1).
  Setup(10, 8, 4, 3);
  Mask([](int x, int y) { return static_cast<uint8_t>((x * 50 + y * 90) % 256); });
  AlphaMaskImage mask = *run_.layer.AlphaMask;
  display::SoftBlur(View(mask), {1, 2, 4, 4});
  Line("X=1 Y=2 BLUR(4/8)=1 RUNBLUR=A");
  EXPECT_EQ(Bytes(*run_.layer.AlphaMask), Bytes(mask));
}

TEST_F(EffectsTest, EmbossKeepsItsMarginAndCarriesItsKind) {
  Setup(24, 20, 4, 4);
  Mask([](int x, int y) { return (x > 6 && x < 17 && y > 5 && y < 14) ? 255 : 0; });
  auto expected = Copy(*run_.layer.Canvas);
  AlphaMaskImage& mask = *run_.layer.AlphaMask;
  const display::MaskView mv{mask.Row(0), 24, 20, 24, 1};
  // ALL EMBOSS=2,2,3 RUNEMBOSS=100,50: a border of 4 stays, dx = dy = 2,
  // radius 3, blur kind 1.
  display::ReliefShade(View(*expected), mv, 4, 4, 16, 12, {1, 3, 2, 2, 100, 50});
  Line("ALL EMBOSS=2,2,3 RUNEMBOSS=100,50");
  EXPECT_EQ(Pixels(*run_.layer.Canvas), Pixels(*expected));
  EXPECT_EQ(run_.layer.X1, 4);
  EXPECT_EQ(run_.layer.X2, 19);

  // LIGHT sets kind 0; a later RUNEMBOSS without a kind of 0..2 keeps it.
  display::ReliefShade(View(*expected), mv, 3, 3, 18, 14, {0, 2, 2, 1, 60, 60});
  Line("ALL EMBOSS=2,1,2,LIGHT RUNEMBOSS=60");
  display::ReliefShade(View(*expected), mv, 2, 2, 20, 16, {0, 1, 1, 1, -40, 0});
  Line("ALL BLUR(DRAFT)=1 SHADOWX=1 SHADOWY=1 RUNEMBOSS=-40,0");
  EXPECT_EQ(Pixels(*run_.layer.Canvas), Pixels(*expected));
  EXPECT_EQ(run_.EmbossKind, 0);
}

TEST_F(EffectsTest, ShadowLaysTheBlurredMaskInItsColour) {
  Setup(10, 8, 4, 3);
  Mask([](int x, int y) { return (x >= 2 && x < 6 && y >= 1 && y < 4) ? 200 : 0; });
  const auto before = Copy(*run_.layer.Canvas);
  // The mask rectangle (2,1) of the layer's size 4 x 3, one neighbour pass,
  // laid at (2 + 3, 1 + 2) in 102030H.
  std::vector<uint8_t> shadow(12);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 4; ++i) shadow[j * 4 + i] = run_.layer.AlphaMask->Row(1 + j)[2 + i];
  display::NeighbourAverage(display::Image8{shadow.data(), 4, 3, 4}, {0, 0, 3, 2});
  Line("X=2 Y=1 SHADOWX=3 SHADOWY=2 BLUR(0/4)=1 SHADOW=102030H");
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      uint32_t want = before->Row(y)[x];
      if (x >= 5 && x < 9 && y >= 3 && y < 6) {
        const int v = shadow[(y - 3) * 4 + (x - 5)];
        uint32_t out = want & 0xFF000000u;
        for (int s = 0; s <= 16; s += 8) {
          const int c = (want >> s) & 0xFF, to = (0x102030 >> s) & 0xFF;
          out |= static_cast<uint32_t>(c + (to - c) * v / 255) << s;
        }
        want = out;
      }
      EXPECT_EQ(run_.layer.Canvas->Row(y)[x], want) << x << "," << y;
    }
  // Full opacity paints the colour itself; the fourth byte stays.
  Setup(4, 4, 2, 2);
  Mask([](int, int) { return 255; });
  Line("SHADOWX=3 SHADOWY=3 SHADOW=FF8000H");
  EXPECT_EQ(run_.layer.Canvas->Row(3)[3], 0xABFF8000u);
  EXPECT_EQ(run_.layer.Canvas->Row(2)[3], Pattern(3, 2) | 0xAB000000u);
}

TEST_F(EffectsTest, ShadowsThatLandNowhereAndMissingMasks) {
  Setup(6, 6, 3, 3);
  const auto before = Pixels(*run_.layer.Canvas);
  Mask([](int, int) { return 255; });
  Line("SHADOW=0");  // offsets unset: lands a million pixels away
  Line("SHADOWX=6 SHADOWY=0 SHADOW=0");
  Line("SHADOWX=-2147483648 SHADOWY=2147483647 X=-5 SHADOW=0");
  EXPECT_EQ(Pixels(*run_.layer.Canvas), before);

  // Without a mask each of these makes one, opaque everywhere as every new mask is.
  for (const char* line :
       {"RUNBLUR=A", "SHADOWX=0 SHADOWY=0 SHADOW=FFH", "ALL GLOW=2,1 OUTERGLOW=FFH", "ALL EMBOSS=1 RUNEMBOSS=0,0"}) {
    Setup(6, 6, 3, 3);
    Line(line);
    ASSERT_TRUE(run_.layer.AlphaMask) << line;
    EXPECT_EQ(Bytes(*run_.layer.AlphaMask), std::vector<uint8_t>(36, 255)) << line;
  }
}

// "A newly created alpha mask holds 255 everywhere": a mask an effect makes
// lets a later TRANSPALPHA blit draw, so each of these scripts ends red.
TEST_F(EffectsTest, AMaskMadeByAnEffectHolds255Everywhere) {
  Write("red.lay", "WIDTH=4 HEIGHT=2 FILL=FF0000H");
  const platform::Surface red = layers::LoadSurface("red.lay");
  ASSERT_TRUE(red);
  const char* const effects[] = {
      "SHADOWX=0 SHADOWY=0 SHADOW=0 NOBLT",  // the example: the shadow blackens the canvas first
      "BLUR(4/8)=2 RUNBLUR=A NOBLT",
      "ALL EMBOSS=1 RUNEMBOSS=100,50 NOBLT",
      "ALL GLOW=2,1 OUTERGLOW=00FF00H NOBLT",
  };
  for (const char* effect : effects) {
    Write("made.lay", std::string("WIDTH=4 HEIGHT=2 FILL=FFFFFFH\n") + effect + "\nFILL=FF0000H TRANSPALPHA");
    layers::EmptySurfaceCache();
    const platform::Surface s = layers::LoadSurface("made.lay");
    ASSERT_TRUE(s) << effect;
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(s.Row(y)[x], red.Row(y)[x]) << effect << " at " << x << "," << y;
  }
}

TEST_F(EffectsTest, OuterGlowHaloesTheShapeOnly) {
  Setup(12, 12, 2, 2);
  Mask([](int x, int y) { return (x >= 4 && x < 8 && y >= 4 && y < 8) ? 255 : 0; });
  const auto before = Copy(*run_.layer.Canvas);
  std::vector<uint8_t> glow = Bytes(*run_.layer.AlphaMask);
  const display::Image8 gv{glow.data(), 12, 12, 12};
  display::MaxFilter(gv, {0, 0, 11, 11}, 2, 2);
  display::NeighbourAverage(gv, {0, 0, 11, 11});
  display::NeighbourAverage(gv, {0, 0, 11, 11});
  Line("ALL GLOW=2,2 OUTERGLOW=FFD040H");
  int haloed = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool shape = x >= 4 && x < 8 && y >= 4 && y < 8;
      const int v = shape ? 0 : glow[y * 12 + x];
      uint32_t want = before->Row(y)[x] & 0xFF000000u;
      for (int s = 0; s <= 16; s += 8) {
        const int c = (before->Row(y)[x] >> s) & 0xFF, to = (0xFFD040 >> s) & 0xFF;
        want |= static_cast<uint32_t>(c + (to - c) * v / 255) << s;
      }
      EXPECT_EQ(run_.layer.Canvas->Row(y)[x], want) << x << "," << y;
      haloed += v > 0;
    }
  EXPECT_GT(haloed, 30);
  EXPECT_EQ(run_.layer.Canvas->Row(5)[5], before->Row(5)[5]);
}

TEST_F(EffectsTest, ColourEffectsOnTheNamedColours) {
  struct Case {
    const char* effect;
    uint32_t in, out;
  };
  const Case cases[] = {
      {"GRAYSCALE", 0xFFFFFF, 0xFFFFFF},   {"GRAYSCALE", 0xFF0000, 0x4F4F4F}, {"DUOTONE1", 0x000000, 0x001F3F},
      {"DUOTONE1", 0xFFFFFF, 0xA7C6DE},    {"DUOTONE2", 0xFFFFFF, 0xBFDEFE},  {"SHIFTCOLORS", 0xFF0000, 0x007F7F},
      {"SHIFTCOLORS", 0x00FF00, 0x7F7F00},
  };
  for (const Case& c : cases) {
    // Before the blit: the layer changes, then reaches the canvas.
    Setup(3, 1, 2, 1);
    run_.layer.SourceLayer->Row(0)[0] = c.in | 0xCC000000u;
    run_.layer.SourceLayer->Row(0)[1] = c.in;
    layers::RunScriptLine(run_, std::string(c.effect) + " X=1");
    EXPECT_EQ(run_.layer.Canvas->Row(0)[1], c.out) << c.effect;  // fourth byte 0
    EXPECT_EQ(run_.layer.Canvas->Row(0)[2], c.out) << c.effect;
    EXPECT_EQ(run_.layer.Canvas->Row(0)[0], Pattern(0, 0) | 0xAB000000u) << c.effect;
    // After a BLT: the whole canvas.
    Setup(3, 1, 1, 1);
    for (int x = 0; x < 3; ++x) run_.layer.Canvas->Row(0)[x] = c.in;
    run_.layer.SourceLayer->Row(0)[0] = c.in;
    const uint32_t layerBefore = c.in;
    Line(std::string("BLT ") + c.effect);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(run_.layer.Canvas->Row(0)[x], c.out) << c.effect;
    EXPECT_EQ(run_.layer.SourceLayer->Row(0)[0], layerBefore);
  }
}

// Hostile values: every line ends, quickly, inside its images.
TEST_F(EffectsTest, HostileLinesEndQuickly) {
  Setup(40, 30, 20, 10);
  Mask([](int x, int y) { return static_cast<uint8_t>(x * y); });
  const char* lines[] = {
      "BLUR(4/8)=1000000000 RUNBLUR=LBA",
      "BLUR(0/4)=2147483647 SX1=-50 SX2=99999 RUNBLUR=L",
      "BLUR(DRAFT)=2147483647,-2147483648 X=-100 X2=100000 Y2=-7 RUNBLUR=BA",
      "BLUR(DRAFT)=-5,40000 RUNBLUR=BLA",
      "ALL EMBOSS=-1,-1,-1 RUNEMBOSS=127,-128",
      "X=-2147483648 Y=-2147483648 X2=2147483647 Y2=2147483647 EMBOSS=255,255,255,DRAFT RUNEMBOSS=1,1",
      "ALL EMBOSS=2147483647,-2147483648,2147483647 RUNEMBOSS=300,-300",
      "RUNEMBOSS=50",
      "ALL GLOW=2147483647,1000000000 OUTERGLOW=FFFFFFH",
      "X=-2147483648 X2=2147483647 Y2=2147483647 GLOW=-3,-3 OUTERGLOW=1",
      "SHADOWX=2147483647 SHADOWY=2147483647 X=2147483647 Y=2147483647 BLUR(4/8)=1000000000 SHADOW=0",
  };
  for (const char* line : lines) Line(line);
  EXPECT_EQ(LogCount("19-9 "), size_t{layers::kMaxBlurPasses});
  EXPECT_EQ(run_.layer.Canvas->Width(), 40);

  // Without a canvas or a layer nothing runs.
  run_ = ScriptRun{};
  for (const char* line : lines) Line(line);
  EXPECT_FALSE(run_.layer.Canvas);
}

}  // namespace
