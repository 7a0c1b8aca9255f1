// SPDX-License-Identifier: GPL-3.0-or-later
// The filter kernels: the worked values, then random buffers of every shape
// (padding, bottom-up rows, rectangles on and past the edges, odd radii)
// checked byte for byte against the plain references, then hostile arguments.
#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "FilterTestImage.h"
#include "display/filters.h"

namespace {

using display::FilterRect;
using filters_test::TestImage;

// A 32-bit pixel from 0x00RRGGBB with a fourth byte.
void Put(TestImage& img, int x, int y, uint32_t rgb, uint8_t fourth = 0) {
  img.At(x, y, 0) = rgb & 0xFF;
  img.At(x, y, 1) = (rgb >> 8) & 0xFF;
  img.At(x, y, 2) = (rgb >> 16) & 0xFF;
  img.At(x, y, 3) = fourth;
}
// Packs the fourth byte on top, so an untouched border pixel reads back as 0xEEFFFFFF.
uint32_t Get(const TestImage& img, int x, int y) {
  return uint32_t{img.At(x, y, 3)} << 24 | uint32_t{img.At(x, y, 2)} << 16 | uint32_t{img.At(x, y, 1)} << 8 |
         img.At(x, y, 0);
}

// ---- Worked values ----------------------------------------------------------

TEST(FilterWorkedValues, SoftBlurOfUniformWhiteLosesRounding) {
  // A 3x3 rectangle has one interior pixel, (1, 1); the reference only writes x1+1..x2-1 and
  // y1+1..y2-1, so every border pixel keeps its value and fourth byte.
  TestImage img(3, 3, 4);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) Put(img, x, y, 0xFFFFFF, 0xEE);
  display::SoftBlur(img.View32(), {0, 0, 2, 2});
  EXPECT_EQ(Get(img, 1, 1), 0x00FBFBFBu);  // 127 + 4 * 31 = 251, fourth byte 0
  EXPECT_EQ(Get(img, 0, 0), 0xEEFFFFFFu);  // the border stays
  EXPECT_EQ(Get(img, 2, 1), 0xEEFFFFFFu);

  TestImage mask(3, 3, 1);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) mask.At(x, y) = 255;
  display::SoftBlur(mask.View8(), {0, 0, 2, 2});
  EXPECT_EQ(mask.At(1, 1), 251);
}

TEST(FilterWorkedValues, NeighbourAverageSpreadsAQuarterAndClearsTheCentre) {
  TestImage img(5, 5, 4);
  Put(img, 2, 2, 0xFFC804, 0x77);
  // Each neighbour of the lone pixel gets a quarter of each channel with truncation: 0xFF/4 =
  // 0x3F, 0xC8/4 = 0x32 and 0x04/4 = 0x01. The centre averages four zero neighbours, so it becomes
  // 0, with its fourth byte cleared too.
  display::NeighbourAverage(img.View32(), {0, 0, 4, 4});
  for (auto [x, y] : {std::pair{1, 2}, {3, 2}, {2, 1}, {2, 3}}) EXPECT_EQ(Get(img, x, y), 0x3F3201u) << x << "," << y;
  EXPECT_EQ(Get(img, 2, 2), 0u);
  EXPECT_EQ(Get(img, 1, 1), 0u);

  TestImage mask(5, 5, 1);
  mask.At(2, 2) = 255;
  display::NeighbourAverage(mask.View8(), {0, 0, 4, 4});
  EXPECT_EQ(mask.At(2, 1), 63);
  EXPECT_EQ(mask.At(2, 2), 0);
}

TEST(FilterWorkedValues, BoxBlurHRadiusOne) {
  struct Case {
    std::vector<uint8_t> in, out;
  };
  // With radius 1, k = 21845, so 255 * k >> 16 = 84. The truncation is why the sum of the outputs
  // is less than 255.
  const Case cases[] = {
      {{0, 0, 255, 0, 0}, {0, 84, 84, 84, 0}},  // k = 65536 / 3
      {{90, 0, 0}, {59, 29, 0}},                // the first column repeats: (90 + 90 + 0) * k >> 16
  };
  for (const Case& c : cases) {
    const int w = static_cast<int>(c.in.size());
    TestImage mask(w, 1, 1), img(w, 1, 4);
    for (int x = 0; x < w; ++x) {
      mask.At(x, 0) = c.in[x];
      // Multiplying by 0x010101 puts the value in all three colour bytes. The fourth byte 0xFF
      // must come back as 0, because the 32-bit kernels clear it.
      Put(img, x, 0, c.in[x] * 0x010101u, 0xFF);
    }
    display::BoxBlurH(mask.View8(), {0, 0, w - 1, 0}, 1);
    display::BoxBlurH(img.View32(), {0, 0, w - 1, 0}, 1);
    for (int x = 0; x < w; ++x) {
      EXPECT_EQ(mask.At(x, 0), c.out[x]) << x;
      EXPECT_EQ(Get(img, x, 0), c.out[x] * 0x010101u) << x;
    }
  }
}

