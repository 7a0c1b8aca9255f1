// SPDX-License-Identifier: GPL-3.0-or-later
// A small pixel buffer for the filter tests: any pixel size, rows with
// padding (filled with a guard value, so a write outside the image shows),
// stored top down or bottom up (negative pitch), and the plain reference
// kernels the fast ones are checked against. The references follow the
// definitions word by word: every output from a snapshot of the input.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "display/filters.h"

namespace filters_test {

class TestImage {
 public:
  TestImage(int width, int height, int pixelBytes, bool bottomUp = false, int padding = 3)
      : width_(width),
        height_(height),
        pixel_(pixelBytes),
        stride_(width * pixelBytes + padding),
        bottomUp_(bottomUp),
        bytes_(static_cast<size_t>(stride_) * std::max(height, 1) + 8, kGuard) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < pixel_; ++c) At(x, y, c) = 0;
  }

  static constexpr uint8_t kGuard = 0xA5;

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }

  // Pixel (x, y), byte c (0 blue, 1 green, 2 red, 3 the fourth byte).
  uint8_t& At(int x, int y, int c = 0) { return bytes_[Offset(x, y) + c]; }
  [[nodiscard]] uint8_t At(int x, int y, int c = 0) const { return bytes_[Offset(x, y) + c]; }

  [[nodiscard]] display::Image32 View32() { return {First(), width_, height_, Pitch()}; }
  [[nodiscard]] display::Image8 View8() { return {First(), width_, height_, Pitch()}; }
  [[nodiscard]] display::MaskView Mask() { return {First(), width_, height_, Pitch(), pixel_}; }

  void FillRandom(std::mt19937& rng) {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        for (int c = 0; c < pixel_; ++c) At(x, y, c) = static_cast<uint8_t>(rng());
  }

  // Every byte of the storage, padding and guard bytes included.
  [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return bytes_; }

  // The pixels as text, for failure messages.
  [[nodiscard]] std::string Dump() const {
    std::string s;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        for (int c = pixel_ - 1; c >= 0; --c) s += Hex(At(x, y, c));
        s += ' ';
      }
      s += '\n';
    }
    return s;
  }

 private:
  static std::string Hex(uint8_t v) {
    const char* d = "0123456789ABCDEF";
    return {d[v >> 4], d[v & 15]};
  }
  [[nodiscard]] size_t Row(int y) const { return static_cast<size_t>(bottomUp_ ? height_ - 1 - y : y) * stride_; }
  [[nodiscard]] size_t Offset(int x, int y) const { return Row(y) + static_cast<size_t>(x) * pixel_; }
  [[nodiscard]] uint8_t* First() { return bytes_.data() + Row(0); }
  [[nodiscard]] ptrdiff_t Pitch() const { return bottomUp_ ? -stride_ : stride_; }

  int width_, height_, pixel_, stride_;
  bool bottomUp_;
  std::vector<uint8_t> bytes_;
};

// ---- Reference kernels (rectangles already cut to the image) ----------------

inline int Channels(int pixelBytes) { return pixelBytes == 4 ? 3 : 1; }

// SoftBlur (soft) or NeighbourAverage (!soft) on the interior.
inline void RefFivePoint(TestImage& img, display::FilterRect r, int pixelBytes, bool soft) {
  const TestImage in = img;
  for (int y = r.y1 + 1; y < r.y2; ++y)
    for (int x = r.x1 + 1; x < r.x2; ++x) {
      for (int c = 0; c < Channels(pixelBytes); ++c) {
        const int l = in.At(x - 1, y, c), rr = in.At(x + 1, y, c), u = in.At(x, y - 1, c), d = in.At(x, y + 1, c);
        img.At(x, y, c) = static_cast<uint8_t>(soft ? in.At(x, y, c) / 2 + l / 8 + rr / 8 + u / 8 + d / 8
                                                    : l / 4 + rr / 4 + u / 4 + d / 4);
      }
      if (pixelBytes == 4) img.At(x, y, 3) = 0;
    }
}

