// SPDX-License-Identifier: GPL-3.0-or-later
// The working bitmap: how it grows and what sizes it refuses.
#include <gtest/gtest.h>

#include "display/DxImages.h"

namespace {

TEST(WorkingBitmapTest, GrowsWhiteAndRefusesHostileSizes) {
  display::WorkingBitmap b(1, 1);
  b.Row(0)[0] = 0x123456;
  b.Resize(2, 2);
  EXPECT_EQ(b.Row(0)[0], 0x123456u);
  EXPECT_EQ(b.Row(0)[1], display::kWhite);
  EXPECT_EQ(b.Row(1)[0], display::kWhite);
  EXPECT_THROW(b.Resize(-1, 2), display::ImageError);
  EXPECT_THROW(b.Resize(2, display::kMaxPictureSide + 1), display::ImageError);
}

}  // namespace
