// SPDX-License-Identifier: GPL-3.0-or-later
// filters: the pixel filter kernels behind the layer effects (blur, glow,
// shadow, emboss), working in place on rectangles of plain pixel buffers.
//
// A buffer is described by a view: its first pixel, its size and its row
// pitch in bytes (negative for rows stored bottom up). Pixel (x, y) is at
// first + y * pitch + x * pixel size. Image32 pixels are four bytes, blue,
// green, red and a fourth byte that is no channel; Image8 pixels are one byte.
// Rectangles include both corners. Channel arithmetic is per byte in
// integers, every division truncates, and every output is computed from the
// input values only, as if the result went through a copy of the rectangle.
//
//   SoftBlur          interior pixels: c/2 + l/8 + r/8 + u/8 + d/8 per channel
//   NeighbourAverage  interior pixels: l/4 + r/4 + u/4 + d/4 per channel
//   BoxBlurH/V        mean of 2r+1 values along rows/columns, the rectangle's
//                     edge values repeated, as (sum * (65536 / (2r+1))) >> 16
//   MaxFilter         largest value within +-rx across, then +-ry down
//   CopyByteRect      a block of bytes from one 8-bit buffer to another
//   ReliefShade       lights an image from the offset gradient of a blurred mask
// The 32-bit kernels write 0 into the fourth byte of every pixel they compute.
//
// Usage: make a view of any buffer and call a kernel, e.g.
//   display::SoftBlur(display::Image32{bytes, w, h, w * 4}, {0, 0, w - 1, h - 1});
//
// Limits, whatever the arguments: a kernel reads and writes only inside its
// views. A rectangle is first cut to its buffer; an empty or reversed one
// changes nothing. A radius of 0 or below changes nothing. Each call costs
// O(pixels of the rectangle) whatever its radius (box blurs keep running
// sums, MaxFilter keeps block maxima, a radius beyond the rectangle acts like
// one as wide as the rectangle); ReliefShade's byte-sized radius bounds its
// own blur passes to 255 over a buffer at most 1022 pixels larger each way.
// No kernel allocates per row: the temporary rows or buffer of a call are
// allocated once per call. Kernels keep no state between calls.
#pragma once

#include <cstddef>
#include <cstdint>

namespace display {

// A 32-bit pixel buffer (blue, green, red, fourth byte).
struct Image32 {
  uint8_t* first = nullptr;  // pixel (0, 0)
  int width = 0, height = 0;
  ptrdiff_t pitch = 0;  // bytes from one row to the next, may be negative
};

// An 8-bit buffer (masks, shadow images).
struct Image8 {
  uint8_t* first = nullptr;
  int width = 0, height = 0;
  ptrdiff_t pitch = 0;
};

// A rectangle with both corners included.
struct FilterRect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};

// ---- Blurs -----------------------------------------------------------------

// Interior pixels (x1 < x < x2, y1 < y < y2) become c/2 + four neighbours/8,
// each term truncated; a uniform 255 becomes 251. The border stays.
void SoftBlur(Image32 image, FilterRect rect);
void SoftBlur(Image8 image, FilterRect rect);

// Interior pixels become the sum of their four neighbours, each /4; the
// centre does not count. The border stays.
void NeighbourAverage(Image32 image, FilterRect rect);
void NeighbourAverage(Image8 image, FilterRect rect);

// Every pixel of the rectangle becomes the box mean of the 2r+1 values
// around it along its row (H) or column (V), values past the rectangle's
// edge taken at the edge. A radius of 32768 or more gives 0 (its reciprocal
// 65536 / (2r+1) is 0).
void BoxBlurH(Image32 image, FilterRect rect, int radius);
void BoxBlurH(Image8 image, FilterRect rect, int radius);
void BoxBlurV(Image32 image, FilterRect rect, int radius);
void BoxBlurV(Image8 image, FilterRect rect, int radius);

// ---- Masks -----------------------------------------------------------------

// Every value becomes the largest within -rx..+rx along its row, then within
// -ry..+ry along its column of that result, the windows cut at the
// rectangle's edges. A negative radius acts as 0 on its own axis.
void MaxFilter(Image8 image, FilterRect rect, int radiusX, int radiusY);

// Copies rows x bytesPerRow bytes from (srcX, srcY) of source to (dstX, dstY)
// of destination; the part that lies outside either buffer is not copied
// (the rest keeps its place). Source and destination must not overlap.
void CopyByteRect(Image8 source, int srcX, int srcY, Image8 destination, int dstX, int dstY, int bytesPerRow, int rows);

// ---- Relief ----------------------------------------------------------------

// The blur ReliefShade runs on its mask.
enum class ReliefBlur : int { Soft = 0, Average = 1, Box = 2 };

// How ReliefShade lights. The byte types are the ones the caller passes (a
// script passes the low 8 bits of its values).
struct Relief {
  int blurKind = 1;    // a ReliefBlur value; any other value blurs nothing
  uint8_t radius = 1;  // blur passes (Soft, Average) or box radius; R = radius + 1
  uint8_t dx = 0;      // light offset across
  uint8_t dy = 0;      // light offset down
  int8_t inner = 0;    // strength inside the mask
  int8_t outer = 0;    // strength outside the mask
};

// An 8-bit mask read with a step between pixels (1 for a plain mask, 4 to
// read one byte of a 32-bit image). width counts pixels.
struct MaskView {
  const uint8_t* first = nullptr;
  int width = 0, height = 0;
  ptrdiff_t pitch = 0;
  int step = 1;
};

// Lights the w x h area at (x, y) of image from the mask (same coordinates
// in both): e is half the difference of the blurred, halved mask between
// the points (+dx, +dy) and (-dx, -dy) around each pixel, and each colour
// byte c becomes min(255, c * f / 256) with f = e weighted by the mask value
// m: inner only (mask not 0): f = s1*e*m/4096 + 256; outer only, over the
// area enlarged by R on each side: f = s2*e*(255-m)/4096 + 256; both, over
// the enlarged area: f = ((256-m)*(s2*e/64) + m*(s1*e/64))/64 + 256; f at
// least 0. Both strengths 0: nothing changes. Mask values outside the mask
// view count as 0; pixels outside the image or the mask view are not shaded.
void ReliefShade(Image32 image, MaskView mask, int x, int y, int w, int h, const Relief& relief);

}  // namespace display
