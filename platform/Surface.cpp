// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Surface.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform {

// Shared state behind every handle: copies of a Surface point to the same Data, so a fill, copy or
// flip through one handle is seen through all of them. pixels holds pitchPixels * height values,
// rows back to back.
struct Surface::Data {
  int width = 0;
  int height = 0;
  int pitchPixels = 0;  // row length in pixels, padded to an even count
  std::vector<uint16_t> pixels;
  // When keyed, a keyed BltFast from this surface skips source pixels in keyLo..keyHi; the range
  // wraps through 0xFFFF when keyHi < keyLo.
  bool keyed = false;
  uint16_t keyLo = 0, keyHi = 0;
  // Raised by Lock, lowered by Unlock but never below zero; no other code here reads it.
  int locks = 0;
  // Raised by every call that changes pixels (including Unlock), and returned by ChangeCount.
  uint64_t changes = 0;
  // Held weakly, so the primary does not keep its back buffer alive; once every handle to the back
  // buffer is gone, BackBuffer returns an empty handle and Flip does nothing.
  std::weak_ptr<Data> back;  // the attached back buffer of a primary surface
};

namespace {

// Upper bound on each side in Create; at 8192 x 8192 the pixel buffer is 128 MiB.
constexpr int kMaxSide = 8192;

// Clips a copy of src[sr] to (x, y) against both surfaces; false when nothing remains.
bool ClipCopy(int& x, int& y, Rect& sr, int srcW, int srcH, int dstW, int dstH) {
  // First cut the source rectangle to the source surface's own bounds.
  sr.left = std::max(sr.left, 0);
  sr.top = std::max(sr.top, 0);
  sr.right = std::min(sr.right, srcW);
  sr.bottom = std::min(sr.bottom, srcH);
  // A negative destination coordinate drops the source columns that would land off the left edge:
  // x = -3 with sr.left = 0 gives sr.left = 3 and x = 0.
  if (x < 0) {
    sr.left -= x;
    x = 0;
  }
  if (y < 0) {
    sr.top -= y;
    y = 0;
  }
  // Then keep only as many columns as the destination has room for after x: dstW = 100, x = 90 and
  // sr 0..20 give sr.right = 10.
  sr.right = std::min(sr.right, sr.left + (dstW - x));
  sr.bottom = std::min(sr.bottom, sr.top + (dstH - y));
  // An empty or inverted rectangle, as when x is at or past dstW, means nothing is copied.
  return sr.right > sr.left && sr.bottom > sr.top;
}

}  // namespace

Surface Surface::Create(int width, int height) {
  Surface s;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return s;
  s.data_ = std::make_shared<Data>();
  s.data_->width = width;
  s.data_->height = height;
  // Rounds the row length up to an even pixel count: width 5 gives 6 pixels, so Pitch() is 12
  // bytes.
  s.data_->pitchPixels = (width + 1) & ~1;
  s.data_->pixels.assign(static_cast<size_t>(s.data_->pitchPixels) * height, 0);
  return s;
}

int Surface::Width() const { return data_ ? data_->width : 0; }
int Surface::Height() const { return data_ ? data_->height : 0; }
int Surface::Pitch() const { return data_ ? data_->pitchPixels * 2 : 0; }

// The pointer addresses row 0, with rows Pitch() bytes apart. Flip swaps the pixel vectors, so
// after a Flip a pointer taken earlier addresses the storage the back buffer now owns.
uint16_t* Surface::Lock() {
  if (!data_) return nullptr;
  ++data_->locks;
  return data_->pixels.data();
}

// Counts as a change even when no lock was held.
void Surface::Unlock() {
  if (!data_) return;
  if (data_->locks > 0) --data_->locks;
  ++data_->changes;
}

// Unlike the other accessors, this does not check for an empty handle or for y outside
// 0..Height()-1; the caller must ensure both.
uint16_t* Surface::Row(int y) { return data_->pixels.data() + static_cast<size_t>(y) * data_->pitchPixels; }
const uint16_t* Surface::Row(int y) const { return data_->pixels.data() + static_cast<size_t>(y) * data_->pitchPixels; }

