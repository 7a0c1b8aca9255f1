// SPDX-License-Identifier: GPL-3.0-or-later
// The stopwatches that time layer scripts for the log.
#include "core/Timing.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(Stopwatch, NumbersOutsideTheRangeReadZero) {
  ResetTiming();
  StartStopwatch(0);
  StartStopwatch(17);
  EXPECT_EQ(ReadStopwatch(0), 0.0);
  EXPECT_EQ(ReadStopwatch(17), 0.0);
  EXPECT_EQ(ReadStopwatch(-3), 0.0);
}

TEST(Stopwatch, CountsForwardFromItsStart) {
  ResetTiming();
  StartStopwatch(16);
  const double first = ReadStopwatch(16);
  const double second = ReadStopwatch(16);
  EXPECT_GE(first, 0.0);
  EXPECT_GE(second, first);
  // Never started: counts from a start of 0, so it is far ahead of a fresh one.
  EXPECT_GE(ReadStopwatch(1), ReadStopwatch(16));
}

// The game's fake clock moves GetTimeMs only: stopwatches keep the counter.
TEST(Stopwatch, ResetGivesBackTheRealClockAndClearsTheStarts) {
  UseClock([] { return int32_t{42}; });
  StartStopwatch(2);
  ResetTiming();
  EXPECT_NE(GetTimeMs(), 42);
  StartStopwatch(3);
  EXPECT_GT(ReadStopwatch(2), ReadStopwatch(3));  // cleared: counts from 0 again
}

}  // namespace
}  // namespace core