TEST(FilterWorkedValues, BoxBlurRadiusZeroChangesNothing) {
  TestImage img(4, 4, 4);
  std::mt19937 rng(5);
  img.FillRandom(rng);
  const std::vector<uint8_t> before = img.Bytes();
  // The reference returns at once for a radius of zero or below, so not even the fourth bytes may
  // be cleared.
  display::BoxBlurH(img.View32(), {0, 0, 3, 3}, 0);
  display::BoxBlurV(img.View32(), {0, 0, 3, 3}, 0);
  EXPECT_EQ(img.Bytes(), before);
}

TEST(FilterWorkedValues, MaxFilterMakesASquare) {
  TestImage mask(5, 5, 1);
  mask.At(2, 2) = 255;
  // The maximum is taken in two passes, horizontal then vertical, each with a window of 1 + 2 *
  // radius. A single bright pixel therefore grows into a 3x3 square.
  display::MaxFilter(mask.View8(), {0, 0, 4, 4}, 1, 1);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(mask.At(x, y), (x >= 1 && x <= 3 && y >= 1 && y <= 3) ? 255 : 0) << x << "," << y;
}

TEST(FilterWorkedValues, ReliefShadeWithoutStrengthOrMaskChangesNothing) {
  std::mt19937 rng(9);
  TestImage img(12, 12, 4), mask(12, 12, 1);
  img.FillRandom(rng);
  mask.FillRandom(rng);
  const std::vector<uint8_t> before = img.Bytes();
  // With both strengths zero the reference returns before reading anything. With only the inner
  // strength set, it shades just the pixels whose mask byte is nonzero, so an all-zero mask leaves
  // every byte alone.
  display::ReliefShade(img.View32(), mask.Mask(), 3, 3, 6, 6, {1, 2, 1, 1, 0, 0});
  EXPECT_EQ(img.Bytes(), before);
  TestImage zero(12, 12, 1);
  display::ReliefShade(img.View32(), zero.Mask(), 3, 3, 6, 6, {1, 2, 1, 1, 100, 0});
  EXPECT_EQ(img.Bytes(), before);
}

// A lit edge: a square mask lit from the top left darkens (negative
// strength) or brightens its facing sides, leaves its flat middle alone.
TEST(FilterWorkedValues, ReliefShadeLightsTheFacingEdges) {
  TestImage img(20, 20, 4), mask(20, 20, 1);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      Put(img, x, y, 0x808080);
      if (x >= 6 && x < 14 && y >= 6 && y < 14) mask.At(x, y) = 255;
    }
  display::ReliefShade(img.View32(), mask.Mask(), 4, 4, 12, 12, {1, 1, 1, 1, 127, 0});
  EXPECT_EQ(Get(img, 10, 10), 0x808080u);  // flat inside
  EXPECT_EQ(Get(img, 2, 2), 0x808080u);    // outside the mask, inner strength only
  EXPECT_GT(img.At(6, 10, 0), 0x80);       // left edge: the mask rises towards +dx
  EXPECT_LT(img.At(13, 10, 0), 0x80);      // right edge falls
}

// ---- Random buffers against the references ---------------------------------

struct Shape {
  int w, h;
  bool bottomUp;
};

// Rectangles inside, on the edges, reversed, and reaching past the buffer.
FilterRect RandomRect(std::mt19937& rng, int w, int h) {
  // Gives values from -3 to n + 2, so the corners can fall up to three pixels outside the image on
  // either side, and x1 > x2 is possible.
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n + 6)) - 3; };
  switch (rng() % 4) {
    case 0: return {0, 0, w - 1, h - 1};
    case 1: return {-5, -2, w + 4, h + 9};
    default: return {pick(w), pick(h), pick(w), pick(h)};
  }
}

// Only clips the rectangle, never reorders it, so a reversed rectangle stays empty and the
// reference does nothing.
FilterRect CutRect(FilterRect r, int w, int h) {
  return {std::max(r.x1, 0), std::max(r.y1, 0), std::min(r.x2, w - 1), std::min(r.y2, h - 1)};
}

bool Empty(const FilterRect& r) { return r.x1 > r.x2 || r.y1 > r.y2; }

