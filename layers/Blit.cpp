// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/Blit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "layers/LayerRun.h"
#include "layers/LayerScript.h"

namespace layers {
namespace {

// Integer arithmetic on hostile corner values wraps as 32-bit integers do.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
// The negation runs in 64 bits, so it never overflows; the result then wraps back, e.g.
// Abs32(INT32_MIN) stays INT32_MIN.
int32_t Abs32(int32_t v) { return Wrap(v < 0 ? -static_cast<int64_t>(v) : v); }

// Ch reads one byte of a pixel. Pack builds 0x00RRGGBB, so every blend below that goes through
// Pack clears the fourth byte.
inline uint32_t Ch(uint32_t p, int shift) { return (p >> shift) & 0xFF; }
inline uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// d_c + trunc((to_c - d_c) * a / div) for the three channels, fourth byte kept.
inline uint32_t MoveTowards(uint32_t d, uint32_t to, int a, int div) {
  uint32_t out = d & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int dc = static_cast<int>(Ch(d, shift)), tc = static_cast<int>(Ch(to, shift));
    out |= static_cast<uint32_t>(dc + (tc - dc) * a / div) << shift;
  }
  return out;
}

// The pixel rules of the canvas target. Direct selects the direct copy's
// TRANSPALPHA column (threshold 250, a' = 256) over the resampling copy's.
template <int Blend, int Transp, bool Direct>
inline void PutPixel(uint32_t& d, uint32_t s, uint32_t a) {
  // Only a source pixel that is 0 in all four bytes is skipped.
  if constexpr (Transp == kTranspBlack) {
    if (s == 0) return;
  }
  if constexpr (Transp != kTranspAlpha) {
    if constexpr (Blend == kSrcCopy) {
      d = s;
    } else if constexpr (Blend == kAdd) {
      // Adds each channel and saturates it at 255.
      d = Pack(std::min(255u, Ch(s, 16) + Ch(d, 16)), std::min(255u, Ch(s, 8) + Ch(d, 8)),
               std::min(255u, Ch(s, 0) + Ch(d, 0)));
    } else if constexpr (Blend == kSub) {
      auto sub = [](uint32_t dc, uint32_t sc) { return dc > sc ? dc - sc : 0u; };
      d = Pack(sub(Ch(d, 16), Ch(s, 16)), sub(Ch(d, 8), Ch(s, 8)), sub(Ch(d, 0), Ch(s, 0)));
    } else {
      // Modulate shifts the product right by 7, so a source of 128 leaves d unchanged: s 255 and d
      // 200 give 398, which is clamped to 255.
      d = Pack(std::min(255u, (Ch(s, 16) * Ch(d, 16)) >> 7), std::min(255u, (Ch(s, 8) * Ch(d, 8)) >> 7),
               std::min(255u, (Ch(s, 0) * Ch(d, 0)) >> 7));
    }
  } else {
    // The direct copy treats a mask value above 250 as full weight 256. The resampling copy uses a
    // as it is, so 255 weighs 255/256.
    const uint32_t ap = Direct && a > 250 ? 256 : a;
    if constexpr (Blend == kSrcCopy) {
      // A fully opaque direct copy takes the source pixel whole, fourth byte included.
      if (Direct && a > 250) {
        d = s;
        return;
      }
      // Here a equals ap, because the direct case above 250 has already returned.
      d = MoveTowards(d, s, static_cast<int>(a), 256);
    } else if constexpr (Blend == kAdd) {
      // The source is scaled by ap/256 before the saturating add. For example, s 200 and ap 128
      // add 100.
      d = Pack(std::min(255u, Ch(s, 16) * ap / 256 + Ch(d, 16)), std::min(255u, Ch(s, 8) * ap / 256 + Ch(d, 8)),
               std::min(255u, Ch(s, 0) * ap / 256 + Ch(d, 0)));
    } else if constexpr (Blend == kSub) {
      auto sub = [ap](uint32_t dc, uint32_t sc) {
        const uint32_t v = sc * ap / 256;
        return dc > v ? dc - v : 0u;
      };
      d = Pack(sub(Ch(d, 16), Ch(s, 16)), sub(Ch(d, 8), Ch(s, 8)), sub(Ch(d, 0), Ch(s, 0)));
    } else {
      const uint32_t m = Pack(std::min(255u, (Ch(s, 16) * Ch(d, 16)) >> 7), std::min(255u, (Ch(s, 8) * Ch(d, 8)) >> 7),
                              std::min(255u, (Ch(s, 0) * Ch(d, 0)) >> 7));
      // The resampling copy divides by 255, so a mask of 255 reaches the full modulated value; the
      // direct copy divides by 256.
      d = MoveTowards(d, m, static_cast<int>(ap), Direct ? 256 : 255);
    }
  }
}

// The completed rectangles and, for the resampling copy, the steps.
struct Geometry {
  // After CompleteRectangles both rectangles are clipped into the canvas and the layer. They can
  // still be empty (x2 < x1), and Blit tests for that.
  int x1, y1, x2, y2;      // destination, inclusive, inside the target
  int sx1, sy1, sx2, sy2;  // source, inclusive, inside the layer
  float dx = 0, dy = 0;
};

// The target rows and the mask rows a blit reads; a missing mask reads 255.
struct Target {
  TLayer& t;
  // A row of 255s, as wide as the canvas (at least 1), used only when there is no alpha mask.
  std::vector<uint8_t> opaque;
  // Without a mask every y returns the same opaque row, which callers index from 0.
  [[nodiscard]] const uint8_t* MaskRow(int y) const { return t.AlphaMask ? t.AlphaMask->Row(y) : opaque.data(); }
};

template <int Blend, int Transp>
void DirectToCanvas(const Geometry& g, Target& target) {
  // Source and destination rows advance together, pixel for pixel, with no scaling.
  const WorkingBitmap& src = *target.t.SourceLayer;
  WorkingBitmap& dst = *target.t.Canvas;
  const int w = g.x2 - g.x1 + 1;
  for (int j = 0; j <= g.y2 - g.y1; ++j) {
    const uint32_t* s = src.Row(g.sy1 + j) + g.sx1;
    uint32_t* d = dst.Row(g.y1 + j) + g.x1;
    // A plain copy without transparency is one memcpy per row.
    if constexpr (Blend == kSrcCopy && Transp == kTranspNone) {
      std::memcpy(d, s, static_cast<size_t>(w) * 4);
    } else {
      // Only a real mask is offset by x1. The opaque row has CanvasWidth entries, and w never
      // exceeds that.
      const uint8_t* a = target.MaskRow(g.y1 + j) + (target.t.AlphaMask ? g.x1 : 0);
      for (int i = 0; i < w; ++i) PutPixel<Blend, Transp, true>(d[i], s[i], a[i]);
    }
  }
}

// The mask takes the lowest byte of each source pixel, the channel that Pack puts at shift 0.
void DirectToMask(const Geometry& g, TLayer& t) {
  for (int j = 0; j <= g.y2 - g.y1; ++j) {
    const uint32_t* s = t.SourceLayer->Row(g.sy1 + j) + g.sx1;
    uint8_t* m = t.AlphaMask->Row(g.y1 + j) + g.x1;
    for (int i = 0; i <= g.x2 - g.x1; ++i) m[i] = static_cast<uint8_t>(s[i]);
  }
}

// One step of the walk with its wrap by the whole layer's size. A step the
// single wrap cannot bring back is reduced modulo the size.
inline float Step(float v, float step, int last, int size) {
  // For example, with size 100 and last 99, v 99.5 plus step 1 is 100.5, which is beyond last and
  // wraps to 0.5.
  v = v + step;
  if (v > static_cast<float>(last)) v = v - static_cast<float>(size);
  if (v < 0.0f) v = v + static_cast<float>(size);
  // This also catches NaN and infinity. fmod of infinity is NaN, and NaN falls through to 0.
  if (!(v >= 0.0f && v < static_cast<float>(size))) {
    v = std::fmod(v, static_cast<float>(size));
    if (v < 0.0f) v += static_cast<float>(size);
    if (!(v >= 0.0f && v < static_cast<float>(size))) v = 0.0f;
  }
  return v;
}

template <bool Linear>
inline uint32_t Sample(const WorkingBitmap& src, float sx, float sy) {
  // For the nonnegative walk coordinates, the cast truncates and picks the pixel that contains the
  // point (nearest).
  const int i = static_cast<int>(sx), j = static_cast<int>(sy);
  if constexpr (!Linear) {
    return src.Row(j)[i];
  } else {
    // fx and fy are the fractions in 1/256 steps. The four weights sum to 65536, which the shift
    // by 16 removes again.
    const uint32_t fx = static_cast<uint32_t>((sx - static_cast<float>(i)) * 256.0f);
    const uint32_t fy = static_cast<uint32_t>((sy - static_cast<float>(j)) * 256.0f);
    // The right and lower neighbours are clamped at the layer's last column and row.
    const int i1 = std::min(i + 1, src.Width() - 1), j1 = std::min(j + 1, src.Height() - 1);
    const uint32_t* r0 = src.Row(j);
    const uint32_t* r1 = src.Row(j1);
    const uint32_t p00 = r0[i], p10 = r0[i1], p01 = r1[i], p11 = r1[i1];
    const uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy), w01 = (256 - fx) * fy, w11 = fx * fy;
    auto mix = [&](int shift) {
      return (Ch(p00, shift) * w00 + Ch(p10, shift) * w10 + Ch(p01, shift) * w01 + Ch(p11, shift) * w11) >> 16;
    };
    return Pack(mix(16), mix(8), mix(0));
  }
}

