// SPDX-License-Identifier: GPL-3.0-or-later
#include "Raster.h"

#include <algorithm>
#include <cmath>

namespace art {

// Per-channel linear blend; t is not clamped, so values outside 0..1 extrapolate. For example,
// Mix({0,0,0}, {200,100,0}, 0.25) gives {50,25,0}.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb Scale(Rgb c, float f) { return {c.r * f, c.g * f, c.b * f}; }

// The sign of f picks white or black as the target. For example, f = 0.5 on {100,0,0} gives
// {177.5,127.5,127.5}, and f = -0.5 gives {50,0,0}.
Rgb Shade(Rgb c, float f) { return f >= 0 ? Mix(c, {255, 255, 255}, f) : Mix(c, {0, 0, 0}, -f); }

// Bits 16..23 are red, 8..15 green and 0..7 blue; for example, 0x102030 gives {16,32,48}.
Rgb Hex(uint32_t rgb) { return {float((rgb >> 16) & 255), float((rgb >> 8) & 255), float(rgb & 255)}; }

// ---- Mask ------------------------------------------------------------------

Mask::Mask(int w, int h, float v) : w_(w), h_(h), v_(static_cast<size_t>(w) * h, v) {}

// Reads outside the grid return 0, so shifting, dilating and combining masks of different sizes
// treat missing pixels as empty.
float Mask::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0.f;
  return v_[static_cast<size_t>(y) * w_ + x];
}

// Loops over this mask's own size; where m is smaller, m.At reads 0, so those pixels become 0.
void Mask::Multiply(const Mask& m) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) Ref(x, y) *= m.At(x, y);
}

// Pixels beyond m's extent get f * 0 and stay unchanged.
void Mask::Add(const Mask& m, float f) {
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) Ref(x, y) += f * m.At(x, y);
}

void Mask::Subtract(const Mask& m) { Add(m, -1.f); }

// Used after sign flips and sums to keep only the 0..1 part before a mask serves as opacity.
void Mask::Clamp01() {
  for (float& v : v_) v = std::clamp(v, 0.f, 1.f);
}

// Scale(-1) is how callers flip a signed bevel field so its negative half can be clamped out
// separately.
void Mask::Scale(float f) {
  for (float& v : v_) v *= f;
}

// out(x, y) reads this(x - dx, y - dy), so content moves by (+dx, +dy). With Shifted(1, 1), row 0
// and column 0 are 0, and the last row and column are dropped.
Mask Mask::Shifted(int dx, int dy) const {
  Mask out(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) out.Ref(x, y) = At(x - dx, y - dy);
  return out;
}

// ---- Image -----------------------------------------------------------------

Image::Image(int w, int h, Rgb c) : w_(w), h_(h), p_(static_cast<size_t>(w) * h, c) {}

// Only the first w x h mask pixels are visited, and rows or columns landing outside the picture
// are skipped. The callback gets mask-local coordinates plus the target pixel, so Ref is never
// called out of range.
template <typename Visit>
void Image::ForMask(const Mask& m, int w, int h, int ox, int oy, Visit visit) {
  for (int y = 0; y < h; ++y) {
    const int ty = y + oy;
    if (ty < 0 || ty >= h_) continue;
    for (int x = 0; x < w; ++x) {
      const int tx = x + ox;
      if (tx >= 0 && tx < w_) visit(x, y, m.At(x, y), Ref(tx, ty));
    }
  }
}

void Image::Paint(const Mask& m, Rgb c, float opacity, int ox, int oy) {
  ForMask(m, m.Width(), m.Height(), ox, oy, [&](int, int, float cover, Rgb& p) {
    const float a = std::clamp(cover * opacity, 0.f, 1.f);
    if (a > 0.f) p = Mix(p, c, a);
  });
}

// Limits the visit to the overlap of mask and source, so src.At with mask-local coordinates stays
// inside src.
void Image::PaintImage(const Mask& m, const Image& src, float opacity, int ox, int oy) {
  const int w = std::min(m.Width(), src.Width()), h = std::min(m.Height(), src.Height());
  ForMask(m, w, h, ox, oy, [&](int x, int y, float cover, Rgb& p) {
    const float a = std::clamp(cover * opacity, 0.f, 1.f);
    if (a > 0.f) p = Mix(p, src.At(x, y), a);
  });
}

// A single row would divide by zero, so h = 1 uses top only. For h = 5, row 2 gets t = 0.5.
Image VerticalGradient(int w, int h, Rgb top, Rgb bottom) {
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    const Rgb c = Mix(top, bottom, h > 1 ? float(y) / float(h - 1) : 0.f);
    for (int x = 0; x < w; ++x) img.Ref(x, y) = c;
  }
  return img;
}

// No clamping: channels may exceed 255, or fall if cover or f is negative; they stay floats until
// written.
void Image::AddLight(const Mask& m, Rgb c, float f, int ox, int oy) {
  ForMask(m, m.Width(), m.Height(), ox, oy, [&](int, int, float cover, Rgb& p) {
    const float a = cover * f;
    p = {p.r + c.r * a, p.g + c.g * a, p.b + c.b * a};
  });
}