enum class Kernel { Soft, Average, BoxH, BoxV, Max };

struct KernelCase {
  Kernel kernel;
  int pixelBytes;
  const char* name;
};

// MaxFilter appears only for 8-bit pixels, the one view it takes.
const KernelCase kKernels[] = {
    {Kernel::Soft, 4, "SoftBlur32"},  {Kernel::Soft, 1, "SoftBlur8"},  {Kernel::Average, 4, "Average32"},
    {Kernel::Average, 1, "Average8"}, {Kernel::BoxH, 4, "BoxBlurH32"}, {Kernel::BoxH, 1, "BoxBlurH8"},
    {Kernel::BoxV, 4, "BoxBlurV32"},  {Kernel::BoxV, 1, "BoxBlurV8"},  {Kernel::Max, 1, "MaxFilter"},
};

// The kernels get the uncut rectangle and must clip it themselves. The reference gets it already
// cut, so both paths have to agree on rectangles past the edges.
void RunFast(const KernelCase& k, TestImage& img, FilterRect r, int a, int b) {
  switch (k.kernel) {
    case Kernel::Soft:
      return k.pixelBytes == 4 ? display::SoftBlur(img.View32(), r) : display::SoftBlur(img.View8(), r);
    case Kernel::Average:
      return k.pixelBytes == 4 ? display::NeighbourAverage(img.View32(), r) : display::NeighbourAverage(img.View8(), r);
    case Kernel::BoxH:
      return k.pixelBytes == 4 ? display::BoxBlurH(img.View32(), r, a) : display::BoxBlurH(img.View8(), r, a);
    case Kernel::BoxV:
      return k.pixelBytes == 4 ? display::BoxBlurV(img.View32(), r, a) : display::BoxBlurV(img.View8(), r, a);
    case Kernel::Max: return display::MaxFilter(img.View8(), r, a, b);
  }
}

void RunReference(const KernelCase& k, TestImage& img, FilterRect r, int a, int b) {
  r = CutRect(r, img.Width(), img.Height());
  if (Empty(r)) return;
  switch (k.kernel) {
    case Kernel::Soft: return filters_test::RefFivePoint(img, r, k.pixelBytes, true);
    case Kernel::Average: return filters_test::RefFivePoint(img, r, k.pixelBytes, false);
    case Kernel::BoxH: return filters_test::RefBox(img, r, k.pixelBytes, a, true);
    case Kernel::BoxV: return filters_test::RefBox(img, r, k.pixelBytes, a, false);
    case Kernel::Max: return filters_test::RefMax(img, r, a, b);
  }
}

TEST(FilterReference, RandomBuffersMatchByteForByte) {
  std::mt19937 rng(20240611);
  const Shape shapes[] = {{1, 1, false},   {2, 7, false},  {3, 3, true},   {5, 4, false}, {9, 2, true},
                          {16, 11, false}, {31, 17, true}, {70, 5, false}, {4, 66, true}};
  // The radii include negative values, zero, and radii wider than most shapes, so windows often
  // clamp at both ends.
  const int radii[] = {-3, 0, 1, 2, 3, 4, 7, 12, 40};
  for (const KernelCase& k : kKernels)
    for (const Shape& s : shapes)
      for (int trial = 0; trial < 8; ++trial) {
        TestImage fast(s.w, s.h, k.pixelBytes, s.bottomUp);
        fast.FillRandom(rng);
        // Every third trial replaces the noise with diagonal stripes of 255 on 0, where (x + y) %
        // 5 == 0, so sharp edges and flat runs are tested too.
        if (trial % 3 == 0)  // smooth areas and sharp edges, not just noise
          for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
              for (int c = 0; c < k.pixelBytes; ++c) fast.At(x, y, c) = (x + y) % 5 == 0 ? 255 : 0;
        // The copy starts byte-identical, padding and guard bytes included. Comparing Bytes()
        // therefore also catches writes into the padding or behind a bottom-up image.
        TestImage ref = fast;
        const FilterRect r = RandomRect(rng, s.w, s.h);
        // The two radii are drawn independently; only MaxFilter uses the second one.
        const int a = radii[rng() % std::size(radii)], b = radii[rng() % std::size(radii)];
        RunFast(k, fast, r, a, b);
        RunReference(k, ref, r, a, b);
        ASSERT_EQ(fast.Bytes(), ref.Bytes())
            << k.name << " " << s.w << "x" << s.h << (s.bottomUp ? " bottom-up" : "") << " rect " << r.x1 << "," << r.y1
            << "-" << r.x2 << "," << r.y2 << " radii " << a << "," << b << "\nfast:\n"
            << fast.Dump() << "reference:\n"
            << ref.Dump();
      }
}

