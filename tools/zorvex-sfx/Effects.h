// SPDX-License-Identifier: GPL-3.0-or-later
// The game's eight sound effects, designed for zorvex-sfx.
//
//   move     a soft whoosh: noise through a band that sweeps up and back down
//   click    a crisp wooden tick: a short noise transient over damped tones
//   new      a rising chime: three bell notes, G5 C6 E6, 70 ms apart
//   destr1..5  a removal: a low pop gliding down, a burst of filtered noise and
//            a cascade of bright pings; from 1 to 5 the pop grows deeper and
//            longer, the noise opens up and more, higher pings join in
//
// Every effect is mono, 44.1 kHz, well under a second, with soft edges.
#pragma once

#include <array>
#include <string_view>

#include "Synth.h"

namespace sfx {

struct Effect {
  std::string_view file;  // file name in the audio folder
  double lengthMs;        // its designed length
  Buffer (*make)(double lengthMs);
};

// The eight effects, in the game's slot order.
[[nodiscard]] const std::array<Effect, 8>& Effects();

// The removal sound of size 1 .. 5.
[[nodiscard]] Buffer MakeRemoval(int size, double lengthMs);

}  // namespace sfx
