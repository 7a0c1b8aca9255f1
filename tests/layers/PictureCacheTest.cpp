// SPDX-License-Identifier: GPL-3.0-or-later
// The surface cache and load picture as bitmap, with a stand-in picture loader.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../support/TempDir.h"
#include "core/Ulog.h"
#include "display/DxImages.h"
#include "display/DxUse.h"
#include "display/UColors.h"
#include "layers/LoadSurface.h"
#include "layers/PictureCache.h"

namespace {

// What the stand-in loader was asked for; names starting "none" produce nothing.
std::map<std::string, int> g_asked;

// Counts each request by name. Names starting none give an empty surface, names starting big give
// a square of the largest side, and any other name gives a 2x1 picture whose second pixel is all
// ones.
platform::Surface StandIn(std::string_view name) {
  ++g_asked[std::string(name)];
  if (name.substr(0, 4) == "none") return {};
  if (name.substr(0, 3) == "big") return platform::Surface::Create(display::kMaxPictureSide, display::kMaxPictureSide);
  platform::Surface s = platform::Surface::Create(2, 1);
  s.Row(0)[0] = 0x8010;  // 565: red 16, blue 16
  s.Row(0)[1] = 0xFFFF;
  return s;
}

class CacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    core::SetExitMode(core::ExitMode::ThrowOnExit);
    core::ResetLog();
    core::CreateLog();
    display::ResetDisplay();
    display::ResetColors();
    layers::EmptySurfaceCache();
    layers::SetPictureLoader(StandIn);
    g_asked.clear();
  }
  void TearDown() override {
    layers::EmptySurfaceCache();
    layers::SetPictureLoader(nullptr);
    core::ResetLog();
  }
  std::string Log() const { return dir_.Read("Log.txt"); }

  testsupport::TempDir dir_;
};

// The name is trimmed of blanks before lookup, so a and b share one entry and the loader is asked
// once. Case is kept, so PIC makes a second entry. Pictures come back from the cache with a colour
// key set.
TEST_F(CacheTest, BlanksAroundTheNameDoNotMatterButCaseDoes) {
  platform::Surface a = layers::GetCachedPicture("  pic(1=a).bmp ");
  platform::Surface b = layers::GetCachedPicture("pic(1=a).bmp");
  platform::Surface c = layers::GetCachedPicture("PIC(1=a).bmp");
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a.HasColorKey());
  EXPECT_EQ(g_asked["pic(1=a).bmp"], 1);
  EXPECT_EQ(g_asked["PIC(1=a).bmp"], 1);
  EXPECT_EQ(layers::SurfaceCache().count, 2);
  EXPECT_EQ(layers::SurfaceCache().names[0], "pic(1=a).bmp");
}

// An empty result is returned but not stored, so every request calls the loader again.
TEST_F(CacheTest, APictureThatCannotBeMadeIsNotStoredAndIsAskedForAgain) {
  EXPECT_FALSE(layers::GetCachedPicture("none.lay"));
  EXPECT_FALSE(layers::GetCachedPicture("none.lay"));
  EXPECT_EQ(g_asked["none.lay"], 2);
  EXPECT_EQ(layers::SurfaceCache().count, 0);
}

// Names are stored cut to 64 characters, so a 70-character name never matches its stored entry.
// Each request loads it again and adds one more entry.
TEST_F(CacheTest, NamesLongerThan64AreStoredCutAndProducedAgain) {
  const std::string name(70, 'x');
  (void)layers::GetCachedPicture(name);
  (void)layers::GetCachedPicture(name);
  EXPECT_EQ(g_asked[name], 2);
  EXPECT_EQ(layers::SurfaceCache().count, 2);
  EXPECT_EQ(layers::SurfaceCache().names[1], std::string(64, 'x'));
}