TEST(FilterReference, ReliefShadeMatchesEveryKindAndCase) {
  std::mt19937 rng(77);
  // The pairs cover inner only, outer only, both at their extremes, opposite signs, and none.
  const int8_t strengths[][2] = {{100, 0}, {0, -90}, {127, -128}, {-50, 60}, {0, 0}};
  // Kinds -1 and 3 match none of the reference's blur branches, so for them the reference shades
  // from the unblurred mask.
  for (int kind = -1; kind <= 3; ++kind)
    for (const auto& s : strengths)
      for (int trial = 0; trial < 4; ++trial) {
        display::Relief p;
        p.blurKind = kind;
        p.radius = static_cast<uint8_t>(rng() % 5);
        p.dx = static_cast<uint8_t>(rng() % 4);
        p.dy = static_cast<uint8_t>(rng() % 4);
        p.inner = s[0];
        p.outer = s[1];
        // The area starts at (R, R) and the buffer adds at least R on every side. This gives
        // RefRelief the margin its loops from -R to size + R need when the outer strength is set.
        const int R = p.radius + 1, w = 1 + static_cast<int>(rng() % 14), h = 1 + static_cast<int>(rng() % 9);
        const bool bottomUp = trial % 2 == 1;
        TestImage fast(w + 2 * R + 3, h + 2 * R + 2, 4, bottomUp);
        fast.FillRandom(rng);
        // A 32-bit mask image read at its green byte (step 4) or a plain mask.
        const int step = trial < 2 ? 1 : 4;
        // The mask's row order is the opposite of the image's, so a kernel that mixed up the two
        // pitches would show a difference.
        TestImage mask(fast.Width(), fast.Height(), step, !bottomUp);
        for (int y = 0; y < mask.Height(); ++y)
          for (int x = 0; x < mask.Width(); ++x)
            mask.At(x, y) = (x * 7 + y * 3) % 11 < 5 ? 0 : static_cast<uint8_t>(rng());
        TestImage ref = fast;
        display::ReliefShade(fast.View32(), mask.Mask(), R, R, w, h, p);
        filters_test::RefRelief(ref, mask, R, R, w, h, p);
        ASSERT_EQ(fast.Bytes(), ref.Bytes()) << "kind " << kind << " radius " << int{p.radius} << " d " << int{p.dx}
                                             << "," << int{p.dy} << " s " << int{p.inner} << "," << int{p.outer};
      }
}

TEST(FilterReference, CopyByteRectCopiesWhatLiesInsideBoth) {
  struct Case {
    int sx, sy, dx, dy, bytes, rows;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 6, 5},
      {1, 2, 3, 0, 4, 2},
      {-2, -1, 0, 0, 5, 4},
      {0, 0, -3, 2, 9, 9},
      {5, 4, 0, 0, 10, 10},
      {0, 0, 0, 0, 0, 3},
      {0, 0, 0, 0, -4, 3},
      {INT_MAX, 0, 0, 0, INT_MAX, 2},
      {0, 0, INT_MIN, INT_MIN, INT_MAX, INT_MAX},
  };
  std::mt19937 rng(3);
  for (const Case& c : cases) {
    TestImage src(6, 5, 1), dst(7, 4, 1, true), ref(7, 4, 1, true);
    src.FillRandom(rng);
    // Nothing past the first 64 rows or bytes can land in these buffers.
    for (int64_t j = 0; j < std::min(c.rows, 64); ++j)
      for (int64_t i = 0; i < std::min(c.bytes, 64); ++i) {
        const int64_t sx = c.sx + i, sy = c.sy + j, dx = c.dx + i, dy = c.dy + j;
        if (sx >= 0 && sy >= 0 && sx < 6 && sy < 5 && dx >= 0 && dy >= 0 && dx < 7 && dy < 4)
          ref.At(static_cast<int>(dx), static_cast<int>(dy)) = src.At(static_cast<int>(sx), static_cast<int>(sy));
      }
    // The cases include zero and negative widths, spans reaching past either buffer, and INT_MIN
    // or INT_MAX offsets, all of which must copy only the overlap.
    display::CopyByteRect(src.View8(), c.sx, c.sy, dst.View8(), c.dx, c.dy, c.bytes, c.rows);
    EXPECT_EQ(dst.Bytes(), ref.Bytes()) << c.sx << "," << c.sy << " -> " << c.dx << "," << c.dy;
  }
}

