// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/Random.h"
#include "display/UEffects.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using display::CrossNoiseMap;
using display::NoiseMap;

class TransitionTest : public screentest::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();  // the generator at its initial state 0
    display::BuildTransitionMaps();
  }
  int CountPrimary(uint16_t value) const {
    int n = 0;
    const platform::Surface& p = display::Dx().PrimarySurface;
    for (int y = 0; y < p.Height(); ++y) n += static_cast<int>(std::count(p.Row(y), p.Row(y) + p.Width(), value));
    return n;
  }
};

TEST_F(TransitionTest, NoiseMapIsTheGeneratorFromStateZero) {
  ASSERT_EQ(NoiseMap().size(), 480000u);
  const std::vector<uint8_t> first(NoiseMap().begin(), NoiseMap().begin() + 8);
  EXPECT_EQ(first, (std::vector<uint8_t>{0, 6, 172, 40, 54, 134, 63, 32}));
  EXPECT_LT(*std::max_element(NoiseMap().begin(), NoiseMap().end()), 200);
}

TEST_F(TransitionTest, CrossNoiseMapSpansZeroToTwoHundredWithTheCrossFirst) {
  const std::vector<uint8_t>& map = CrossNoiseMap();
  ASSERT_EQ(map.size(), 480000u);
  EXPECT_EQ(*std::min_element(map.begin(), map.end()), 0);
  EXPECT_EQ(*std::max_element(map.begin(), map.end()), 200);
  // On the middle row and column the cross term is 0: only a quarter of the noise remains.
  for (int x = 0; x < 800; x += 37) EXPECT_EQ(map[300 * 800 + x], NoiseMap()[300 * 800 + x] / 4 * 200 / 162) << x;
  // Far from both (a corner), the cross dominates.
  EXPECT_GE(map[0], 150 * 3 / 4 * 200 / 162);
}

TEST_F(TransitionTest, APassCopiesExactlyThePixelsReachedAndMarksThem) {
  display::DisplayState& d = display::Dx();
  d.PrimarySurface.Fill(0x0001);
  d.NewScreenSurface.Fill(0x0002);
  display::StartTransition(display::kTransitionNoise);
  display::TransitionPass(0);
  const int zeros = static_cast<int>(std::count(NoiseMap().begin(), NoiseMap().end(), 0));
  EXPECT_EQ(CountPrimary(0x0002), zeros);
  EXPECT_EQ(Primary(0, 0), 0x0002);  // threshold 0 changes in the first pass
  EXPECT_EQ(Primary(1, 0), 0x0001);  // threshold 6 not yet
  d.PrimarySurface.Fill(0x0001);     // done pixels are not copied again
  display::TransitionPass(6);
  EXPECT_EQ(Primary(0, 0), 0x0001);
  EXPECT_EQ(Primary(1, 0), 0x0002);
  const int half =
      static_cast<int>(std::count_if(NoiseMap().begin(), NoiseMap().end(), [](uint8_t v) { return v <= 100; }));
  EXPECT_NEAR(half, 240000, 5000);  // about half the screen at half time
}

TEST_F(TransitionTest, ARunEndsWithTheNewScreenShownAndTheWindowUpdated) {
  for (int type : {display::kTransitionNoise, display::kTransitionCrossNoise}) {
    display::DisplayState& d = display::Dx();
    d.PrimarySurface.Fill(0x0101);
    d.NewScreenSurface.Fill(static_cast<uint16_t>(0x0200 + type));
    const int framesBefore = host_->framesPresented;
    display::RunTransition(type, 250);
    EXPECT_EQ(CountPrimary(static_cast<uint16_t>(0x0200 + type)), 480000) << type;
    EXPECT_GT(host_->framesPresented - framesBefore, 2) << "each pass reaches the window";
  }
}

// The block-wise pass must copy exactly what the one-pixel-at-a-time rule
// copies: before each pass the visible surface is repainted, so any pixel
// copied twice, too early or not at all shows up.
TEST_F(TransitionTest, PassesMatchThePixelByPixelRuleOnBothMaps) {
  display::DisplayState& d = display::Dx();
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) d.NewScreenSurface.Row(y)[x] = static_cast<uint16_t>(x * 7 + y * 13 + 1);
  for (int type : {display::kTransitionNoise, display::kTransitionCrossNoise}) {
    std::vector<uint8_t> map = type == display::kTransitionNoise ? NoiseMap() : CrossNoiseMap();
    display::StartTransition(type);
    int step = 0;
    for (int progress : {0, 0, 3, 17, 16, 100, 101, 199, 200, 254, 254}) {
      const auto painted = static_cast<uint16_t>(0xF000 + step++);
      d.PrimarySurface.Fill(painted);
      display::TransitionPass(progress);
      int wrong = 0;
      for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
          uint8_t& m = map[static_cast<size_t>(y * 800 + x)];
          uint16_t expected = painted;
          if (m <= progress) {
            expected = d.NewScreenSurface.Row(y)[x];
            m = 255;
          }
          wrong += Primary(x, y) != expected;
        }
      EXPECT_EQ(wrong, 0) << "type " << type << ", progress " << progress;
    }
  }
}

TEST_F(TransitionTest, UnknownTypesDoNothing) {
  display::Dx().PrimarySurface.Fill(0x0101);
  display::Dx().NewScreenSurface.Fill(0x0202);
  display::RunTransition(3, 250);
  EXPECT_EQ(CountPrimary(0x0101), 480000);
}

}  // namespace