// The resampling walk; put(row, mask row, x, sample) writes one pixel.
template <bool Linear, class Put>
void Walk(const Geometry& g, const WorkingBitmap& src, Put&& put) {
  const int w = src.Width(), h = src.Height();
  // The walk starts at the centre of the first source pixel.
  float sy = static_cast<float>(g.sy1 + 0.5);
  for (int y = g.y1; y <= g.y2; ++y) {
    // sx restarts at every row; sy advances once per finished row.
    float sx = static_cast<float>(g.sx1 + 0.5);
    for (int x = g.x1; x <= g.x2; ++x) {
      put(x, y, Sample<Linear>(src, sx, sy));
      sx = Step(sx, g.dx, g.sx2, w);
    }
    sy = Step(sy, g.dy, g.sy2, h);
  }
}

template <int Blend, int Transp, bool Linear>
void ResampleToCanvas(const Geometry& g, Target& target) {
  WorkingBitmap& dst = *target.t.Canvas;
  const bool masked = target.t.AlphaMask != nullptr;
  Walk<Linear>(g, *target.t.SourceLayer, [&](int x, int y, uint32_t s) {
    // The mask is read only for TRANSPALPHA. The other modes pass 255, which PutPixel does not
    // use.
    const uint8_t a = Transp == kTranspAlpha ? target.MaskRow(y)[masked ? x : 0] : 255;
    PutPixel<Blend, Transp, false>(dst.Row(y)[x], s, a);
  });
}

