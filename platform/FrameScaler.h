// SPDX-License-Identifier: GPL-3.0-or-later
// The game's 16-bit picture fitted into a window of any size.
//
// The picture keeps its aspect and is centred between black bars. Scaling is
// crisp at every size: the picture is first enlarged by the largest whole
// factor with plain pixel repetition, and that is then smoothed (bilinear) to
// the final size. At whole factors this is exact repetition (no blur); at
// other sizes every source pixel gets the same width, give or take the
// one-pixel blend at its edges (no uneven columns of plain nearest-neighbour).
// The two steps are folded into one table lookup per row and column, so a
// changed rectangle of the picture is redrawn without touching the rest.
//
// No SDL here: the window code hands in 32-bit 0x00RRGGBB pixel rows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Surface.h"

namespace platform {

// Where the picture lands in a window: its rectangle inside the window.
[[nodiscard]] Rect FitPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);

// The factor of a new window's size: the largest whole multiple of the
// picture that takes at most 90 % of the desktop's width and height, at least 1.
[[nodiscard]] int WindowFactor(int pictureWidth, int pictureHeight, int desktopWidth, int desktopHeight);

// One 565 pixel widened to 0x00RRGGBB (each channel's high bits repeated into the low ones).
[[nodiscard]] constexpr uint32_t Pixel565To32(uint16_t p) {
  const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

class FrameScaler {
 public:
  // Source picture size and the size it is drawn at (both at least 1 x 1).
  void Configure(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
  [[nodiscard]] int TargetWidth() const { return static_cast<int>(cols_.size()); }
  [[nodiscard]] int TargetHeight() const { return static_cast<int>(rows_.size()); }
  // The whole-number factor of the first step.
  [[nodiscard]] int WholeFactor() const { return factor_; }

  // The target pixels that read any pixel of source rectangle `changed` (clipped to the source).
  [[nodiscard]] Rect TargetOf(const Rect& changed) const;

  // Draws target rectangle `area` (clipped to the target) from the 565 source
  // into 0x00RRGGBB rows; dst points at target pixel (0, 0).
  void Draw(const uint16_t* source, int sourcePitchBytes, const Rect& area, uint32_t* dst, int dstPitchBytes) const;

 private:
  // One target column (or row): the two source columns it blends and the
  // second one's weight in 1/256ths (0 = the first alone).
  struct Tap {
    int32_t a = 0, b = 0;
    uint32_t weight = 0;
  };
  static void BuildTaps(int source, int target, int factor, std::vector<Tap>& taps, std::vector<int32_t>& first,
                        std::vector<int32_t>& last);

  // Source row `row` scaled across into out[left .. right).
  void ScaleRow(const uint16_t* row, int left, int right, uint32_t* out) const;

  int factor_ = 1;
  std::vector<Tap> cols_, rows_;
  // For every source column/row, the first and last target column/row that reads it.
  std::vector<int32_t> colFirst_, colLast_, rowFirst_, rowLast_;
  // Scratch rows of Draw: one source row widened, two source rows scaled across.
  mutable std::vector<uint32_t> wide_;
  mutable std::vector<uint32_t> scaled_[2];
};

// The rectangles in which two pictures of the same size differ, found in
// blocks of 32 x 8 pixels and merged into few rectangles (rows first, then
// runs of rows with the same span). Empty when they are equal.
void ChangedRects(const uint16_t* before, int beforePitchBytes, const uint16_t* after, int afterPitchBytes, int width,
                  int height, std::vector<Rect>& out);

}  // namespace platform
