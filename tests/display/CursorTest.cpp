// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/PrMessages.h"
#include "core/Ulog.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "tests/support/TempDir.h"

namespace {

using namespace display;

// A display with one 48x48 cursor picture, every pixel 0x1234 but a black pixel at (1, 1).
class CursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplay();
    core::ResetPump();
    // Handed over as start-up hands them: the display keys them on black itself.
    CursorPictures cursors;
    cursors[1] = Surface::Create(50, 50);
    cursors[1].Fill(0x1234);
    cursors[1].Row(1)[1] = 0;
    DisplaySetupHeadless(cursors);
    DisplayState& d = Dx();
    d.PrimarySurface.Fill(0x0F0F);
    d.CursorShown = true;
    core::MarkDisplayReady();
    SetCursorShape(1);
  }
  void TearDown() override {
    ResetDisplay();
    core::ResetPump();
  }
  int Count(uint16_t value) {
    int n = 0;
    Surface& p = Dx().PrimarySurface;
    for (int y = 0; y < p.Height(); ++y)
      for (int x = 0; x < p.Width(); ++x) n += p.Row(y)[x] == value;
    return n;
  }
  testsupport::TempDir dir_;
};

TEST_F(CursorTest, ClipsAtTheTopLeftAndSavesOnlyTheVisiblePart) {
  MouseMoved(0, 0);  // hotspot (16, 16): 16 columns and rows fall off
  const DisplayState& d = Dx();
  EXPECT_EQ(d.CursorSourceRect.left, 16);
  EXPECT_EQ(d.CursorSourceRect.top, 16);
  EXPECT_EQ(d.CursorScreenRect.left, 0);
  EXPECT_EQ(d.CursorScreenRect.right, 32);
  EXPECT_EQ(Count(0x1234), 32 * 32);
  MouseMoved(400, 300);
  EXPECT_EQ(Count(0x0F0F), 800 * 600 - 48 * 48 + 1);  // the key pixel shows the screen
  EXPECT_EQ(Dx().PrimarySurface.Row(300 - 16 + 1)[400 - 16 + 1], 0x0F0F);
}

TEST_F(CursorTest, ClipsAtTheBottomRightAndEraseRestoresTheScreen) {
  MouseMoved(799, 599);
  const DisplayState& d = Dx();
  EXPECT_EQ(d.CursorScreenRect.right, 800);
  EXPECT_EQ(d.CursorScreenRect.bottom, 600);
  EXPECT_EQ(d.CursorSourceRect.right, 48 - (799 - 16 + 48 - 800));
  EXPECT_EQ(Count(0x1234), 17 * 17 - 1);  // less the see-through pixel at (1, 1)
  EraseCursor(Dx().PrimarySurface);
  EXPECT_EQ(Count(0x0F0F), 800 * 600);
}

TEST_F(CursorTest, MissingPictureLeavesTheShapeAndHotspotsMove) {
  Dx().CursorHotspots[1] = {0, 0};
  SetCursorShape(3);
  EXPECT_EQ(Dx().CursorIndex, 1);
  MouseMoved(10, 10);
  EXPECT_EQ(Dx().CursorScreenRect.left, 10);
  EXPECT_EQ(Dx().PrimarySurface.Row(10)[10], 0x1234);
}

TEST_F(CursorTest, PresentFlipsAndDrawsTheCursorOnTheNewFrame) {
  MouseMoved(100, 100);
  Dx().BackBuffer.Fill(0x0001);
  Present();
  EXPECT_EQ(Count(0x0001), 800 * 600 - 48 * 48 + 1);
  EXPECT_EQ(Dx().BackBuffer.Row(0)[0], 0x0F0F);  // the old frame, without a cursor mark at (0,0)
}

