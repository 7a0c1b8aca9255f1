// SPDX-License-Identifier: GPL-3.0-or-later
// Image decoding and the 32-bit working bitmap.
//
// DecodeImage turns the bytes of a JPEG or BMP picture into a new 16-bit
// surface. JPEG goes through libjpeg (full scale, fast integer IDCT); BMP
// through our own reader (BmpReader). Both apply the near-black rule on
// 24-bit data: a pixel whose three channels are all 12 or less becomes pure
// black, the colour key, so pictures drawn with the key are transparent there.
//
// A WorkingBitmap is the 32-bit image (0x00RRGGBB, rows top to bottom) that
// layer scripts and the filter kernels compute on. The surface cache, which
// turns cached pictures into working bitmaps, lives with its callers in
// layers/PictureCache.
//
// Limits: a decoded picture or working bitmap is at most kMaxPictureSide on
// each side; a damaged or oversized image throws ImageError, whose ReadError
// names the byte where the decoder stopped (the picture loader adds the
// file's name, logs it and ends with its fatal message). libjpeg never gets to exit(); a
// JPEG of more than kMaxJpegScans scans, or whose decoder would need more
// than kMaxJpegMemory, is refused as damaged.
//
// One memory budget, kPictureMemoryBudget, covers everything picture requests
// keep alive: cached surfaces (2 bytes a pixel), working bitmaps (4) and the
// layer scripts' alpha masks (1). A working bitmap or mask that would pass it
// throws PictureBudgetError (an ImageError); the cache, the masks and the
// pictures being built enter it through TakePictureMemory.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ReadResult.h"
#include "platform/Surface.h"

namespace display {

using platform::Surface;

// Largest width or height of any decoded picture or working bitmap.
inline constexpr int kMaxPictureSide = 4096;
// Most bytes of cached pictures, working bitmaps and alpha masks together.
inline constexpr size_t kPictureMemoryBudget = size_t{256} << 20;
// Most scans of one JPEG (real progressive pictures have about ten).
inline constexpr int kMaxJpegScans = 100;
// Most memory libjpeg may take for one picture (a 4096 x 4096 progressive
// picture needs about 100 MB of coefficients).
inline constexpr long kMaxJpegMemory = 160L << 20;

// A damaged, truncated, unsupported or oversized image, or a picture that
// does not fit the memory budget.
struct ImageError : core::ReadFailure {
  using core::ReadFailure::ReadFailure;
  // Without a place: the reason alone (a size or the budget).
  explicit ImageError(std::string reason) : core::ReadFailure(core::ReadError::InFile("", std::move(reason))) {}
};

// A picture that does not fit the picture memory budget (or the room a
// screen has left for its pictures): the picture loader lets a screen's
// request refuse it and go on, where any other damage ends the program.
struct PictureBudgetError : ImageError {
  explicit PictureBudgetError(std::string reason) : ImageError(std::move(reason)) {}
};

// What the bytes of an image are.
enum class ImageKind { Jpeg, Bmp };

// A new system-memory surface of the image's size; throws ImageError on bad data.
[[nodiscard]] Surface DecodeImage(std::span<const uint8_t> bytes, ImageKind kind);

// Converts one row of 24-bit pixels (bytes blue, green, red) with the
// near-black rule through the gamma table into display pixels.
void Convert24Row(const uint8_t* bgr, uint16_t* out, int width);

// ---- Working bitmap -------------------------------------------------------

// An owned 32-bit image, one pixel 0x00RRGGBB, rows top to bottom, no padding.
class WorkingBitmap {
 public:
  // A white bitmap of width x height (each 0 .. kMaxPictureSide, and within
  // kPictureMemoryBudget; else ImageError).
  WorkingBitmap(int width, int height);
  ~WorkingBitmap();
  WorkingBitmap(const WorkingBitmap&) = delete;
  WorkingBitmap& operator=(const WorkingBitmap&) = delete;

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * width_; }
  [[nodiscard]] const uint32_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * width_; }
  [[nodiscard]] uint32_t* Pixels() { return pixels_.data(); }
  [[nodiscard]] const uint32_t* Pixels() const { return pixels_.data(); }

  // New size; existing pixels stay at the top left, new area is white.
  void Resize(int width, int height);

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

// The owner's reference; empty means no bitmap.
using WorkingBitmapRef = std::unique_ptr<WorkingBitmap>;

// White, as every new or enlarged area of a working bitmap.
inline constexpr uint32_t kWhite = 0x00FFFFFF;

// Frees the bitmap and empties the reference; an empty one is left alone.
void ReleaseWorkingBitmap(WorkingBitmapRef& ref);

// Pixels of all working bitmaps alive now.
[[nodiscard]] size_t WorkingPixelsInUse();

// Bytes counted against kPictureMemoryBudget now.
[[nodiscard]] size_t PictureMemoryInUse();
// Other picture memory (cached pictures, alpha masks) entering the budget; throws
// ImageError, and logs which limit, when it would pass the budget.
void TakePictureMemory(size_t bytes, std::string_view what);
// Gives back what TakePictureMemory took.
void GivePictureMemory(size_t bytes);

}  // namespace display
