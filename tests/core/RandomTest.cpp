// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/Random.h"

namespace {

TEST(Random, FromStateZeroGivesTheKnownSequence) {
  core::RandomGenerator g(0);
  const uint32_t expected[] = {0, 6, 172, 40, 54, 134, 63, 32};
  for (uint32_t e : expected) EXPECT_EQ(g.Next(200), e);
}

TEST(Random, EqualSeedsGiveEqualSequencesAndStateRoundTrips) {
  core::RandomGenerator a(123456789), b(123456789);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.Next(1000 + i), b.Next(1000 + i));
  core::RandomGenerator c(a.State());
  EXPECT_EQ(a.Next(77), c.Next(77));
}

TEST(Random, StateStepAndRange) {
  core::RandomGenerator g(0xFFFFFFFFu);
  g.Next(1);
  // Starting from the largest state checks that one Next call advances the state by state *
  // 134775813 + 1, wrapping modulo 2^32.
  EXPECT_EQ(g.State(), 0xFFFFFFFFu * 134775813u + 1u);
  // A range of 0 must give 0.
  EXPECT_EQ(g.Next(0), 0u);
  core::RandomGenerator h(0);
  for (int i = 0; i < 10000; ++i) ASSERT_LT(h.Next(7), 7u);
}

TEST(Random, GlobalGeneratorStartsAtZero) {
  core::ResetRandom();
  // ResetRandom puts the shared generator back at state 0, so it repeats the sequence pinned
  // above.
  EXPECT_EQ(core::Random(200), 0u);
  EXPECT_EQ(core::Random(200), 6u);
}

}  // namespace

#include "core/Timing.h"

namespace {

// TimeMsFrom turns a counter and its frequency into milliseconds, e.g. 5e9 counts at 1e9 per
// second give 5000; a zero counter falls back to the tick value.
TEST(GetTimeMs, CounterRuleAndTickFallback) {
  EXPECT_EQ(core::TimeMsFrom(3000, 1000, 7), 3000);
  EXPECT_EQ(core::TimeMsFrom(1'000'000'000ull * 5, 1'000'000'000ull, 7), 5000);
  EXPECT_EQ(core::TimeMsFrom(0, 1000, 1234), 1234);             // no counter: ticks
  EXPECT_EQ(core::TimeMsFrom(0x100000005ull, 1, 0), 5 * 1000);  // wraps to the low 32 bits
  EXPECT_EQ(core::TimeMsFrom(0x80000000ull, 1000, 0), static_cast<int32_t>(0x80000000u));
  // Two reads in a row must not go backwards.
  int32_t a = core::GetTimeMs();
  int32_t b = core::GetTimeMs();
  EXPECT_GE(b - a, 0);
}

}  // namespace