template <bool Linear>
void ResampleToMask(const Geometry& g, TLayer& t) {
  AlphaMaskImage& m = *t.AlphaMask;
  Walk<Linear>(g, *t.SourceLayer, [&](int x, int y, uint32_t s) { m.Row(y)[x] = static_cast<uint8_t>(s); });
}

// Picks the instance of the pixel loops for the line's modes (once per blit).
template <int Blend, int Transp>
void ToCanvas(const Geometry& g, Target& target, bool direct, bool linear) {
  // Resolving the modes here keeps them as template arguments, so no per-pixel branch on the mode
  // is needed.
  if (direct)
    DirectToCanvas<Blend, Transp>(g, target);
  else if (linear)
    ResampleToCanvas<Blend, Transp, true>(g, target);
  else
    ResampleToCanvas<Blend, Transp, false>(g, target);
}

template <int Blend>
void ToCanvasBlend(const Geometry& g, Target& target, bool direct, bool linear) {
  // Any other Transparency value is handled as none.
  switch (target.t.Transparency) {
    case kTranspBlack: ToCanvas<Blend, kTranspBlack>(g, target, direct, linear); break;
    case kTranspAlpha: ToCanvas<Blend, kTranspAlpha>(g, target, direct, linear); break;
    default: ToCanvas<Blend, kTranspNone>(g, target, direct, linear); break;
  }
}

