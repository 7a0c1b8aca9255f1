// SPDX-License-Identifier: GPL-3.0-or-later
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace sfx {

// Rounds to the nearest sample: 340 ms gives 14994.
int Samples(double ms) { return static_cast<int>(std::lround(ms * kRate / 1000.0)); }

double Noise::Next() {
  // Unsigned arithmetic wraps modulo 2^32, so the state stays 32 bits.
  state_ = state_ * 1664525u + 1013904223u;
  // The top 24 bits, 0 .. 2^24 - 1, divided by 2^23 give 0 .. just under 2, and the subtraction
  // shifts that to -1 .. just under 1.
  return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
}

Svf::Out Svf::Step(double x, double hz, double q) {
  // The cutoff is clamped to 10 Hz .. 0.45 × kRate (19845 Hz), which keeps tan finite. The
  // coefficients are recomputed every sample, so the cutoff can follow a function of time.
  const double g = std::tan(kPi * std::clamp(hz, 10.0, kRate * 0.45) / kRate);
  const double k = 1.0 / q;
  const double a1 = 1.0 / (1.0 + g * (g + k));
  const double a2 = g * a1;
  const double a3 = g * a2;
  const double v3 = x - ic2_;
  const double v1 = a1 * ic1_ + a2 * v3;
  const double v2 = ic2_ + a2 * ic1_ + a3 * v3;
  // ic1_ and ic2_ carry the integrator state to the next sample; a fresh Svf starts from zero.
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  // Returns low, band and high in that order; high is the input minus the damped band minus the
  // low.
  return {v2, v1, x - k * v1 - v2};
}

double SmoothStep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  // For example, t = 0.5 gives 0.5.
  return 0.5 - 0.5 * std::cos(kPi * t);
}

void AddTone(Buffer& out, const Tone& tone) {
  const size_t start = static_cast<size_t>(Samples(tone.startMs));
  for (const Partial& p : tone.partials) {
    double phase = 0;
    // Each partial gets its own pass and phase. The phase is accumulated rather than computed from
    // time, so the glide changes pitch without jumps. A tone starting past the buffer's end adds
    // nothing.
    for (size_t i = start; i < out.size(); ++i) {
      const double ms = static_cast<double>(i - start) * 1000.0 / kRate;
      // The glide factor starts at glideFrom and falls toward 1. At glideMs, exp(-3) leaves about
      // 5%, so a glideFrom of 2.2 has fallen to about 1.06.
      const double glide = tone.glideMs > 0 ? 1 + (tone.glideFrom - 1) * std::exp(-3.0 * ms / tone.glideMs) : 1;
      phase += 2 * kPi * p.ratio * tone.hz * glide / kRate;
      const double env = SmoothStep(ms / tone.attackMs) * std::exp(-ms / p.decayMs);
      out[i] += tone.gain * p.amplitude * env * std::sin(phase);
    }
  }
}

void LowPass(Buffer& b, double hz) {
  Svf filter;
  for (double& x : b) x = filter.Step(x, hz, 0.7071).low;
}

void Finish(Buffer& b, double fadeInMs, double fadeOutMs, double peakDb) {
  Svf rumble;
  // The high-pass runs first, so the fades and the DC step below work on a signal without rumble.
  for (double& x : b) x = rumble.Step(x, 40.0, 0.7071).high;
  const size_t n = b.size();
  const double fadeIn = Samples(fadeInMs), fadeOut = Samples(fadeOutMs);
  std::vector<double> edges(n);
  double sum = 0, weight = 0;
  for (size_t i = 0; i < n; ++i) {
    // Each edge factor is 0 at both ends of the buffer. It reaches 1 once fadeIn samples in and
    // stays there until fadeOut samples before the end.
    edges[i] = SmoothStep(static_cast<double>(i) / fadeIn) * SmoothStep(static_cast<double>(n - 1 - i) / fadeOut);
    b[i] *= edges[i];
    sum += b[i];
    weight += edges[i];
  }
  // What the high-pass leaves of a DC offset is taken out in the shape of the
  // fades, so the edges stay at zero.
  if (weight > 0)
    for (size_t i = 0; i < n; ++i) b[i] -= sum / weight * edges[i];
  double peak = 0;
  for (double x : b) peak = std::max(peak, std::abs(x));
  // A silent buffer is left as it is instead of dividing by zero.
  if (peak <= 0) return;
  // A peakDb of -5 gives a target peak of 10^(-0.25) ≈ 0.562.
  const double scale = std::pow(10.0, peakDb / 20.0) / peak;
  for (double& x : b) x *= scale;
}

std::vector<int16_t> ToPcm(const Buffer& b) {
  std::vector<int16_t> pcm(b.size());
  for (size_t i = 0; i < b.size(); ++i)
    pcm[i] = static_cast<int16_t>(std::clamp(std::lround(b[i] * 32767.0), -32767L, 32767L));
  return pcm;
}

}  // namespace sfx