// The factor is clamped to 0..1, so negative cover never brightens and cover * f above 1 gives
// black. For example, cover 0.5 with f 0.6 scales by 0.7.
void Image::Darken(const Mask& m, float f, int ox, int oy) {
  ForMask(m, m.Width(), m.Height(), ox, oy,
          [&](int, int, float cover, Rgb& p) { p = Scale(p, std::clamp(1.f - cover * f, 0.f, 1.f)); });
}

// The output starts as default Rgb {0,0,0}, and pixels whose source falls outside stay that way.
Image Image::Crop(int x0, int y0, int w, int h) const {
  Image out(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int sx = x0 + x, sy = y0 + y;
      if (sx >= 0 && sy >= 0 && sx < w_ && sy < h_) out.Ref(x, y) = At(sx, sy);
    }
  return out;
}

// Replaces pixels outright, with no blending; the bounds test clips each pixel.
void Image::Paste(const Image& src, int x0, int y0) {
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      const int tx = x0 + x, ty = y0 + y;
      if (tx >= 0 && ty >= 0 && tx < w_ && ty < h_) Ref(tx, ty) = src.At(x, y);
    }
}

// ---- Filters ---------------------------------------------------------------

namespace {

// One box pass along rows (horizontal) or columns, edges clamped.
void BoxPass(Mask& m, int r, bool horizontal) {
  // Running-sum box filter with a window of 2r + 1 and indices clamped, so edge values repeat. The
  // separate out buffer keeps writes from corrupting the sum. For example, r = 1 on {0,3,6} gives
  // sums 3, 9, 15, so out is {1,3,5}.
  const int n = horizontal ? m.Width() : m.Height();
  const int lines = horizontal ? m.Height() : m.Width();
  std::vector<float> line(n), out(n);
  for (int l = 0; l < lines; ++l) {
    for (int i = 0; i < n; ++i) line[i] = horizontal ? m.At(i, l) : m.At(l, i);
    float sum = 0;
    for (int i = -r; i <= r; ++i) sum += line[std::clamp(i, 0, n - 1)];
    for (int i = 0; i < n; ++i) {
      out[i] = sum / float(2 * r + 1);
      sum += line[std::clamp(i + r + 1, 0, n - 1)] - line[std::clamp(i - r, 0, n - 1)];
    }
    for (int i = 0; i < n; ++i) (horizontal ? m.Ref(i, l) : m.Ref(l, i)) = out[i];
  }
}

// Mixes bits with xor-shifts and multiplies so neighbouring inputs give unrelated outputs; equal
// inputs always give equal outputs.
uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

}  // namespace

// A non-positive radius is a no-op. Each pass blurs rows, then columns, and each box spans 2 *
// radius + 1 pixels.
void Blur(Mask& m, int radius) {
  if (radius <= 0) return;
  for (int pass = 0; pass < 3; ++pass) {
    BoxPass(m, radius, true);
    BoxPass(m, radius, false);
  }
}

// best starts at 0, so negative values and out-of-range reads give 0. The cost grows with (2r +
// 1)^2 per pixel.
Mask Dilate(const Mask& m, int r) {
  Mask out(m.Width(), m.Height());
  for (int y = 0; y < m.Height(); ++y)
    for (int x = 0; x < m.Width(); ++x) {
      float best = 0;
      for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) best = std::max(best, m.At(x + dx, y + dy));
      out.Ref(x, y) = best;
    }
  return out;
}

// The low 16 bits (0..65535) divided by 32767.5 give 0..2, then minus 1 gives -1..1: 0 maps to -1
// and 65535 to 1.
float HashNoise(int x, int y, uint32_t seed) {
  const uint32_t h = Hash(uint32_t(x) * 0x9E3779B1U ^ Hash(uint32_t(y) + seed * 0x85EBCA77U));
  return float(h & 0xFFFF) / 32767.5f - 1.f;
}

// Hashes the four lattice corners of a scale-sized cell and blends them bilinearly with smoothstep
// weights, so each lattice point returns its HashNoise exactly. For example, x = 15 at scale 10
// gives ix = 1 and tx = 0.5.
float ValueNoise(float x, float y, float scale, uint32_t seed) {
  const float fx = x / scale, fy = y / scale;
  const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  const float tx = SmoothStep(0, 1, fx - float(ix)), ty = SmoothStep(0, 1, fy - float(iy));
  const float a = HashNoise(ix, iy, seed), b = HashNoise(ix + 1, iy, seed);
  const float c = HashNoise(ix, iy + 1, seed), d = HashNoise(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Clamps x to the edge range, then applies 3t² - 2t³. For example, t = 0.25 gives 0.15625.
float SmoothStep(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
  return t * t * (3 - 2 * t);
}

}  // namespace art