// The cache holds 254 pictures. A 255th new name logs the overflow, closes the display and ends
// with an empty message and failure status, without writing Error.rep.
TEST_F(CacheTest, The254thPictureIsStoredAndThe255thStopsTheProgram) {
  for (int i = 1; i <= 254; ++i) ASSERT_TRUE(layers::GetCachedPicture("p" + std::to_string(i)));
  EXPECT_EQ(layers::SurfaceCache().count, 254);
  EXPECT_TRUE(layers::GetCachedPicture("p254"));  // still a hit
  try {
    (void)layers::GetCachedPicture("p255");
    FAIL() << "no overflow";
  } catch (const core::ProgramExit& e) {
    EXPECT_EQ(e.message, "");
    EXPECT_EQ(e.status, core::kFailureExit) << "a failure ends the program with a failure status";
  }
  EXPECT_NE(Log().find("Surface cache overflow!\r\nDxClose launched\r\n"), std::string::npos);
  EXPECT_FALSE(dir_.Exists("Error.rep"));
}

// Each 565 channel is widened by repeating its high bits: red and blue 16 give 16 << 3 | 16 >> 2 =
// 132, and green 0 stays 0.
TEST_F(CacheTest, LoadPictureAsBitmapWidensEachChannel) {
  display::WorkingBitmapRef bitmap = layers::LoadPictureAsBitmap("pic.bmp");
  ASSERT_TRUE(bitmap);
  ASSERT_EQ(bitmap->Width(), 2);
  EXPECT_EQ(bitmap->Row(0)[0], 0x840084u);  // 16 of 31 widens to 132
  EXPECT_EQ(bitmap->Row(0)[1], 0xFFFFFFu);
  display::ReleaseWorkingBitmap(bitmap);
  EXPECT_FALSE(bitmap);
  display::ReleaseWorkingBitmap(bitmap);  // an empty reference is left alone
}

// When the loader produces nothing, the name is logged and the program ends with Error, which is
// also written to Error.rep.
TEST_F(CacheTest, LoadPictureAsBitmapOfNothingStopsWithError) {
  try {
    (void)layers::LoadPictureAsBitmap("none1");
    FAIL() << "no stop";
  } catch (const core::ProgramExit& e) {
    EXPECT_EQ(e.message, "Error");
  }
  EXPECT_NE(Log().find("Can't load image surface: none1\r\n"), std::string::npos);
  EXPECT_EQ(dir_.Read("Error.rep"), "Error\r\n");
}

// Sixty different big pictures would keep gigabytes alive: the budget refuses
// the first one that does not fit, and what is cached stays cached.
TEST_F(CacheTest, PicturesBeyondTheMemoryBudgetAreRefused) {
  // A big picture takes 2 bytes a pixel, so fit is the number of whole ones the budget holds.
  const size_t each = size_t{display::kMaxPictureSide} * display::kMaxPictureSide * 2;
  const int fit = static_cast<int>(display::kPictureMemoryBudget / each);
  for (int i = 0; i < fit; ++i) ASSERT_TRUE(layers::GetCachedPicture("big(" + std::to_string(i) + ")"));
  EXPECT_EQ(display::PictureMemoryInUse(), fit * each);
  // The next big picture is refused with an ImageError and a log line, and the cache count does
  // not grow.
  EXPECT_THROW((void)layers::GetCachedPicture("big(last)"), display::ImageError);
  EXPECT_NE(Log().find("Picture memory budget exceeded: big(last)\r\n"), std::string::npos);
  EXPECT_EQ(layers::SurfaceCache().count, fit);
  EXPECT_TRUE(layers::GetCachedPicture("big(0)"));  // a hit costs nothing
  // Working bitmaps share the budget.
  EXPECT_THROW(display::WorkingBitmap(16, 16), display::ImageError);
  EXPECT_NE(Log().find("Picture memory budget exceeded: working bitmap"), std::string::npos);
  // Emptying the cache gives its bytes back, so the 16x16 working bitmap now fits and is charged 4
  // bytes a pixel.
  layers::EmptySurfaceCache();
  display::WorkingBitmap small(16, 16);
  EXPECT_EQ(display::PictureMemoryInUse(), 16u * 16u * 4u);
}

}  // namespace