void Surface::SetColorKey(uint16_t lo, uint16_t hi) {
  if (!data_) return;
  data_->keyed = true;
  data_->keyLo = lo;
  data_->keyHi = hi;
}

void Surface::ClearColorKey() {
  if (data_) data_->keyed = false;
}

bool Surface::HasColorKey() const { return data_ && data_->keyed; }

// Also overwrites the padding column of odd-width surfaces.
void Surface::Fill(uint16_t value) {
  if (!data_) return;
  std::fill(data_->pixels.begin(), data_->pixels.end(), value);
  ++data_->changes;
}

bool Surface::BltFast(int x, int y, const Surface& src, const Rect* srcRect, UseKey key) {
  if (!data_ || !src.data_) return false;
  Rect sr = srcRect ? *srcRect : Rect{0, 0, src.Width(), src.Height()};
  if (!ClipCopy(x, y, sr, src.Width(), src.Height(), Width(), Height())) return false;
  const Data& s = *src.data_;
  const int w = sr.Width();
  // The key applies only when the caller asks for it and the source has one set.
  const bool keyed = key == UseKey::Yes && s.keyed;
  const uint16_t lo = s.keyLo, hi = s.keyHi;
  // A surface copied onto itself with overlapping rows must read before it writes.
  std::vector<uint16_t> copy;
  const uint16_t* base = s.pixels.data();
  // Equal Data means source and destination are the same surface: the rows are then read from a
  // snapshot of the whole buffer taken before any row is written.
  if (data_ == src.data_) {
    copy = s.pixels;
    base = copy.data();
  }
  for (int row = 0; row < sr.Height(); ++row) {
    const uint16_t* from = base + static_cast<size_t>(sr.top + row) * s.pitchPixels + sr.left;
    uint16_t* to = Row(y + row) + x;
    if (!keyed) {
      std::memcpy(to, from, static_cast<size_t>(w) * 2);
      continue;
    }
    for (int i = 0; i < w; ++i) {
      uint16_t p = from[i];
      // Unsigned wraparound makes one compare do the range test: with lo = 0x10 and hi = 0x1F, p =
      // 0x15 gives 5 <= 15 and is skipped, while p = 0x05 gives 0xFFF5 and is written.
      if (static_cast<uint16_t>(p - lo) > static_cast<uint16_t>(hi - lo)) to[i] = p;
    }
  }
  ++data_->changes;
  return true;
}

// Does no scaling. The source is cut to the smaller width and height of the two rectangles, and
// the destination rectangle's right and bottom only limit that size: a destination 10 wide with a
// source 20 wide copies 10 columns.
bool Surface::Blt(const Rect& dstRect, const Surface& src, const Rect& srcRect, UseKey key) {
  Rect sr = srcRect;
  sr.right = sr.left + std::min(srcRect.Width(), dstRect.Width());
  sr.bottom = sr.top + std::min(srcRect.Height(), dstRect.Height());
  return BltFast(dstRect.left, dstRect.top, src, &sr, key);
}

void Surface::AttachBackBuffer(const Surface& back) {
  if (data_) data_->back = back.data_;
}

Surface Surface::BackBuffer() const {
  Surface s;
  if (data_) s.data_ = data_->back.lock();
  return s;
}

// Swaps only the pixel buffers. Sizes, keys and lock counts stay with each surface, and the swap
// is refused when the buffers hold different pixel counts.
void Surface::Flip() {
  if (!data_) return;
  std::shared_ptr<Data> back = data_->back.lock();
  if (!back || back->pixels.size() != data_->pixels.size()) return;
  std::swap(data_->pixels, back->pixels);
  ++data_->changes;
  ++back->changes;
}

uint64_t Surface::ChangeCount() const { return data_ ? data_->changes : 0; }
void Surface::MarkChanged() {
  if (data_) ++data_->changes;
}

