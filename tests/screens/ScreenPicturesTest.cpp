// SPDX-License-Identifier: GPL-3.0-or-later
// The screens' picture budget: pictures past it are refused by name and the
// game goes on with what fits, whatever kind of picture and wherever on the
// way the budget is passed; a mode loads without the refused pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../display_images/ImageFixtures.h"
#include "../support/TempDir.h"
#include "ScreenFixture.h"
#include "display/DxImages.h"
#include "layers/LoadSurface.h"
#include "screens/ScreenPictures.h"

namespace {

using screens::LoadScreenPicture;
using screens::ScreenPictureMemoryInUse;

constexpr size_t kBig = size_t{4096} * 4096 * 2;  // one picture of the largest size

class ScreenPicturesTest : public screentest::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    core::CreateLog();
    dir_.Write("big1.lnk", "4096 4096\r\n");
    dir_.Write("big2.lnk", "4096 4096\r\n");
    dir_.Write("small.txt", "8 4\n0 0 128\n255 0 0\n255 255 255\n");
  }
  [[nodiscard]] bool Logged(const std::string& text) const {
    return dir_.Read("Log.txt").find(text) != std::string::npos;
  }
  // Fills the budget but for `room` bytes with link pictures of 4096 columns, kept in `held`.
  void LeaveRoom(size_t room) {
    size_t left = screens::kScreenPictureBudget - ScreenPictureMemoryInUse();
    for (int n = 0; left > room; ++n) {
      const size_t rows = std::min<size_t>(4096, (left - room + 8191) / 8192);
      const std::string name = "fill" + std::to_string(n) + ".lnk";
      dir_.Write(name, "4096 " + std::to_string(rows) + "\n");
      held.push_back(LoadScreenPicture(name));
      ASSERT_TRUE(held.back()) << name;
      left = screens::kScreenPictureBudget - ScreenPictureMemoryInUse();
    }
  }

  testsupport::TempDir dir_;
  std::vector<platform::Surface> held;
};

TEST_F(ScreenPicturesTest, APicturePastTheBudgetIsRefusedByNameAndTheRestStillLoads) {
  static_assert(screens::kScreenPictureBudget >= kBig && screens::kScreenPictureBudget < 2 * kBig);
  platform::Surface first = LoadScreenPicture("big1");
  ASSERT_TRUE(first);
  EXPECT_EQ(ScreenPictureMemoryInUse(), kBig);
  EXPECT_FALSE(LoadScreenPicture("big2"));  // the game goes on: no end was thrown
  EXPECT_TRUE(Logged("Picture memory budget exceeded: big2.lnk needs 33554432 bytes")) << dir_.Read("Log.txt");
  EXPECT_TRUE(Logged("Picture memory budget exceeded: big2 refused"));
  EXPECT_TRUE(LoadScreenPicture("small"));
  // A picture no screen holds any more gives its room back.
  first = platform::Surface{};
  EXPECT_TRUE(LoadScreenPicture("big2"));
}

// Every kind is refused, before its picture is made where its size is known
// first, and a budget passed inside a nested piece refuses the screen's
// picture quietly where any other request ends the program.
TEST_F(ScreenPicturesTest, EveryKindIsRefusedAndTheGameGoesOn) {
  dir_.Write("wide.lay", "WIDTH=1024 HEIGHT=1024 FILL=FF0000H");
  dir_.Write("wide.txt", "1024 1024\n0 0 128\n255 0 0\n255 255 255\n");
  dir_.Write("wide.lnk", "1024 1024\n0 0 0 0 8 4 small.txt\n");
  const std::vector<uint8_t> bmp = fixtures::Bmp24({std::string(600, 'r')}, {{'r', {255, 0, 0}}});
  dir_.Write("wide.bmp", std::string(bmp.begin(), bmp.end()));
  LeaveRoom(1000);
  for (const char* name : {"wide.lay", "wide.txt", "wide.lnk", "wide.bmp"}) {
    EXPECT_FALSE(LoadScreenPicture(name)) << name;
    EXPECT_TRUE(Logged(std::string("Picture memory budget exceeded: ") + name + " refused")) << name;
  }
  held.clear();
  // The picture memory budget refuses a working bitmap inside the script.
  dir_.Write("uses.lay", "SRC=wide.lay\n");
  const size_t nearlyAll = display::kPictureMemoryBudget - display::PictureMemoryInUse() - 1000;
  display::TakePictureMemory(nearlyAll, "test");
  EXPECT_FALSE(LoadScreenPicture("uses.lay"));
  EXPECT_TRUE(Logged("Picture memory budget exceeded: uses.lay refused"));
  std::string end = "(no end)";
  try {
    (void)layers::LoadSurface("uses.lay");
  } catch (const core::ProgramExit& e) {
    end = e.message;
  }
  display::GivePictureMemory(nearlyAll);
  EXPECT_EQ(end.rfind("An error occured during execution of command: ", 0), 0u) << end;
}

// A dialog whose button picture does not fit loads without it: the button is
// still there and works, drawn by the background; a reload finds the same room.
TEST_F(ScreenPicturesTest, AModeLoadsWithoutTheButtonPicturesThatDoNotFit) {
  for (const char* leaf : {"Image.txt", "but1.txt", "defbut1.txt", "but3.txt"})
    dir_.Write(std::string("modes/Dlg/") + leaf, "8 4\n0 0 128\n255 0 0\n255 255 255\n");
  dir_.Write("modes/Dlg/but2.lnk", "4096 4096\n");
  dir_.Write("modes/Dlg/prbut2.lnk", "4096 4096\n");
  dir_.Write("modes/Dlg/buttons.inf", "3\n0 0 8 4 65 0\n10 0 8 4 66 0\n20 0 8 4 67 1\n");
  platform::Surface kept = LoadScreenPicture("big1");
  screens::tmode mode;
  mode.Name = "Dlg";
  mode.Load();
  ASSERT_TRUE(mode.Loaded);
  EXPECT_TRUE(mode.Image);
  EXPECT_EQ(mode.ButtonCount, 3);
  EXPECT_TRUE(mode.Button(1).HoverImage && mode.Button(1).IdleImage);
  EXPECT_FALSE(mode.Button(2).HoverImage || mode.Button(2).PressedImage);
  EXPECT_TRUE(mode.Button(2).Visible);
  EXPECT_TRUE(mode.Button(3).HoverImage);
  EXPECT_TRUE(Logged("Picture memory budget exceeded: modes\\Dlg\\but2 refused"));
  EXPECT_TRUE(Logged("Picture memory budget exceeded: modes\\Dlg\\prbut2 refused"));
  const size_t used = ScreenPictureMemoryInUse();
  EXPECT_EQ(used, kBig + 4 * 8 * 4 * 2);
  mode.ReloadWordedPictures();
  EXPECT_EQ(ScreenPictureMemoryInUse(), used);
  EXPECT_TRUE(mode.Button(3).HoverImage);
}

}  // namespace
