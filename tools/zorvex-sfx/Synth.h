// SPDX-License-Identifier: GPL-3.0-or-later
// Synthesis building blocks of zorvex-sfx: a sound is a buffer of float
// samples in -1 .. 1 at kRate, built by adding voices (decaying tones,
// filtered noise) and finished once (rumble and DC removed, soft edges,
// peak set) before it becomes 16-bit PCM.
//
// Everything is deterministic: noise comes from a seeded generator, so a
// build always writes the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sfx {

inline constexpr int kRate = 44100;
inline constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

// Samples in ms milliseconds.
[[nodiscard]] int Samples(double ms);

// White noise in -1 .. 1 from a 32-bit linear congruential generator.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  [[nodiscard]] double Next();

 private:
  uint32_t state_;
};

// A state-variable filter (trapezoidal, stable while the cutoff moves).
class Svf {
 public:
  struct Out {
    double low, band, high;
  };
  // One sample through the filter at cutoff hz and resonance q.
  Out Step(double x, double hz, double q);

 private:
  double ic1_ = 0, ic2_ = 0;
};

// Raised-cosine rise from 0 to 1 as t goes 0 .. 1 (clamped): no corner at either end.
[[nodiscard]] double SmoothStep(double t);

// Adds a tone starting at startMs: partials at ratio * hz with their amplitude
// and decay time, a smooth attack of attackMs, and an optional glide from
// glideFrom * hz down to hz over glideMs.
struct Partial {
  double ratio, amplitude, decayMs;
};
struct Tone {
  double startMs = 0, hz = 440, attackMs = 3;
  std::vector<Partial> partials;
  double glideFrom = 1, glideMs = 0;
  double gain = 1;
};
void AddTone(Buffer& out, const Tone& tone);

// Adds noise shaped by a low-pass filter whose cutoff and level follow the
// given functions of time (seconds since the start of the buffer).
template <typename Cutoff, typename Level>
void AddFilteredNoise(Buffer& out, uint32_t seed, double q, Cutoff cutoff, Level level) {
  Noise noise(seed);
  Svf filter;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[i] += level(t) * filter.Step(noise.Next(), cutoff(t), q).low;
  }
}

// Same with a band-pass filter.
template <typename Centre, typename Level>
void AddBandNoise(Buffer& out, uint32_t seed, double q, Centre centre, Level level) {
  Noise noise(seed);
  Svf filter;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(i) / kRate;
    out[i] += level(t) * filter.Step(noise.Next(), centre(t), q).band;
  }
}

// Low-passes the whole buffer at hz (gentle, q 0.7).
void LowPass(Buffer& b, double hz);

// The last step of every sound: a 40 Hz high-pass (no rumble, no DC), smooth
// fades of fadeInMs and fadeOutMs at the edges, the mean taken out, and the
// peak scaled to peakDb (below 0 dBFS).
void Finish(Buffer& b, double fadeInMs, double fadeOutMs, double peakDb);

// 16-bit PCM samples, rounded and clamped.
[[nodiscard]] std::vector<int16_t> ToPcm(const Buffer& b);

}  // namespace sfx