TEST(CursorHotspots, FileRules) {
  struct Case {
    const char* content;
    Point hot1, hot0;
    int damagedLine;  // the line the log names, 0 for none
  } cases[] = {
      {"1 3 4\r\n0 5 6\r\n", {3, 4}, {5, 6}, 0},
      {"11 1 1\n-1 2 2\n1 -3 9", {-3, 9}, {16, 16}, 0},
      {"1 2\n", {16, 16}, {16, 16}, 1},
      {"1 x 3\n", {16, 16}, {16, 16}, 1},
      {"", {16, 16}, {16, 16}, 0},
      // A damaged line is skipped; the good lines around it still count.
      {"1 3 4\n1 x\n0 5 6\n", {3, 4}, {5, 6}, 2},
      {"garbage\r\n\r\n0 7 8", {16, 16}, {7, 8}, 1},
      {"1 2 3 4\n0 1 1\n", {16, 16}, {1, 1}, 1},
      {"\t1\t5 6 \r\n\n  \n", {5, 6}, {16, 16}, 0},
      {"1 5 6\n\x1A"
       "0 x\n",
       {5, 6},
       {16, 16},
       0},
      {"1 1 1\n\n1 1234567890 1\n0 2 2\n", {1, 1}, {2, 2}, 3},
  };
  for (const Case& c : cases) {
    testsupport::TempDir dir;
    core::ResetLog();
    core::CreateLog();
    ResetDisplay();
    dir.Write("Mouse/Mouse.inf", c.content);
    LoadCursorHotspots();
    EXPECT_EQ(Dx().CursorHotspots[1].x, c.hot1.x) << c.content;
    EXPECT_EQ(Dx().CursorHotspots[1].y, c.hot1.y) << c.content;
    EXPECT_EQ(Dx().CursorHotspots[0].x, c.hot0.x) << c.content;
    const std::string log = dir.Read("Log.txt");
    if (c.damagedLine == 0) {
      EXPECT_EQ(log.find("mouse.inf"), std::string::npos) << c.content;
    } else {
      const std::string line =
          "\r\nmouse\\mouse.inf: line " + std::to_string(c.damagedLine) + ": not 'index x y', skipped\r\n";
      EXPECT_NE(log.find(line), std::string::npos) << c.content << "\n" << log;
    }
  }
  core::ResetLog();
  ResetDisplay();
}

// The guards put back what they changed, also when the drawing in between
// ends by an exception (a deliberate end of the program in the tests).
TEST_F(CursorTest, ScopedBackBufferAndPenArePutBackOnEveryWayOut) {
  const Surface frame = BackBuffer();
  SetDrawColor(Rgb{0x56, 0x34, 0x12});
  try {
    const ScopedBackBuffer incoming(NewScreenSurface());
    const ScopedDrawColor pen(Rgb{0xEF, 0xCD, 0xAB});
    EXPECT_TRUE(BackBuffer() == NewScreenSurface());
    EXPECT_EQ(DrawColor(), 0xABCDEFu);
    ClearSurface(BackBuffer());
    throw std::runtime_error("ended");
  } catch (const std::runtime_error&) {}
  EXPECT_TRUE(BackBuffer() == frame);
  EXPECT_FALSE(BackBuffer() == NewScreenSurface());
  EXPECT_EQ(DrawColor(), 0x123456u);
  EXPECT_EQ(NewScreenSurface().Row(0)[0], 0xCDEF) << "the incoming screen was drawn on, in the scoped pen";
}

TEST_F(CursorTest, KeepOutgoingScreenCopiesTheVisibleFrame) {
  KeepOutgoingScreen();
  EXPECT_EQ(Dx().OldScreenSurface.Row(599)[799], 0x0F0F);
  EXPECT_FALSE(Dx().OldScreenSurface == PrimarySurface()) << "a copy, not the same pixels";
}

// FillRect keeps OutlineRect's convention: the left and top edges are in, the
// right and bottom edges out; what lies off the surface is cut away.
TEST(FillRect, RightAndBottomEdgesStayOutAndTheSurfaceCuts) {
  SetGammaTable(MakeGammaCurve(0));
  DetectPixelFormat(kFormat565);
  struct Case {
    const char* what;
    int x, y, w, h;
    const char* rows[3];  // 4x3 surface, '#' filled
  } cases[] = {
      {"inside", 1, 1, 2, 1, {"....", ".##.", "...."}},
      {"whole surface", 0, 0, 4, 3, {"####", "####", "####"}},
      {"over the right and bottom", 2, 1, 9, 9, {"....", "..##", "..##"}},
      {"from above and left", -2, -1, 3, 2, {"#...", "....", "...."}},
      {"empty width", 1, 1, 0, 2, {"....", "....", "...."}},
      {"negative height", 1, 2, 2, -1, {"....", "....", "...."}},
      {"wholly outside", 4, 0, 2, 2, {"....", "....", "...."}},
  };
  const Rgb colour{255, 0, 0};
  for (const Case& c : cases) {
    Surface s = Surface::Create(4, 3);
    s.Fill(0x0001);
    FillRect(s, c.x, c.y, c.w, c.h, colour);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x)
        EXPECT_EQ(s.Row(y)[x], c.rows[y][x] == '#' ? 0xF800 : 0x0001) << c.what << " at " << x << "," << y;
  }
}

}  // namespace
