// SPDX-License-Identifier: GPL-3.0-or-later
#include "Effects.h"

#include <cmath>

namespace sfx {
namespace {

// A buffer of zeros lengthMs long, rounded to whole samples by Samples; every effect adds its
// voices into one.
Buffer Silence(double lengthMs) { return Buffer(static_cast<size_t>(Samples(lengthMs)), 0.0); }

// A bell-like partial set: octave and twelfth over the note, the upper ones fading sooner.
std::vector<Partial> Bell(double decayMs) {
  // Each entry is ratio, amplitude and decay: the fundamental at full level, then weaker partials
  // decaying at 55%, 30% and 20% of decayMs.
  return {{1.0, 1.0, decayMs}, {2.0, 0.30, decayMs * 0.55}, {3.0, 0.10, decayMs * 0.3}, {4.16, 0.05, decayMs * 0.2}};
}

Buffer Move(double lengthMs) {
  Buffer b = Silence(lengthMs);
  const double len = lengthMs / 1000.0;
  // The band rises to its brightest a little before the middle and falls back.
  auto centre = [len](double t) {
    const double x = t / len;
    // The centre runs from 350 Hz at both ends up to 1850 Hz, reached where x^0.8 = 0.5, that is x
    // ≈ 0.42 of the length.
    return 350.0 + 1500.0 * std::sin(kPi * std::pow(x, 0.8));
  };
  auto swell = [len](double t) {
    const double x = t / len;
    // Both branches give 1 at x = 0.4, so the level rises over the first 40% and falls over the
    // remaining 60% without a jump.
    return x < 0.4 ? SmoothStep(x / 0.4) : SmoothStep((1.0 - x) / 0.6);
  };
  AddBandNoise(b, 0x2F1Du, 1.1, centre, swell);
  // Adds a second, quieter band at 1.7 times the centre and 0.45 of the level. The lambdas capture
  // centre and swell by reference, which holds because AddBandNoise returns before they go out of
  // scope.
  AddBandNoise(
      b, 0x7C33u, 1.6, [&](double t) { return 1.7 * centre(t); }, [&](double t) { return 0.45 * swell(t); });
  LowPass(b, 5000);
  Finish(b, 5, 40, -7.0);
  return b;
}

Buffer Click(double lengthMs) {
  Buffer b = Silence(lengthMs);
  AddTone(b, {.startMs = 0, .hz = 1900, .attackMs = 0.5, .partials = {{1.0, 1.0, 7}, {1.63, 0.45, 4}}});
  AddTone(b, {.startMs = 0, .hz = 620, .attackMs = 0.8, .partials = {{1.0, 0.5, 16}}});
  AddFilteredNoise(
      b, 0x51A7u, 0.8, [](double) { return 7000.0; }, [](double t) { return 0.9 * std::exp(-t / 0.0025); });
  LowPass(b, 9000);
  Finish(b, 0.4, 15, -4.0);
  return b;
}

Buffer New(double lengthMs) {
  Buffer b = Silence(lengthMs);
  const double notes[] = {783.99, 1046.50, 1318.51};  // G5 C6 E6
  for (int i = 0; i < 3; ++i)
    AddTone(b, {.startMs = 70.0 * i, .hz = notes[i], .attackMs = 4, .partials = Bell(170), .gain = 1.0 - 0.12 * i});
  LowPass(b, 7000);
  Finish(b, 1, 80, -5.0);
  return b;
}

// Each slot fixes the size passed to MakeRemoval.
Buffer Destr1(double ms) { return MakeRemoval(1, ms); }
Buffer Destr2(double ms) { return MakeRemoval(2, ms); }
Buffer Destr3(double ms) { return MakeRemoval(3, ms); }
Buffer Destr4(double ms) { return MakeRemoval(4, ms); }
Buffer Destr5(double ms) { return MakeRemoval(5, ms); }

}  // namespace

Buffer MakeRemoval(int size, double lengthMs) {
  Buffer b = Silence(lengthMs);
  // With s at 0 for size 1 and 4 for size 5, the pop is 240 Hz at size 1 and 150 Hz at size 5. It
  // starts 2.2 times higher and glides down.
  const double s = size - 1;  // 0 .. 4
  // The pop: deeper and longer with size.
  AddTone(b, {.startMs = 0,
              .hz = 240.0 / (1.0 + 0.15 * s),
              .attackMs = 2,
              .partials = {{1.0, 1.0, 45 + 18 * s}, {2.0, 0.25, 25 + 8 * s}},
              .glideFrom = 2.2,
              .glideMs = 45});
  // The burst: its filter opens with size.
  const double cutoff = 1100.0 * std::pow(1.6, s);
  // The burst's cutoff is 1100 Hz at size 1 and about 7200 Hz at size 5, and it drops by half per
  // second of t. Its level decays with a time constant from 28 ms to 84 ms.
  const double burstMs = 28 + 14 * s;
  AddFilteredNoise(
      b, 0x9E37u + static_cast<uint32_t>(size), 0.9, [cutoff](double t) { return cutoff * (1.0 - 0.5 * t); },
      [burstMs](double t) { return 0.55 * SmoothStep(t / 0.002) * std::exp(-t * 1000.0 / burstMs); });
  // The sparkle: size + 1 pings up a pentatonic scale, each a little later.
  const double pentatonic[] = {1318.51, 1567.98, 1760.00, 2093.00, 2349.32, 2637.02};
  // i reaches size, so size must stay within 1..5 to index the six notes. Size 5 gives six pings,
  // the last starting at 210 ms.
  for (int i = 0; i <= size; ++i)
    AddTone(b, {.startMs = 20.0 + 38.0 * i,
                .hz = pentatonic[i],
                .attackMs = 3,
                .partials = Bell(70 + 10 * s),
                .gain = 0.16 + 0.05 * s});
  // The final low-pass rises from 3500 Hz at size 1 to about 15500 Hz at size 5.
  LowPass(b, 3500.0 * std::pow(1.45, s));
  // The fade-out grows from 50 to 90 ms and the peak from -5 dB to -3 dB as size goes from 1 to 5.
  Finish(b, 1, 50 + 10 * s, -5.0 + 0.5 * s);
  return b;
}

const std::array<Effect, 8>& Effects() {
  // A function-local static, built once on the first call and shared by reference afterwards.
  static const std::array<Effect, 8> effects = {{
      {"move.wav", 340, &Move},
      {"click.wav", 70, &Click},
      {"new.wav", 720, &New},
      {"destr1.wav", 220, &Destr1},
      {"destr2.wav", 300, &Destr2},
      {"destr3.wav", 380, &Destr3},
      {"destr4.wav", 470, &Destr4},
      {"destr5.wav", 560, &Destr5},
  }};
  return effects;
}

}  // namespace sfx