// ---- Hostile arguments --------------------------------------------------------

TEST(FilterHostile, HugeRadiiRunInLinearTime) {
  TestImage img(40, 30, 4), mask(40, 30, 1);
  std::mt19937 rng(1);
  img.FillRandom(rng);
  mask.FillRandom(rng);
  const FilterRect all{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  // Past 32767 the reciprocal is 0: everything becomes 0.
  TestImage big = img;
  // In the reference, 2 * r + 1 is computed in 64 bits, so 65536 / 2000000001 is 0 and every
  // channel, fourth byte included, comes out 0.
  display::BoxBlurH(big.View32(), all, 1000000000);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(Get(big, x, y), 0u);
  // At 32767 the window reaches far past both edges: the edges repeat.
  TestImage fast(3, 5, 4), ref(3, 5, 4);
  fast.FillRandom(rng);
  ref = fast;
  // Here 2 * 32767 + 1 = 65535, so k = 1 and each output is the clamped 65535-entry window sum
  // shifted right by 16.
  display::BoxBlurV(fast.View32(), all, 32767);
  filters_test::RefBox(ref, {0, 0, 2, 4}, 4, 32767, false);
  EXPECT_EQ(fast.Bytes(), ref.Bytes());
  // A max window past the rectangle is the whole rectangle's maximum.
  TestImage m1 = mask, m2 = mask;
  // INT_MAX radii must not overflow x + rx; the reference widens the sum to 64 bits and clips it
  // to the rectangle.
  display::MaxFilter(m1.View8(), all, INT_MAX, INT_MAX);
  display::MaxFilter(m2.View8(), {0, 0, 39, 29}, 39, 29);
  EXPECT_EQ(m1.Bytes(), m2.Bytes());
  // Negative radii change nothing.
  const std::vector<uint8_t> before = mask.Bytes();
  // The reference raises negative max radii to 0, a one-pixel window that copies the input. It
  // returns at once for box radii of zero or below.
  display::MaxFilter(mask.View8(), all, INT_MIN, -1);
  display::BoxBlurH(mask.View8(), all, INT_MIN);
  display::BoxBlurV(mask.View8(), all, -5);
  EXPECT_EQ(mask.Bytes(), before);
}

TEST(FilterHostile, ReliefShadeAreasPastTheImageStayInside) {
  std::mt19937 rng(4);
  TestImage img(30, 20, 4), mask(25, 18, 1);
  img.FillRandom(rng);
  mask.FillRandom(rng);
  const int areas[][4] = {{-10, -10, 50, 50},
                          {0, 0, 30, 20},
                          {28, 18, 10, 10},
                          {INT_MAX, 0, INT_MAX, 5},
                          {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                          {5, 5, -4, 3}};
  for (const auto& a : areas) {
    // Both calls run on the same image, so values pile up; only the bounds are checked. The areas
    // include a negative width and INT_MIN/INT_MAX corners.
    display::ReliefShade(img.View32(), mask.Mask(), a[0], a[1], a[2], a[3], {1, 255, 255, 255, 127, -128});
    display::ReliefShade(img.View32(), mask.Mask(), a[0], a[1], a[2], a[3], {2, 255, 0, 3, 0, 127});
  }
  // Padding and guard bytes of the buffer are untouched.
  const std::vector<uint8_t>& bytes = img.Bytes();
  // Checks the 8 guard bytes added after the last row of storage.
  for (size_t i = bytes.size() - 8; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], TestImage::kGuard);
}

TEST(FilterHostile, EmptyViewsAndRectanglesChangeNothing) {
  TestImage img(4, 4, 4);
  std::mt19937 rng(2);
  img.FillRandom(rng);
  const std::vector<uint8_t> before = img.Bytes();
  const FilterRect reversed{3, 3, 0, 0};
  display::SoftBlur(img.View32(), reversed);
  // The first rectangle lies wholly right of the 4-pixel-wide image, and the next one lies wholly
  // above it, so both are empty after clipping.
  display::BoxBlurH(img.View32(), {5, 0, 9, 3}, 2);
  display::BoxBlurV(img.View32(), {0, -9, 3, -1}, 2);
  // A default view and one with null data but a nonzero size must be left alone without being
  // dereferenced.
  display::NeighbourAverage(display::Image32{}, {0, 0, 3, 3});
  display::SoftBlur(display::Image8{nullptr, 100, 100, 100}, {0, 0, 99, 99});
  display::MaxFilter(display::Image8{}, {0, 0, 3, 3}, 1, 1);
  EXPECT_EQ(img.Bytes(), before);
}

}  // namespace
