#include "core/Timing.h"

#include "core/Random.h"
#include "platform/Clock.h"

namespace core {
namespace {

struct TimingModule {
  int32_t (*clock)() = nullptr;  // replaces the counter when set
};
TimingModule g_timing;

}  // namespace

int32_t TimeMsFrom(uint64_t counter, uint64_t frequency, uint32_t tickCount) {
  if (counter == 0 || frequency == 0) return static_cast<int32_t>(tickCount);
  // 128-bit intermediate: a nanosecond counter times 1000 overflows 64 bits after ~213 days.
  const auto ms = static_cast<uint64_t>(static_cast<unsigned __int128>(counter) * 1000u / frequency);
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

int32_t GetTimeMs() {
  if (g_timing.clock) return g_timing.clock();
  return TimeMsFrom(platform::PerformanceCounter(), platform::PerformanceFrequency(), platform::TickCount());
}

void SeedRandomFromClock() { Generator().SetState(platform::TimeOfDayMs()); }

void UseClock(int32_t (*clock)()) { g_timing.clock = clock; }

}  // namespace core