// BoxBlurH (horizontal) or BoxBlurV: each output sums its clamped window.
inline void RefBox(TestImage& img, display::FilterRect r, int pixelBytes, int radius, bool horizontal) {
  if (radius <= 0) return;
  const TestImage in = img;
  const uint64_t k = 65536 / (2 * static_cast<uint64_t>(radius) + 1);
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) {
      for (int c = 0; c < Channels(pixelBytes); ++c) {
        uint64_t sum = 0;
        for (int64_t j = -radius; j <= radius; ++j) {
          const int sx = horizontal ? static_cast<int>(std::clamp<int64_t>(x + j, r.x1, r.x2)) : x;
          const int sy = horizontal ? y : static_cast<int>(std::clamp<int64_t>(y + j, r.y1, r.y2));
          sum += in.At(sx, sy, c);
        }
        img.At(x, y, c) = static_cast<uint8_t>((sum * k) >> 16);
      }
      if (pixelBytes == 4) img.At(x, y, 3) = 0;
    }
}

inline void RefMax(TestImage& img, display::FilterRect r, int rx, int ry) {
  rx = std::max(rx, 0);
  ry = std::max(ry, 0);
  TestImage in = img;
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) {
      uint8_t m = 0;
      for (int64_t j = std::max<int64_t>(x - int64_t{rx}, r.x1); j <= std::min<int64_t>(x + int64_t{rx}, r.x2); ++j)
        m = std::max(m, in.At(static_cast<int>(j), y));
      img.At(x, y) = m;
    }
  in = img;
  for (int y = r.y1; y <= r.y2; ++y)
    for (int x = r.x1; x <= r.x2; ++x) {
      uint8_t m = 0;
      for (int64_t j = std::max<int64_t>(y - int64_t{ry}, r.y1); j <= std::min<int64_t>(y + int64_t{ry}, r.y2); ++j)
        m = std::max(m, in.At(x, static_cast<int>(j)));
      img.At(x, y) = m;
    }
}

// ReliefShade by the book on a plain byte grid: the caller provides margins
// of R around the area in both the image and the mask (mask = one byte of
// each pixel of maskImg, pixel size maskStep).
inline void RefRelief(TestImage& img, const TestImage& maskImg, int x0, int y0, int w, int h,
                      const display::Relief& p) {
  const int s1 = p.inner, s2 = p.outer;
  if (s1 == 0 && s2 == 0) return;
  const int R = p.radius + 1, dx = p.dx, dy = p.dy;
  const int bw = w + 2 * R + 2 * dx, bh = h + 2 * R + 2 * dy;
  TestImage b(bw, bh, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.At(x + R + 2 * dx, y + R + 2 * dy) = maskImg.At(x0 + x, y0 + y) / 2;
  const display::FilterRect area{2 * dx, 2 * dy, bw - 1, bh - 1};
  if (p.blurKind == 0)
    for (int n = 0; n < p.radius; ++n) RefFivePoint(b, area, 1, true);
  if (p.blurKind == 1)
    for (int n = 0; n < p.radius; ++n) RefFivePoint(b, area, 1, false);
  if (p.blurKind == 2) {
    RefBox(b, area, 1, p.radius, true);
    RefBox(b, area, 1, p.radius, false);
  }
  // Step 3 out of place: every target reads the blurred value.
  std::vector<int> e(static_cast<size_t>(bw) * bh);
  for (int i = 0; i < bh; ++i)
    for (int j = 0; j < bw; ++j)
      e[static_cast<size_t>(i) * bw + j] = (i < bh - 2 * dy && j < bw - 2 * dx)
                                               ? (b.At(j + 2 * dx, i + 2 * dy) - b.At(j, i)) / 2
                                               : static_cast<int8_t>(b.At(j, i));
  const auto light = [&](int x, int y) { return e[static_cast<size_t>(y + R + dy) * bw + x + R + dx]; };
  const auto shade = [&](int x, int y, int f) {
    f = std::max(f, 0);
    for (int c = 0; c < 3; ++c)
      img.At(x0 + x, y0 + y, c) = static_cast<uint8_t>(std::min(255, img.At(x0 + x, y0 + y, c) * f / 256));
  };
  const auto m = [&](int x, int y) { return static_cast<int>(maskImg.At(x0 + x, y0 + y)); };
  if (s2 == 0) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (m(x, y) != 0) shade(x, y, s1 * light(x, y) * m(x, y) / 4096 + 256);
    return;
  }
  for (int y = -R; y < h + R; ++y)
    for (int x = -R; x < w + R; ++x) {
      const int ee = light(x, y);
      if (s1 == 0) {
        shade(x, y, s2 * ee * (255 - m(x, y)) / 4096 + 256);
      } else {
        const int a = s1 * ee / 64, bb = s2 * ee / 64;
        shade(x, y, ((256 - m(x, y)) * bb + m(x, y) * a) / 64 + 256);
      }
    }
}

}  // namespace filters_test