void CopyToCanvas(const Geometry& g, TLayer& t, bool direct) {
  Target target{t, {}};
  // The opaque row is built only when there is no mask to read.
  if (!t.AlphaMask) target.opaque.assign(static_cast<size_t>(std::max(t.CanvasWidth, 1)), 255);
  const bool linear = t.Sampling == kLinear;
  // Any other blend value is handled as a source copy.
  switch (t.BlendMode) {
    case kAdd: ToCanvasBlend<kAdd>(g, target, direct, linear); break;
    case kSub: ToCanvasBlend<kSub>(g, target, direct, linear); break;
    case kModulate: ToCanvasBlend<kModulate>(g, target, direct, linear); break;
    default: ToCanvasBlend<kSrcCopy>(g, target, direct, linear); break;
  }
}

// Steps and placement of the resampling copy; may shrink x2/y2 (CLIP).
void PrepareResampling(Geometry& g, const TLayer& t) {
  auto step = [](int s1, int s2, int d1, int d2) {
    // The source span, less 0.01, is divided by the destination span, so the last pixel stays
    // inside sx2. For example, 0..99 onto 0..199 gives (99 - 0.01)/199 ≈ 0.4974, and the walk ends
    // at 0.5 + 98.99 = 99.49. A one-pixel destination gets step 0. A flipped source gets a
    // negative step.
    return d1 < d2 ? static_cast<float>((static_cast<long double>(s2 - s1) - 0.01L) / (d2 - d1)) : 0.0f;
  };
  g.dx = step(g.sx1, g.sx2, g.x1, g.x2);
  g.dy = step(g.sy1, g.sy2, g.y1, g.y2);
  // CLIP and TILE move one source pixel per destination pixel and keep only the direction.
  if (t.Placement == kClip || t.Placement == kTile) {
    g.dx = g.dx >= 0 ? 1.0f : -1.0f;
    g.dy = g.dy >= 0 ? 1.0f : -1.0f;
  }
  if (t.Placement == kClip) {
    // CLIP shortens the destination to the source span. For example, source 0..9 onto destination
    // 0..99 gives x2 = 9.
    if (std::abs(g.sx2 - g.sx1) < g.x2 - g.x1) g.x2 = g.x1 + std::abs(g.sx2 - g.sx1);
    if (std::abs(g.sy2 - g.sy1) < g.y2 - g.y1) g.y2 = g.y1 + std::abs(g.sy2 - g.sy1);
    return;
  }
  // The steps are multiplied by REPX and REPY. TILE then divides them by SCALEX and SCALEY, so a
  // step of 1 with SCALEX 2 becomes 0.5 and each source pixel covers two destination pixels.
  g.dx = static_cast<float>(static_cast<long double>(g.dx) * t.REPX);
  g.dy = static_cast<float>(static_cast<long double>(g.dy) * t.REPY);
  if (t.Placement == kTile) {
    if (t.SCALEX == 0 || t.SCALEY == 0) throw ScriptError("TILE with SCALEX or SCALEY 0");
    g.dx = static_cast<float>(static_cast<long double>(g.dx) / t.SCALEX);
    g.dy = static_cast<float>(static_cast<long double>(g.dy) / t.SCALEY);
  }
}

