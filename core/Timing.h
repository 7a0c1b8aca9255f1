// SPDX-License-Identifier: GPL-3.0-or-later
// The millisecond clock every animation and wait of the game polls, and the
// stopwatches that time a piece of work for the log (layer scripts log how
// long each took).
#pragma once

#include <cstdint>

namespace core {

// Signed 32-bit milliseconds: counter * 1000 / frequency computed in 64 bits and
// cut to 32; the tick count when the counter reads 0. Only differences matter.
[[nodiscard]] int32_t GetTimeMs();

// Milliseconds since start on the game's clock, wrapping as the 32-bit clock does.
[[nodiscard]] inline int32_t MsSince(int32_t start) {
  return static_cast<int32_t>(static_cast<uint32_t>(GetTimeMs()) - static_cast<uint32_t>(start));
}

// The rule itself, for a given counter reading, frequency and tick count.
[[nodiscard]] int32_t TimeMsFrom(uint64_t counter, uint64_t frequency, uint32_t tickCount);

// Sets the program's generator (core/Random) to the time of day in milliseconds.
void SeedRandomFromClock();

// GetTimeMs answers from clock instead (a fake clock of the tests); null: the real clock.
void UseClock(int32_t (*clock)());

// ---- Stopwatches: sixteen, numbered 1 to 16, on the performance counter ----

// Reads the counter's frequency (done at program start; the first use does it too).
void InitStopwatches();

// Starts stopwatch number (1 to 16); other numbers are ignored.
void StartStopwatch(int number);

// Elapsed time of stopwatch number in tenths of a millisecond; 0 for numbers
// outside 1 to 16. A stopwatch never started counts from a counter of 0.
[[nodiscard]] double ReadStopwatch(int number);

// Back to the start state: the real clock, every stopwatch cleared and initialised.
void ResetTiming();

}  // namespace core
