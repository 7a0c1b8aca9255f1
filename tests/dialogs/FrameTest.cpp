// SPDX-License-Identifier: GPL-3.0-or-later
// Dialog frames: size.inf, placement, the photograph, the drop shadow and
// the frame kept under a second dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/UColors.h"
#include "screens/UWindowedMode.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/TempDir.h"

namespace {

using screens::DialogSize;
using screentest::Solid;

// Each case must give 400 by 300. The third value or what follows the height sets the flags: a
// third value of 0 or a line break after the height gives a transparent image. Any nonzero third
// value, 1 or -3, gives capture. No third value, even with a trailing 0x1A byte, gives neither.
TEST(SizeFileTest, TheThreeFormsAndTheirFlags) {
  struct Case {
    const char* text;
    bool capture, transparent;
  };
  const Case cases[] = {
      {"400 300", false, false},          {"400\r\n300", false, false},   {"400 300 0", false, true},
      {"400 300\r\n", false, true},       {"400 300 \n \n", false, true}, {"400 300 1", true, false},
      {"400 300\r\n-3\r\n", true, false}, {"400 300\x1A", false, false},
  };
  for (const Case& c : cases) {
    const DialogSize s = screens::ReadSizeFile(c.text, "size.inf");
    EXPECT_EQ(s.Width, 400) << c.text;
    EXPECT_EQ(s.Height, 300) << c.text;
    EXPECT_EQ(s.CaptureBackground, c.capture) << c.text;
    EXPECT_EQ(s.TransparentImage, c.transparent) << c.text;
  }
}

// The refused texts cover a missing or non-integer value, a zero, negative or overflowing size,
// and a width over 800 or a height over 600. Each refusal must carry the path in error().file and
// open its message with the path and ": ".
TEST(SizeFileTest, WhatCannotBeADialogIsAFailureNamingTheFile) {
  for (const char* text :
       {"", "400", "400 x", "400 300 one", "0 300", "801 300", "400 601", "-400 300", "4000000000 3"}) {
    try {
      (void)screens::ReadSizeFile(text, "modes\\X\\size.inf");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const screens::SizeFileError& e) {
      EXPECT_EQ(e.error().file, "modes\\X\\size.inf") << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("modes\\X\\size.inf: ", 0), 0u) << e.what();
    }
  }
  try {
    (void)screens::ReadSizeFile("400 300 one", "size.inf");
    ADD_FAILURE() << "accepted";
  } catch (const screens::SizeFileError& e) {
    // "400 300 " is eight bytes long, so the bad word starts at byte 8, counting from 0.
    EXPECT_STREQ(e.what(), "size.inf: byte 8: not an integer");
  }
}

