// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Timing.h"

#include <array>
#include <cstddef>

#include "core/Random.h"
#include "platform/Clock.h"

namespace core {
namespace {

// Stopwatch numbers 1 to 16 map to slots 0 to 15 of starts.
constexpr int kStopwatches = 16;

// ResetTiming replaces this whole struct, so every field must start from its default here.
struct TimingModule {
  int32_t (*clock)() = nullptr;  // replaces the counter when set
  double tickMs = 0.0;           // length of one counter tick in milliseconds
  bool stopwatchesReady = false;
  std::array<uint64_t, kStopwatches> starts{};
};
TimingModule g_timing;

// Stopwatches started or read before InitStopwatches still get a real tickMs.
void EnsureStopwatches() {
  if (!g_timing.stopwatchesReady) InitStopwatches();
}

}  // namespace

int32_t TimeMsFrom(uint64_t counter, uint64_t frequency, uint32_t tickCount) {
  // A counter or frequency of 0 falls back to the tick count. A counter of 3,000,000 at 1,000,000
  // per second gives 3000 ms.
  if (counter == 0 || frequency == 0) return static_cast<int32_t>(tickCount);
  // 128-bit intermediate: a nanosecond counter times 1000 overflows 64 bits after ~213 days.
  const auto ms = static_cast<uint64_t>(static_cast<unsigned __int128>(counter) * 1000u / frequency);
  // The cut through uint32_t keeps the low 32 bits, so the clock wraps and only differences, as
  // MsSince takes them, stay meaningful.
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

int32_t GetTimeMs() {
  // A clock set by UseClock takes precedence over the counter.
  if (g_timing.clock) return g_timing.clock();
  return TimeMsFrom(platform::PerformanceCounter(), platform::PerformanceFrequency(), platform::TickCount());
}

void SeedRandomFromClock() { Generator().SetState(platform::TimeOfDayMs()); }

void UseClock(int32_t (*clock)()) { g_timing.clock = clock; }

void InitStopwatches() {
  const uint64_t frequency = platform::PerformanceFrequency();
  // A frequency of 0 leaves tickMs at 0, so every stopwatch then reads 0.
  g_timing.tickMs = frequency != 0 ? 1000.0 / static_cast<double>(frequency) : 0.0;
  g_timing.stopwatchesReady = true;
}

void StartStopwatch(int number) {
  if (number < 1 || number > kStopwatches) return;
  EnsureStopwatches();
  g_timing.starts[static_cast<size_t>(number - 1)] = platform::PerformanceCounter();
}

double ReadStopwatch(int number) {
  if (number < 1 || number > kStopwatches) return 0.0;
  EnsureStopwatches();
  const uint64_t now = platform::PerformanceCounter();
  // The subtraction is unsigned before the cast. At 10,000,000 ticks per second (tickMs 0.0001),
  // 25,000 ticks make 2.5 ms, returned as 25.
  const auto ticks = static_cast<int64_t>(now - g_timing.starts[static_cast<size_t>(number - 1)]);
  return static_cast<double>(ticks) * g_timing.tickMs * 10.0;
}

void ResetTiming() {
  g_timing = TimingModule{};
  // This runs after the reset, so stopwatchesReady is already true again.
  InitStopwatches();
}

}  // namespace core
