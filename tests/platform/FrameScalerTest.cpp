// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FrameScaler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using platform::ChangedRects;
using platform::FitPicture;
using platform::FrameScaler;
using platform::Pixel565To32;
using platform::Rect;

// A 16-bit picture and the 32-bit window it is drawn into.
struct Frame {
  // A 16-bit picture stored row by row, w pixels wide, so its pitch is w * 2 bytes.
  int w, h;
  std::vector<uint16_t> px;
  Frame(int width, int height, uint16_t fill = 0)
      : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
  uint16_t& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
};
// Every pixel starts as 0xDEADBEEF so any pixel Draw doesn't write stands out in a comparison.
struct Window {
  int w, h;
  std::vector<uint32_t> px;
  Window(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height, 0xDEADBEEF) {}
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Pitches are in bytes: 2 per 16-bit source pixel, 4 per window pixel; the target is the whole
// window.
void DrawAll(const FrameScaler& s, const Frame& f, Window& out) {
  s.Draw(f.px.data(), f.w * 2, {0, 0, out.w, out.h}, out.px.data(), out.w * 4);
}

// An 800 x 600 picture in 1920 x 1080 becomes 1440 x 1080 with 240-pixel bars at each side; at 401
// x 300 the odd column is left over on the right; a zero-width window gives an empty rectangle.
TEST(FitPicture, KeepsTheAspectAndCentresBetweenBars) {
  struct Case {
    int ww, wh;
    Rect expected;
  } cases[] = {
      {800, 600, {0, 0, 800, 600}},    {1920, 1080, {240, 0, 1680, 1080}}, {1024, 768, {0, 0, 1024, 768}},
      {1000, 600, {100, 0, 900, 600}}, {800, 700, {0, 50, 800, 650}},      {401, 300, {0, 0, 400, 300}},
      {0, 600, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const Rect r = FitPicture(800, 600, c.ww, c.wh);
    EXPECT_EQ(r.left, c.expected.left) << c.ww << "x" << c.wh;
    EXPECT_EQ(r.top, c.expected.top) << c.ww << "x" << c.wh;
    EXPECT_EQ(r.right, c.expected.right) << c.ww << "x" << c.wh;
    EXPECT_EQ(r.bottom, c.expected.bottom) << c.ww << "x" << c.wh;
  }
}

// Worked through: at 1778 x 1334 ninety percent is 1600.2 x 1200.6, room for 1600 x 1200 and so
// factor 2; at 1777 it is 1599.3, too narrow, so 1; at 3840 x 2160 the limit is 3456 x 1944, which
// holds 2400 x 1800 but not 3200 x 2400.
TEST(WindowFactor, LargestWholeMultipleWithinNinetyPercentOfTheDesktop) {
  struct Case {
    int dw, dh, factor;
  } cases[] = {{800, 600, 1},   {1024, 768, 1},  {1920, 1080, 1}, {1920, 1200, 1}, {1778, 1334, 2},
               {1777, 1334, 1}, {2560, 1440, 2}, {3840, 2160, 3}, {0, 0, 1}};
  for (const Case& c : cases) EXPECT_EQ(platform::WindowFactor(800, 600, c.dw, c.dh), c.factor) << c.dw << "x" << c.dh;
}

TEST(Pixel565To32, RepeatsTheHighBitsOfEachChannel) {
  EXPECT_EQ(Pixel565To32(0x0000), 0x000000u);
  EXPECT_EQ(Pixel565To32(0xFFFF), 0xFFFFFFu);
  EXPECT_EQ(Pixel565To32(0xF800), 0xFF0000u);
  EXPECT_EQ(Pixel565To32(0x07E0), 0x00FF00u);
  EXPECT_EQ(Pixel565To32(0x001F), 0x0000FFu);
  // Red 10000 becomes 10000100 (84), green 100000 becomes 10000010 (82), blue 84 like red.
  EXPECT_EQ(Pixel565To32(0x8410), 0x848284u);  // 10000 100000 10000
}

// At whole factors every source pixel becomes a solid k x k block: no blur.
TEST(FrameScaler, WholeFactorsRepeatPixelsExactly) {
  // The random content is seeded with k, so each factor checks another but repeatable picture
  // against the source pixel at (x / k, y / k).
  for (int k : {1, 2, 3}) {
    Frame f(40, 30);
    std::mt19937 rng(k);
    for (uint16_t& p : f.px) p = static_cast<uint16_t>(rng());
    FrameScaler s;
    s.Configure(40, 30, 40 * k, 30 * k);
    EXPECT_EQ(s.WholeFactor(), k);
    Window out(40 * k, 30 * k);
    DrawAll(s, f, out);
    int wrong = 0;
    for (int y = 0; y < out.h; ++y)
      for (int x = 0; x < out.w; ++x) wrong += out.at(x, y) != Pixel565To32(f.at(x / k, y / k));
    EXPECT_EQ(wrong, 0) << "factor " << k;
  }
}

// At an odd size every source column gets the same share of the window
// (plain nearest-neighbour at 1.5x would give alternately one and two
// columns, a third off either way).
TEST(FrameScaler, EverySourceColumnGetsTheSameWidthAtOddSizes) {
  // One blue column at a time, summing the blue of the whole window: at 1200 the expected share is
  // 255 * 1200 / 800 = 382.5, one and a half full columns, within 5 percent.
  for (int target : {1200, 1000, 1440, 2000}) {
    FrameScaler s;
    s.Configure(800, 1, target, 1);
    std::vector<long> share;
    for (int c : {1, 2, 3, 4, 5, 400, 401, 402, 797, 798}) {  // the edge columns keep the half pixel beyond
      Frame f(800, 1, 0);
      f.at(c, 0) = 0x001F;  // one blue column
      Window out(target, 1);
      DrawAll(s, f, out);
      long sum = 0;
      for (uint32_t p : out.px) sum += p & 0xFF;
      share.push_back(sum);
    }
    const double expected = 255.0 * target / 800;
    for (long v : share) EXPECT_NEAR(v, expected, expected * 0.05) << "target width " << target;
  }
}

// Redrawing only the target of a changed rectangle gives the same window as
// redrawing everything: the dirty-rectangle path never leaves stale pixels.
TEST(FrameScaler, RedrawingTheTargetOfAChangeMatchesAFullRedraw) {
  struct Size {
    int w, h;
  } sizes[] = {{800, 600}, {1440, 1080}, {1600, 1200}, {1000, 750}, {400, 300}, {533, 400}};
  std::mt19937 rng(7);
  for (const Size& z : sizes) {
    FrameScaler s;
    s.Configure(800, 600, z.w, z.h);
    Frame f(800, 600);
    for (uint16_t& p : f.px) p = static_cast<uint16_t>(rng());
    Window partial(z.w, z.h);
    DrawAll(s, f, partial);
    for (int round = 0; round < 6; ++round) {
      // Changes may reach up to 849 across or 649 down, past the picture's edge, so the loops
      // below clip them and TargetOf must clip as well.
      const int x = static_cast<int>(rng() % 790), y = static_cast<int>(rng() % 590);
      const Rect changed{x, y, x + 1 + static_cast<int>(rng() % 60), y + 1 + static_cast<int>(rng() % 60)};
      for (int yy = changed.top; yy < std::min(changed.bottom, 600); ++yy)
        for (int xx = changed.left; xx < std::min(changed.right, 800); ++xx)
          f.at(xx, yy) = static_cast<uint16_t>(rng());
      const Rect t = s.TargetOf(changed);
      // A non-empty target is demanded only when the window is at least as wide as the picture.
      if (z.w >= 800) {
        EXPECT_GT(t.Width(), 0);
      }
      // 1600 is the pitch of the 800-pixel 16-bit picture.
      s.Draw(f.px.data(), 1600, t, partial.px.data(), z.w * 4);
    }
    Window full(z.w, z.h);
    DrawAll(s, f, full);
    // After six partial redraws the window must match a fresh full drawing pixel for pixel.
    EXPECT_EQ(partial.px, full.px) << z.w << "x" << z.h;
  }
}

TEST(FrameScaler, DrawStaysInsideTheTargetWhateverAreaIsAsked) {
  FrameScaler s;
  // Scaling 8 x 6 up to 12 x 9 inside a window whose pitch is 20 pixels, so rows wider than the
  // target show any write beyond it.
  s.Configure(8, 6, 12, 9);
  Frame f(8, 6, 0xFFFF);
  std::vector<uint32_t> big(20 * 15, 7);
  // Window of 20 x 15 with the target placed at (0, 0): nothing outside 12 x 9 is written.
  s.Draw(f.px.data(), 16, {-5, -5, 100, 100}, big.data(), 20 * 4);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 20; ++x)
      EXPECT_EQ(big[static_cast<size_t>(y * 20 + x)] == 7, x >= 12 || y >= 9) << x << "," << y;
  // A rectangle lying wholly past the picture's right edge maps to an empty target.
  EXPECT_EQ(s.TargetOf({900, 0, 950, 10}).Width(), 0);
}

TEST(ChangedRects, CoverEveryChangedPixelAndNothingWhenEqual) {
  std::mt19937 rng(3);
  Frame a(800, 600), b(800, 600);
  for (uint16_t& p : a.px) p = static_cast<uint16_t>(rng());
  b.px = a.px;
  std::vector<Rect> rects{{1, 1, 2, 2}};
  // The output list starts with a dummy rectangle and must come back empty: the call replaces its
  // contents rather than adding to them.
  ChangedRects(a.px.data(), 1600, b.px.data(), 1600, 800, 600, rects);
  EXPECT_TRUE(rects.empty());

  // A tile-sized change and a few lone pixels, one at each far corner.
  for (int y = 218; y < 266; ++y)
    for (int x = 353; x < 401; ++x) b.at(x, y) ^= 0x1111;
  // Lone pixels at all four corners check that the blocks at the picture's edges are compared too.
  for (auto [x, y] : {std::pair{0, 0}, {799, 599}, {799, 0}, {0, 599}, {512, 77}}) b.at(x, y) ^= 1;
  ChangedRects(a.px.data(), 1600, b.px.data(), 1600, 800, 600, rects);
  long area = 0;
  for (const Rect& r : rects) {
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, 800);
    EXPECT_LE(r.bottom, 600);
    area += static_cast<long>(r.Width()) * r.Height();
  }
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      if (a.at(x, y) == b.at(x, y)) continue;
      bool covered = false;
      for (const Rect& r : rects) covered |= x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      ASSERT_TRUE(covered) << x << "," << y;
    }
  // The 48 x 48 patch and the five lone pixels allow at most six rectangles, so the patch's blocks
  // must come back as one.
  EXPECT_LE(rects.size(), 6u) << "the tile's blocks merge into one rectangle";
  // The total area must stay under 9600 pixels, a fiftieth of the screen.
  EXPECT_LT(area, 800 * 600 / 50) << "only the changed blocks are sent";
}

// When every pixel differs, the result is a single 800 x 600 rectangle, not many blocks.
TEST(ChangedRects, AWholeNewScreenIsOneRectangle) {
  Frame a(800, 600, 1), b(800, 600, 2);
  std::vector<Rect> rects;
  ChangedRects(a.px.data(), 1600, b.px.data(), 1600, 800, 600, rects);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].Width(), 800);
  EXPECT_EQ(rects[0].Height(), 600);
}

}  // namespace