// The worked cases fix the rounding and the clamp. 400x300 gives x = (800-400)/2 = 200 and y =
// (600-300)/2 - 30 = 120. 401x301 gives 199 and 119, rounding down. 800x600 would give y = -30 and
// 1x540 gives y = 0, so y stops at the top edge.
TEST(SizeFileTest, DialogsSitCentredThirtyPixelsAboveTheMiddle) {
  struct Case {
    int w, h, x, y;
  };
  const Case cases[] = {
      {400, 300, 200, 120}, {400, 200, 200, 170}, {401, 301, 199, 119}, {800, 600, 0, 0}, {1, 540, 399, 0}};
  for (const Case& c : cases) {
    const screens::DialogCorner p = screens::DialogPosition(c.w, c.h);
    EXPECT_EQ(p.x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(p.y, c.y) << c.w << "x" << c.h;
  }
}

// ---- Frames on the headless display ----------------------------------------------------

constexpr uint16_t kMainScene = 0x4208;  // mid grey in both layouts
// These two colours differ from kMainScene, so each screen pixel tells whether it came from A's
// picture, B's picture or the scene below.
constexpr uint16_t kPictureA = 0x0841, kPictureB = 0x1082;

using screentest::BottomMode;

// Loads "modes\A\Image" and "modes\B\Image"; A's picture has a black 10x10
// hole at its corner (10, 10), B's picture copies the captured background.
int g_loadsOfA = 0;
// Any other name gives an empty surface. A's hole sits at picture (10, 10), so it lands on the
// screen at the dialog's corner plus 10.
platform::Surface FramePicture(std::string_view name) {
  if (name == "modes\\A\\Image") {
    ++g_loadsOfA;
    platform::Surface s = Solid(400, 300, kPictureA);
    platform::Rect hole{10, 10, 20, 20};
    platform::Surface black = Solid(10, 10, 0);
    // The black square is copied with UseKey::No, so it is written in full rather than treated as
    // a colour key.
    s.BltFast(hole.left, hole.top, black, nullptr, platform::UseKey::No);
    return s;
  }
  if (name == "modes\\B\\Image") return Solid(200, 100, kPictureB);
  return {};
}

class Dialog : public screens::tWindowedMode {
 public:
  // Name is set again in Load before the base Load runs. That way the folder the base reads,
  // "modes\A" or "modes\B", always follows dialogName_.
  explicit Dialog(const char* name) : dialogName_(name) { Name = name; }
  void Load() override {
    Name = dialogName_;
    tWindowedMode::Load();
  }
  std::string dialogName_;
};

class FrameTest : public screentest::ScreenFixture {
 protected:
  layers::PictureLoader StandInPictures() const override { return &FramePicture; }
  void SetUp() override {
    ScreenFixture::SetUp();
    screentest::FakeStep() = 20;  // transitions in a dozen frames
    // Gamma is written as 0 before each test.
    dir_.Write("inf/gamma.inf", "0\r\n");
    // The counter is reset so each test counts only its own loads of A's picture.
    g_loadsOfA = 0;
    // The mode at the bottom fills the screen with kMainScene, so every pixel a dialog leaves
    // alone must still read that grey.
    screens::SwitchToMode(bottom_);
  }
  static void Open(screens::tmode& m) { screentest::OpenWithoutPump(m); }
  // Pixels of a surface that differ from value.
  static std::vector<std::pair<int, int>> Differing(const platform::Surface& s, uint16_t value) {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < s.Height(); ++y)
      for (int x = 0; x < s.Width(); ++x)
        if (s.Row(y)[x] != value) out.emplace_back(x, y);
    return out;
  }
  // Rows are flattened in order, so two whole frames can be compared with a single ==.
  static std::vector<uint16_t> Pixels(const platform::Surface& s) {
    std::vector<uint16_t> out;
    for (int y = 0; y < s.Height(); ++y) out.insert(out.end(), s.Row(y), s.Row(y) + s.Width());
    return out;
  }

  testsupport::TempDir dir_;
  BottomMode bottom_{kMainScene};
  Dialog a_{"A"}, b_{"B"};
};

TEST_F(FrameTest, AnOpaqueDialogSitsInAPhotographWithItsDropShadow) {
  dir_.Write("modes/A/size.inf", "400 300");
  Open(a_);
  EXPECT_EQ(a_.X, 200);
  EXPECT_EQ(a_.Y, 120);
  EXPECT_TRUE(a_.DropShadow);
  const uint16_t shade = display::DarkenPixel(kMainScene, screens::kShadowDarkening);
  // Without this check, a darkening that left the grey unchanged would let every shadow check
  // below pass with no shadow drawn.
  ASSERT_NE(shade, kMainScene);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      const bool dialog = x >= 200 && x < 600 && y >= 120 && y < 420;
      // The shadow is offset from the dialog at (200, 120) sized 400x300. The right strip spans 8
      // columns, x 600..607, and starts 5 rows down, y 125..425. The bottom strip spans y 420..425
      // and starts 7 columns in, x 207..599.
      const bool rightStrip = x >= 600 && x <= 607 && y >= 125 && y <= 425;
      const bool bottomStrip = x >= 207 && x <= 599 && y >= 420 && y <= 425;
      const bool hole = x >= 210 && x < 220 && y >= 130 && y < 140;
      const uint16_t want = dialog ? (hole ? 0 : kPictureA) : (rightStrip || bottomStrip) ? shade : kMainScene;
      ASSERT_EQ(Primary(x, y), want) << x << "," << y;
    }
}

// A line break after the height makes the image transparent. The black hole at screen (215, 135)
// then shows the scene, while the shadow is still drawn.
TEST_F(FrameTest, ATransparentDialogShowsThePhotographThroughItsBlack) {
  dir_.Write("modes/A/size.inf", "400 300\r\n");
  Open(a_);
  EXPECT_TRUE(a_.TransparentImage);
  EXPECT_EQ(Primary(215, 135), kMainScene) << "the hole";
  EXPECT_EQ(Primary(225, 135), kPictureA);
  EXPECT_NE(Primary(603, 300), kMainScene) << "still shadowed";
}

