// SPDX-License-Identifier: GPL-3.0-or-later
// Software surfaces: the 16-bit pictures every screen is drawn with.
//
// A Surface is a shared, reference-counted handle (copying adds a reference,
// an empty handle means "no picture"). Pixels are 16-bit values in the display
// layout (555 or 565, see display/UColors), stored in rows `Pitch()` bytes
// apart. Rectangles here exclude their right and bottom edges. Copies clip
// against both surfaces, so a caller can never write outside a picture.
// Surfaces are never lost with this back end; IsLost always says no.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// left, top inclusive; right, bottom exclusive.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  [[nodiscard]] int Width() const { return right - left; }
  [[nodiscard]] int Height() const { return bottom - top; }
};

// The two 16-bit layouts a display may have.
enum class PixelLayout { k555, k565 };

// Whether a copy honours the source's colour key.
enum class UseKey { No, Yes };

class Surface {
 public:
  Surface() = default;

  // A new surface of width x height (both 1..8192), all pixels 0; empty on bad sizes.
  [[nodiscard]] static Surface Create(int width, int height);

  [[nodiscard]] explicit operator bool() const { return data_ != nullptr; }
  [[nodiscard]] bool operator==(const Surface& other) const { return data_ == other.data_; }
  void Reset() { data_.reset(); }
  // Number of handles sharing this surface (0 for an empty handle).
  [[nodiscard]] long UseCount() const { return data_.use_count(); }

  [[nodiscard]] int Width() const;
  [[nodiscard]] int Height() const;
  [[nodiscard]] int Pitch() const;  // bytes from one row to the next

  // Lock hands out the rows until Unlock; locks nest. Unlock counts as a change.
  [[nodiscard]] uint16_t* Lock();
  void Unlock();
  [[nodiscard]] uint16_t* Row(int y);  // row y of an unlocked-or-locked surface (software)
  [[nodiscard]] const uint16_t* Row(int y) const;

  // Source colour key: pixels lo..hi are skipped by keyed copies. SetColorKey(0, 0) = black.
  void SetColorKey(uint16_t lo, uint16_t hi);
  void ClearColorKey();
  [[nodiscard]] bool HasColorKey() const;

  // Every pixel set to value.
  void Fill(uint16_t value);

  // Copies src[srcRect] to this surface at (x, y); srcRect null = whole source.
  // Parts outside either surface are cut off; returns false when nothing is copied.
  bool BltFast(int x, int y, const Surface& src, const Rect* srcRect, UseKey key);
  // Equal-sized rectangle copy (sizes differing: the smaller extent is used).
  bool Blt(const Rect& dstRect, const Surface& src, const Rect& srcRect, UseKey key);

  // Flip chain: the primary swaps its pixels with its attached back buffer.
  void AttachBackBuffer(const Surface& back);
  [[nodiscard]] Surface BackBuffer() const;
  void Flip();

  [[nodiscard]] bool IsLost() const { return false; }
  bool Restore() { return true; }

  // Counts every change (fill, copy into, unlock, flip); the window uploads when it moves.
  [[nodiscard]] uint64_t ChangeCount() const;
  void MarkChanged();

  // Drawing-context operations, in a 24-bit pen colour with red in the low byte.
  // OutlineRect draws the closed 1-pixel path around (x, y, w, h); Line draws
  // from (x1, y1) towards (x2, y2), leaving out the end point.
  void OutlineRect(int x, int y, int w, int h, uint32_t penRgb, PixelLayout layout);
  void Line(int x1, int y1, int x2, int y2, uint32_t penRgb, PixelLayout layout);

 private:
  struct Data;
  std::shared_ptr<Data> data_;
};

// A surface locked for a scope: its rows in hand until the scope ends, by
// whatever way it ends (the unlock counts as a change).
class SurfaceLock {
 public:
  explicit SurfaceLock(Surface& s) : surface_(s), pixels_(s.Lock()) {}
  ~SurfaceLock() { surface_.Unlock(); }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;
  [[nodiscard]] uint16_t* Pixels() const { return pixels_; }  // null for an empty surface

 private:
  Surface& surface_;
  uint16_t* pixels_;
};

// The pen colour (24-bit, red in the low byte) as the device would store it.
[[nodiscard]] uint16_t PenToPixel(uint32_t penRgb, PixelLayout layout);

// Copies a 16-bit surface into 32-bit 0x00RRGGBB pixels (width*height, rows
// top to bottom), widening each 5/6-bit channel to 8 bits by repeating its high bits.
void SurfaceToBitmap32(const Surface& src, uint32_t* dst, PixelLayout layout);
// Copies 32-bit 0x00RRGGBB pixels onto a surface of the same size, dropping low bits.
void Bitmap32ToSurface(const uint32_t* src, Surface& dst, PixelLayout layout);

}  // namespace platform
