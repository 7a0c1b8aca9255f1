// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/UEffects.h"

#include <algorithm>
#include <cstdlib>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/PrMessages.h"
#include "core/Random.h"
#include "core/Timing.h"
#include "display/DxUse.h"

namespace display {
namespace {

struct EffectsModule {
  std::vector<uint8_t> noise;
  std::vector<uint8_t> crossNoise;
  std::vector<uint8_t> working;  // the running transition's map; 255 = pixel done
};
EffectsModule g_fx;

using core::MsSince;

// Mixes each noise byte with a quarter weight against three quarters of the distance to the nearer
// of the two lines through the screen's middle (x 400, y 300). Pixels on those lines get low
// values and so change first. For example, at (400, 0) cross is 0 and m = noise/4, while at (0, 0)
// cross is 150 and m = (noise + 450)/4.
std::vector<uint8_t> BuildCrossNoise(const std::vector<uint8_t>& noise) {
  std::vector<int> mixed(kTransitionPixels);
  int lo = kFullProgress, hi = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int k = y * kScreenWidth + x;
      const int cross = std::min(std::abs(x - 400), std::abs(y - 300)) / 2;
      const int m = (noise[static_cast<size_t>(k)] + 3 * cross) / 4;
      mixed[static_cast<size_t>(k)] = m;
      lo = std::min(lo, m);
      hi = std::max(hi, m);
    }
  }
  std::vector<uint8_t> map(kTransitionPixels);
  for (size_t k = 0; k < map.size(); ++k)
    map[k] = static_cast<uint8_t>(hi > 0 ? (mixed[k] - lo) * kFullProgress / hi : 0);
  return map;
}

// One row of a pass: every pixel whose threshold is at most p takes the new
// screen's value and is marked done (255, above any progress). Sixteen
// pixels are compared and copied at once; blocks with nothing due are skipped.
void PassRow(uint8_t* map, const uint16_t* from, uint16_t* to, uint8_t p) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i limit = _mm_set1_epi8(static_cast<char>(p));
  for (; x + 16 <= kScreenWidth; x += 16) {
    const __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(map + x));
    // SSE2 has only signed byte compares, so unsigned m <= p is tested as min(m, p) == m.
    const __m128i due = _mm_cmpeq_epi8(_mm_min_epu8(m, limit), m);  // m <= p, unsigned
    if (_mm_movemask_epi8(due) == 0) continue;
    // ORing with the all-ones mask turns every due byte into 255, so later passes skip it.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(map + x), _mm_or_si128(m, due));
    // Doubles each mask byte into a 16-bit lane, so both bytes of a due pixel are selected
    // together.
    const __m128i dueLo = _mm_unpacklo_epi8(due, due), dueHi = _mm_unpackhi_epi8(due, due);
    auto* out = reinterpret_cast<__m128i*>(to + x);
    const auto* in = reinterpret_cast<const __m128i*>(from + x);
    const __m128i lo = _mm_loadu_si128(out), hi = _mm_loadu_si128(out + 1);
    _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(dueLo, _mm_loadu_si128(in)), _mm_andnot_si128(dueLo, lo)));
    _mm_storeu_si128(out + 1, _mm_or_si128(_mm_and_si128(dueHi, _mm_loadu_si128(in + 1)), _mm_andnot_si128(dueHi, hi)));
  }
#endif
  // Finishes the bytes past the last full block of 16, or the whole row without SSE2.
  for (; x < kScreenWidth; ++x) {
    if (map[x] <= p) {
      to[x] = from[x];
      map[x] = 255;
    }
  }
}

// Any other type gives null, which RunTransition treats as "do nothing".
const std::vector<uint8_t>* MapOf(int type) {
  if (type == kTransitionNoise) return &g_fx.noise;
  if (type == kTransitionCrossNoise) return &g_fx.crossNoise;
  return nullptr;
}

}  // namespace

void BuildTransitionMaps() {
  g_fx.noise.resize(kTransitionPixels);
  for (uint8_t& v : g_fx.noise) v = static_cast<uint8_t>(core::Random(kFullProgress));
  g_fx.crossNoise = BuildCrossNoise(g_fx.noise);
}

const std::vector<uint8_t>& NoiseMap() { return g_fx.noise; }
const std::vector<uint8_t>& CrossNoiseMap() { return g_fx.crossNoise; }

void StartTransition(int type) {
  // Passes overwrite the working map with 255s, so it is a copy and the built maps stay reusable.
  // A map of the wrong size, such as the empty one before BuildTransitionMaps, falls back to
  // zeros.
  const std::vector<uint8_t>* map = MapOf(type);
  if (map && map->size() == kTransitionPixels)
    g_fx.working = *map;
  else
    g_fx.working.assign(kTransitionPixels, 0);  // no map built: everything changes at once
}

void TransitionPass(int progress) {
  DisplayState& d = Dx();
  if (g_fx.working.size() != kTransitionPixels || !d.PrimarySurface || !d.NewScreenSurface) return;
  if (d.PrimarySurface.Width() < kScreenWidth || d.PrimarySurface.Height() < kScreenHeight ||
      d.NewScreenSurface.Width() < kScreenWidth || d.NewScreenSurface.Height() < kScreenHeight)
    return;
  // Progress is capped at 254, so done pixels (255) never count as due again.
  const uint8_t p = static_cast<uint8_t>(std::clamp(progress, 0, 254));
  uint8_t* work = g_fx.working.data();
  for (int y = 0; y < kScreenHeight; ++y)
    PassRow(work + static_cast<size_t>(y) * kScreenWidth, d.NewScreenSurface.Row(y), d.PrimarySurface.Row(y), p);
}

void RunTransition(int type, int durationMs) {
  if (!MapOf(type) || durationMs <= 0) return;
  DisplayState& d = Dx();
  if (!d.PrimarySurface || !d.NewScreenSurface) return;
  StartTransition(type);
  EraseCursor(d.PrimarySurface);
  const int32_t start = core::GetTimeMs();
  {
    // Both surfaces stay locked for every pass. The scope closes before the cursor is drawn.
    const platform::SurfaceLock incoming(d.NewScreenSurface), visible(d.PrimarySurface);
    for (;;) {
      const int64_t elapsed = MsSince(start);
      // Elapsed time is multiplied in 64 bits. For example, 500 ms of a 1000 ms run gives 500 *
      // 200 / 1000 = 100.
      const int progress = static_cast<int>(std::min<int64_t>(elapsed * kFullProgress / durationMs, 254));
      TransitionPass(progress);
      // The pixels are written straight on the visible surface: let the window see this pass.
      d.PrimarySurface.MarkChanged();
      ShowOnWindow();
      // Map bytes never exceed kFullProgress, so the pass at 200 or more has copied every pixel.
      if (progress >= kFullProgress) break;
      core::RestUntilFrameDue();
    }
  }
  DrawCursor(d.PrimarySurface);
  ShowOnWindow();
}

// After a reset both maps are empty, so StartTransition uses the all-zero fallback until the maps
// are rebuilt.
void ResetEffects() { g_fx = EffectsModule{}; }

}  // namespace display