// Keeps the high bits of each channel: pen 0x0000FF (pure red) gives 0xF800 in 565 and 0x7C00 in
// 555.
uint16_t PenToPixel(uint32_t penRgb, PixelLayout layout) {
  uint32_t r = penRgb & 0xFF, g = (penRgb >> 8) & 0xFF, b = (penRgb >> 16) & 0xFF;
  if (layout == PixelLayout::k565) return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
  return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

// Each Line leaves out its end point, which is where the next Line starts, so the four sides close
// without drawing a corner twice: x = 0 and w = 4 put the right edge at column 3.
void Surface::OutlineRect(int x, int y, int w, int h, uint32_t penRgb, PixelLayout layout) {
  const int r = x + w - 1, b = y + h - 1;
  Line(x, y, r, y, penRgb, layout);
  Line(r, y, r, b, penRgb, layout);
  Line(r, b, x, b, penRgb, layout);
  Line(x, b, x, y, penRgb, layout);
}

void Surface::Line(int x1, int y1, int x2, int y2, uint32_t penRgb, PixelLayout layout) {
  if (!data_) return;
  const uint16_t pixel = PenToPixel(penRgb, layout);
  // Bresenham from the start point, stopping before the end point, as a pen's LineTo does.
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  while (!(x == x2 && y == y2)) {
    // Points off the surface are skipped one at a time, so a line that crosses an edge still draws
    // its visible part.
    if (x >= 0 && y >= 0 && x < data_->width && y < data_->height) Row(y)[x] = pixel;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  // Counted as a change even when the start equals the end and nothing was drawn.
  ++data_->changes;
}

namespace {

// Repeats the top bits into the low bits so that full scale stays full scale: 31 becomes 255 and
// 16 becomes 132; Widen6 takes 63 to 255.
inline uint32_t Widen5(uint32_t c) { return (c << 3) | (c >> 2); }
inline uint32_t Widen6(uint32_t c) { return (c << 2) | (c >> 4); }

}  // namespace

namespace {

// One row per layout, the branch hoisted out of the pixel loop.
template <PixelLayout L>
void WidenRows(const Surface& src, uint32_t* dst) {
  // The destination is packed at exactly w pixels per row, while source rows are pitch apart, so
  // odd widths drop the padding column.
  const int w = src.Width(), h = src.Height();
  for (int y = 0; y < h; ++y) {
    const uint16_t* row = src.Row(y);
    uint32_t* out = dst + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) {
      const uint32_t p = row[x];
      uint32_t r, g, b;
      if constexpr (L == PixelLayout::k565) {
        r = Widen5(p >> 11), g = Widen6((p >> 5) & 63), b = Widen5(p & 31);
      } else {
        r = Widen5((p >> 10) & 31), g = Widen5((p >> 5) & 31), b = Widen5(p & 31);
      }
      out[x] = (r << 16) | (g << 8) | b;
    }
  }
}

// Truncates each channel, which undoes the widening exactly. It writes through Row without
// counting a change, so its caller must call MarkChanged.
template <PixelLayout L>
void ReduceRows(const uint32_t* src, Surface& dst) {
  const int w = dst.Width(), h = dst.Height();
  for (int y = 0; y < h; ++y) {
    const uint32_t* in = src + static_cast<size_t>(y) * w;
    uint16_t* row = dst.Row(y);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = in[x];
      const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      if constexpr (L == PixelLayout::k565) {
        row[x] = static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
      } else {
        row[x] = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
      }
    }
  }
}

}  // namespace

// An empty source leaves dst untouched. Otherwise dst must hold Width() * Height() values.
void SurfaceToBitmap32(const Surface& src, uint32_t* dst, PixelLayout layout) {
  if (!src) return;
  if (layout == PixelLayout::k565) {
    WidenRows<PixelLayout::k565>(src, dst);
  } else {
    WidenRows<PixelLayout::k555>(src, dst);
  }
}

void Bitmap32ToSurface(const uint32_t* src, Surface& dst, PixelLayout layout) {
  if (!dst) return;
  if (layout == PixelLayout::k565) {
    ReduceRows<PixelLayout::k565>(src, dst);
  } else {
    ReduceRows<PixelLayout::k555>(src, dst);
  }
  dst.MarkChanged();
}

}  // namespace platform
