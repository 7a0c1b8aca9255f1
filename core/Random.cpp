#include "core/Random.h"

#include "platform/Clock.h"

namespace core {
namespace {
RandomGenerator g_generator;
}  // namespace

RandomGenerator& Generator() { return g_generator; }

void SeedRandomFromClock() { g_generator.SetState(platform::TimeOfDayMs()); }

void ResetRandom() { g_generator.SetState(0); }

}  // namespace core
