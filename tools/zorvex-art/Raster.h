// SPDX-License-Identifier: GPL-3.0-or-later
// Raster: the art generator's drawing surfaces.
//
// Pictures are painted in floating point (channels 0..255) so that
// gradients, glows and antialiased edges accumulate without banding; they
// are quantised only when written (Writers). A Mask is one coverage value
// per pixel (0..1, or any float for height and light fields) that painting
// operations use as opacity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace art {

// One colour, channels 0..255 (not clamped while painting).
struct Rgb {
  float r = 0, g = 0, b = 0;
};

// a + (b - a) * t per channel.
[[nodiscard]] Rgb Mix(Rgb a, Rgb b, float t);
// Every channel times f.
[[nodiscard]] Rgb Scale(Rgb c, float f);
// Moves a colour towards white (f > 0) or black (f < 0) by |f|.
[[nodiscard]] Rgb Shade(Rgb c, float f);
// A colour from 0xRRGGBB.
[[nodiscard]] Rgb Hex(uint32_t rgb);

// A float coverage (or height) grid.
class Mask {
 public:
  Mask() = default;
  // A w x h mask filled with v.
  Mask(int w, int h, float v = 0.f);
  [[nodiscard]] int Width() const { return w_; }
  [[nodiscard]] int Height() const { return h_; }
  // Value at (x, y); 0 outside.
  [[nodiscard]] float At(int x, int y) const;
  // Writable value at (x, y); must be inside.
  float& Ref(int x, int y) { return v_[static_cast<std::size_t>(y) * w_ + x]; }
  // Pointwise product, sum, difference and clamp.
  void Multiply(const Mask& m);
  void Add(const Mask& m, float f = 1.f);
  void Subtract(const Mask& m);
  void Clamp01();
  // Every value times f.
  void Scale(float f);
  // A copy moved by (dx, dy), zero where nothing moved in.
  [[nodiscard]] Mask Shifted(int dx, int dy) const;

 private:
  int w_ = 0, h_ = 0;
  std::vector<float> v_;
};

// A colour picture.
class Image {
 public:
  Image() = default;
  // A w x h picture filled with c.
  Image(int w, int h, Rgb c = {});
  [[nodiscard]] int Width() const { return w_; }
  [[nodiscard]] int Height() const { return h_; }
  // Pixel at (x, y); must be inside.
  [[nodiscard]] const Rgb& At(int x, int y) const { return p_[static_cast<std::size_t>(y) * w_ + x]; }
  Rgb& Ref(int x, int y) { return p_[static_cast<std::size_t>(y) * w_ + x]; }
  // Paints colour c through mask m placed at (ox, oy), times opacity.
  void Paint(const Mask& m, Rgb c, float opacity = 1.f, int ox = 0, int oy = 0);
  // Paints the pixels of src (placed like the mask) through mask m.
  void PaintImage(const Mask& m, const Image& src, float opacity = 1.f, int ox = 0, int oy = 0);
  // Adds c * mask (light), placed at (ox, oy).
  void AddLight(const Mask& m, Rgb c, float f = 1.f, int ox = 0, int oy = 0);
  // Multiplies by (1 - mask * f): shadow without a colour.
  void Darken(const Mask& m, float f, int ox = 0, int oy = 0);
  // The rectangle (x, y, w, h) as a new picture; outside reads black.
  [[nodiscard]] Image Crop(int x, int y, int w, int h) const;
  // Copies src with its top-left corner at (x, y), clipped.
  void Paste(const Image& src, int x, int y);

 private:
  // Visits every mask pixel of an m placed at (ox, oy) that lands inside the picture.
  template <typename Visit>
  void ForMask(const Mask& m, int w, int h, int ox, int oy, Visit visit);

  int w_ = 0, h_ = 0;
  std::vector<Rgb> p_;
};

// A w x h picture running from `top` in row 0 to `bottom` in the last row.
[[nodiscard]] Image VerticalGradient(int w, int h, Rgb top, Rgb bottom);

// Three passes of a box blur of the given radius (close to a Gaussian).
void Blur(Mask& m, int radius);
// Grows coverage by r pixels (maximum over a square).
[[nodiscard]] Mask Dilate(const Mask& m, int r);

// Deterministic noise in -1..1 for an integer lattice point.
[[nodiscard]] float HashNoise(int x, int y, uint32_t seed);
// Smooth value noise in -1..1 with features about `scale` pixels wide.
[[nodiscard]] float ValueNoise(float x, float y, float scale, uint32_t seed);

// Hermite step from e0 to e1.
[[nodiscard]] float SmoothStep(float e0, float e1, float x);

}  // namespace art