// Steps 2 to 6: the source and destination rectangles completed and clipped.
void CompleteRectangles(TLayer& t, int w, int h) {
  // -1 stands for the last column or row of the source layer.
  if (t.SX2 == -1) t.SX2 = w - 1;
  if (t.SY2 == -1) t.SY2 = h - 1;
  // A missing X2 follows the source width. For example, X1 10, SX1 0 and SX2 49 give X2 = 59.
  if (t.X2 == -1) t.X2 = Wrap(int64_t{t.X1} + Abs32(Wrap(int64_t{t.SX2} - t.SX1)));
  if (t.Y2 == -1) t.Y2 = Wrap(int64_t{t.Y1} + Abs32(Wrap(int64_t{t.SY2} - t.SY1)));
  // With a layer of width 0, size - 1 is -1, so the value ends at -1; Blit's empty test then stops
  // the copy.
  auto clampSource = [](int32_t& v, int size) {
    if (v < 0) v = 0;
    if (v >= size) v = size - 1;
  };
  clampSource(t.SX1, w);
  clampSource(t.SX2, w);
  clampSource(t.SY1, h);
  clampSource(t.SY2, h);
  // The destination is ordered first, then clipped to the canvas. A rectangle wholly outside the
  // canvas ends with x2 < x1.
  if (t.X2 < t.X1) std::swap(t.X1, t.X2);
  if (t.Y2 < t.Y1) std::swap(t.Y1, t.Y2);
  if (t.X1 < 0) t.X1 = 0;
  if (t.Y1 < 0) t.Y1 = 0;
  if (t.X2 >= t.CanvasWidth) t.X2 = t.CanvasWidth - 1;
  if (t.Y2 >= t.CanvasHeight) t.Y2 = t.CanvasHeight - 1;
}

}  // namespace

void Blit(TLayer& t) {
  // Without a source layer nothing happens, and Blitted stays unset.
  if (!t.SourceLayer) return;
  const int w = t.SourceLayer->Width(), h = t.SourceLayer->Height();
  CompleteRectangles(t, w, h);
  // The mask has to exist before the mask copies write into it.
  if (t.ToAlpha) EnsureAlphaMask(t);
  Geometry g{t.X1, t.Y1, t.X2, t.Y2, t.SX1, t.SY1, t.SX2, t.SY2};
  // Signed sizes are compared, so a flipped source (SX2 < SX1) never counts as direct and goes
  // through the resampling walk backwards.
  const bool direct = t.SX2 - t.SX1 == t.X2 - t.X1 && t.SY2 - t.SY1 == t.Y2 - t.Y1;
  if (!direct) {
    PrepareResampling(g, t);
    t.X2 = g.x2;  // CLIP's shrink stays for a second BLT on the line
    t.Y2 = g.y2;
  }
  // A missing canvas, a 0 x 0 layer or an empty destination skips the copy but still sets Blitted.
  const bool empty = g.x2 < g.x1 || g.y2 < g.y1 || w == 0 || h == 0 || !t.Canvas;
  if (!empty) {
    // The work charge uses sampling index 0 for direct, 1 for nearest and 2 for linear. It is
    // charged per destination pixel before any pixel is written.
    const int sampling = direct ? 0 : t.Sampling == kLinear ? 2 : 1;
    const int blended = t.BlendMode != kSrcCopy || t.Transparency != kTranspNone ? 1 : 0;
    const int perPixel = t.ToAlpha ? kWorkMaskBlit[sampling] : kWorkBlit[sampling][blended];
    ChargeScriptWork(int64_t{g.x2 - g.x1 + 1} * (g.y2 - g.y1 + 1) * perPixel);
    if (!t.ToAlpha)
      CopyToCanvas(g, t, direct);
    else if (direct)
      DirectToMask(g, t);
    else if (t.Sampling == kLinear)
      ResampleToMask<true>(g, t);
    else
      ResampleToMask<false>(g, t);
  }
  t.Blitted = true;
}

// With CanvasWidth 0, X2 becomes -1 and a later BLT writes nothing.
void CmdAll(TLayer& t) {
  t.X1 = 0;
  t.Y1 = 0;
  t.X2 = t.CanvasWidth - 1;
  t.Y2 = t.CanvasHeight - 1;
}

// After the exchange, SX2 - SX1 has the opposite sign to X2 - X1, so BLT resamples with a negative
// step.
void CmdFlipX(TLayer& t) { std::swap(t.SX1, t.SX2); }
void CmdFlipY(TLayer& t) { std::swap(t.SY1, t.SY2); }

// EnsureAlphaMask first creates a mask of the canvas's size, then every byte is cleared.
void CmdZeroAlpha(TLayer& t) { EnsureAlphaMask(t).Fill(0); }

}  // namespace layers