TEST_F(FrameTest, TheShadowIsCutAtTheScreenEdge) {
  platform::Surface frame = Solid(800, 600, kMainScene);
  // A dialog ending exactly at the screen's corner puts its whole shadow off screen, so nothing
  // may change.
  screens::DarkenDropShadow(frame, 600, 400, 200, 200);  // the dialog fills the bottom-right corner
  EXPECT_TRUE(Differing(frame, kMainScene).empty());
  // The dialog ends at (795, 595). Its right strip would span columns 796..803 and rows 595..601,
  // and it is cut to 4 columns by 5 rows.
  screens::DarkenDropShadow(frame, 790, 590, 6, 6);
  const uint16_t shade = display::DarkenPixel(kMainScene, screens::kShadowDarkening);
  const auto changed = Differing(frame, kMainScene);
  // Right strip: columns 796 .. 799 of rows 595 .. 599; the bottom strip is off the screen.
  ASSERT_EQ(changed.size(), 20u);
  for (const auto& [x, y] : changed) {
    EXPECT_TRUE(x >= 796 && y >= 595) << x << "," << y;
    EXPECT_EQ(frame.Row(y)[x], shade);
  }
}

// The cursor is drawn into the primary surface first, yet the frame taken on opening must show the
// scene at (110, 110).
TEST_F(FrameTest, ThePhotographHoldsNoCursor) {
  dir_.Write("modes/A/size.inf", "400 300");
  display::DisplayState& d = display::Dx();
  d.CursorSurface.Fill(0x7FFF);
  d.CursorShown = true;
  d.MouseX = 100, d.MouseY = 100;
  display::DrawCursor(d.PrimarySurface);
  ASSERT_EQ(Primary(110, 110), 0x7FFF) << "the cursor is on the screen";
  Open(a_);
  EXPECT_EQ(a_.FrameSurface.Row(110)[110], kMainScene);
}

// A third value of 1 captures a 400x300 background of the scene under the dialog. The picture is
// loaded a second time, and no drop shadow is drawn.
TEST_F(FrameTest, ACapturingDialogRebuildsItsPictureOverWhatIsBehindIt) {
  dir_.Write("modes/A/size.inf", "400 300 1");
  Open(a_);
  EXPECT_EQ(g_loadsOfA, 2) << "loaded once, then again over the captured background";
  const platform::Surface bg = display::Dx().BackgroundSurface;
  ASSERT_TRUE(bg);
  EXPECT_EQ(bg.Width(), 400);
  EXPECT_EQ(bg.Height(), 300);
  EXPECT_TRUE(Differing(bg, kMainScene).empty()) << "the scene behind the dialog";
  EXPECT_FALSE(a_.DropShadow);
  EXPECT_EQ(Primary(603, 300), kMainScene) << "no shadow";
}

// B is 200x100 at (300, 220), so (400, 250) lies inside B and (250, 250) only inside A. After B
// closes, (503, 250) is where B's right shadow strip was.
TEST_F(FrameTest, ADialogKeepsItsFrameWhenTheOneOverItCloses) {
  dir_.Write("modes/A/size.inf", "400 300");
  dir_.Write("modes/B/size.inf", "200 100");
  Open(a_);
  const std::vector<uint16_t> frameOfA = Pixels(a_.FrameSurface);
  Open(b_);
  EXPECT_EQ(Primary(400, 250), kPictureB);
  EXPECT_EQ(Primary(250, 250), kPictureA) << "A shows around B";
  screens::CloseMode();
  EXPECT_EQ(screens::CurrentMode(), &a_);
  EXPECT_EQ(Pixels(a_.FrameSurface), frameOfA);
  EXPECT_EQ(Primary(400, 250), kPictureA) << "B is gone, and with it B's shadow";
  EXPECT_EQ(Primary(503, 250), kPictureA);
}

// No size.inf is written for A, so opening it must throw SizeFileError.
TEST_F(FrameTest, AMissingSizeFileIsAFailureOfLoading) { EXPECT_THROW(Open(a_), screens::SizeFileError); }

}  // namespace
