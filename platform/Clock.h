// SPDX-License-Identifier: GPL-3.0-or-later
// Time for the game: a high-resolution counter, a millisecond tick count,
// the time of day and sleeping. No SDL types leave this header.
#pragma once

#include <cstdint>

namespace platform {

// A monotonic high-resolution counter and its ticks per second.
[[nodiscard]] uint64_t PerformanceCounter();
[[nodiscard]] uint64_t PerformanceFrequency();

// Milliseconds since an arbitrary origin, wrapping at 2^32.
[[nodiscard]] uint32_t TickCount();

// Milliseconds since local midnight: ((h * 60 + m) * 60 + s) * 1000 + ms.
[[nodiscard]] uint32_t TimeOfDayMs();

// Gives the processor away for about ms milliseconds.
void SleepMs(uint32_t ms);

}  // namespace platform
