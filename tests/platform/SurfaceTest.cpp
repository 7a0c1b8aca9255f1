// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/Surface.h"
#include "tests/support/PixelArt.h"

namespace {

using platform::PixelLayout;
using platform::Rect;
using platform::Surface;
using platform::UseKey;
using testsupport::SurfaceFromArt;

// Maps art characters to 16-bit pixel values. '.' is 0, which Create leaves in fresh surfaces, as
// the clip cases rely on.
const testsupport::Legend kLegend{{'.', 0}, {'k', 16}, {'l', 17}, {'A', 0x1111}, {'B', 0x2222}, {'w', 0xFFFF}};

// Copying a Surface shares one buffer: the copy raises UseCount and compares equal, and leaving
// its scope lowers the count again.
TEST(Surface, HandlesShareAndCount) {
  Surface a = Surface::Create(3, 2);
  ASSERT_TRUE(a);
  EXPECT_EQ(a.UseCount(), 1);
  {
    Surface b = a;
    EXPECT_EQ(a.UseCount(), 2);
    EXPECT_TRUE(a == b);
  }
  EXPECT_EQ(a.UseCount(), 1);
  // Three 2-byte pixels need 6 bytes, and the pitch is rounded to a multiple of 4.
  EXPECT_GE(a.Pitch(), 6);
  EXPECT_EQ(a.Pitch() % 4, 0);
  // Zero, negative or oversized dimensions yield a handle that tests false.
  EXPECT_FALSE(Surface::Create(0, 5));
  EXPECT_FALSE(Surface::Create(5, -1));
  EXPECT_FALSE(Surface::Create(100000, 1));
  EXPECT_EQ(Surface().Width(), 0);
}

// SetColorKey(0, 16) keys a range, so both '.' (0) and 'k' (16) are skipped while 'l' (17), just
// above it, is copied.
TEST(Surface, KeyedCopySkipsTheWholeKeyRange) {
  Surface dst = SurfaceFromArt({"BBBB", "BBBB"}, kLegend);
  Surface src = SurfaceFromArt({".kl.", "AkwA"}, kLegend);
  src.SetColorKey(0, 16);
  dst.BltFast(0, 0, src, nullptr, UseKey::Yes);
  EXPECT_ART(dst, kLegend, "BBlB", "ABwA");
  Surface plain = SurfaceFromArt({"BBBB", "BBBB"}, kLegend);
  plain.BltFast(0, 0, src, nullptr, UseKey::No);
  EXPECT_ART(plain, kLegend, ".kl.", "AkwA");
}

// Only the overlap with the 4x4 target is written. At (-1,-1) the source's first row and column
// fall off, so its centre w lands at (0,0); at (-3,0) nothing overlaps.
TEST(Surface, CopiesClipAtEveryEdge) {
  Surface src = SurfaceFromArt({"AAA", "AwA", "AAA"}, kLegend);
  struct Case {
    int x, y;
    std::vector<std::string> expected;
  } cases[] = {
      {-1, -1, {"wA..", "AA..", "....", "...."}},
      {2, 2, {"....", "....", "..AA", "..Aw"}},
      {3, -2, {"...A", "....", "....", "...."}},
      {-3, 0, {"....", "....", "....", "...."}},
  };
  for (const Case& c : cases) {
    Surface dst = Surface::Create(4, 4);
    dst.BltFast(c.x, c.y, src, nullptr, UseKey::No);
    EXPECT_ART(dst, kLegend, c.expected[0], c.expected[1], c.expected[2], c.expected[3]);
  }
}

// Read as left, top, right, bottom with the far edges exclusive, the rectangle is column 1 only,
// so just B and A arrive.
TEST(Surface, RectCopyTakesTheSourceRectangle) {
  Surface src = SurfaceFromArt({"AB", "wA"}, kLegend);
  Surface dst = Surface::Create(3, 2);
  dst.Blt(Rect{1, 0, 2, 2}, src, Rect{1, 0, 2, 2}, UseKey::No);
  EXPECT_ART(dst, kLegend, ".B.", ".A.");
}

// Flip exchanges the two buffers' pixels and must raise ChangeCount.
TEST(Surface, FlipSwapsWithTheAttachedBackBuffer) {
  Surface primary = SurfaceFromArt({"AA"}, kLegend);
  Surface back = SurfaceFromArt({"BB"}, kLegend);
  primary.AttachBackBuffer(back);
  EXPECT_TRUE(primary.BackBuffer() == back);
  uint64_t before = primary.ChangeCount();
  primary.Flip();
  EXPECT_ART(primary, kLegend, "BB");
  EXPECT_ART(back, kLegend, "AA");
  EXPECT_GT(primary.ChangeCount(), before);
}

// From x 0 to 4 the pen fills x 0 to 3. OutlineRect includes both corners, giving a 3x3 ring. A
// line running past both edges keeps only its inside part.
TEST(Surface, LineLeavesOutTheEndPointAndOutlineIsClosed) {
  const testsupport::Legend legend{{'.', 0}, {'#', 0xF800}};
  Surface s = Surface::Create(5, 4);
  s.Line(0, 0, 4, 0, 0x0000FF, PixelLayout::k565);  // red pen
  EXPECT_ART(s, legend, "####.", ".....", ".....", ".....");
  Surface o = Surface::Create(5, 4);
  o.OutlineRect(1, 1, 3, 3, 0x0000FF, PixelLayout::k565);
  EXPECT_ART(o, legend, ".....", ".###.", ".#.#.", ".###.");
  Surface clipped = Surface::Create(3, 3);
  clipped.Line(-5, 1, 10, 1, 0x0000FF, PixelLayout::k565);
  EXPECT_ART(clipped, legend, "...", "###", "...");
}

TEST(Surface, PenColoursPerLayout) {
  EXPECT_EQ(platform::PenToPixel(0xFFFFFF, PixelLayout::k565), 0xFFFF);
  // 555 leaves the top bit clear, so white is 0x7FFF, not 0xFFFF.
  EXPECT_EQ(platform::PenToPixel(0xFFFFFF, PixelLayout::k555), 0x7FFF);
  EXPECT_EQ(platform::PenToPixel(0xFF0000, PixelLayout::k565), 0x001F);  // blue sits in the high byte
  EXPECT_EQ(platform::PenToPixel(0x00FF00, PixelLayout::k555), 0x03E0);
}

// Full channels widen to 0xFF and one level to 0x08 in each byte, and Bitmap32ToSurface reduces
// both back to the original pixel in either layout.
TEST(Surface, WorkingBitmapRoundTripWidensAndReduces) {
  for (PixelLayout layout : {PixelLayout::k555, PixelLayout::k565}) {
    Surface s = Surface::Create(2, 1);
    s.Row(0)[0] = layout == PixelLayout::k565 ? 0xFFFF : 0x7FFF;
    s.Row(0)[1] = layout == PixelLayout::k565 ? 0x0841 : 0x0421;  // one level in every channel
    uint32_t bits[2];
    platform::SurfaceToBitmap32(s, bits, layout);
    EXPECT_EQ(bits[0], 0xFFFFFFu & 0x00FFFFFF);
    EXPECT_EQ(bits[1], 0x080808u);
    Surface back = Surface::Create(2, 1);
    platform::Bitmap32ToSurface(bits, back, layout);
    EXPECT_EQ(back.Row(0)[0], s.Row(0)[0]);
    EXPECT_EQ(back.Row(0)[1], s.Row(0)[1]);
  }
}

}  // namespace
