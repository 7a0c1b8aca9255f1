// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FrameScaler.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// a * (256 - w) + b * w, per channel, for 0x00RRGGBB values; w in 0 .. 256.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
  // Each channel term is at most 255 * 256, so red and blue share one multiply without carrying
  // into each other's bits. The masks after the shift drop the fraction bits that spill below each
  // channel. Example: a = 0, b = 0xFFFFFF, w = 128 gives 0x7F7F7F.
  const uint32_t v = 256 - w;
  const uint32_t rb = ((a & 0xFF00FF) * v + (b & 0xFF00FF) * w) >> 8;
  const uint32_t g = ((a & 0x00FF00) * v + (b & 0x00FF00) * w) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// Pitch is in bytes, so the offset is taken on a byte pointer, and the ptrdiff_t product keeps
// large pictures from overflowing int.
inline const uint16_t* SourceRow(const uint16_t* source, int pitchBytes, int y) {
  return reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(source) +
                                           static_cast<ptrdiff_t>(y) * pitchBytes);
}

}  // namespace

// Example: an 800 x 600 picture in a 1920 x 1080 window gives w = min(1920, 1440) = 1440 and h =
// min(1080, 1440) = 1080, so it lands at x = 240, y = 0, with 240-pixel bars left and right.
Rect FitPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight) {
  // Any size of zero or less yields an empty rectangle.
  if (pictureWidth <= 0 || pictureHeight <= 0 || windowWidth <= 0 || windowHeight <= 0) return {};
  // The larger picture that fits, bound by the window's width or its height.
  int w = static_cast<int>(
      std::min<int64_t>(windowWidth, static_cast<int64_t>(windowHeight) * pictureWidth / pictureHeight));
  int h = static_cast<int>(
      std::min<int64_t>(windowHeight, static_cast<int64_t>(windowWidth) * pictureHeight / pictureWidth));
  // A window far thinner than the picture can round a side down to 0 (800 x 600 in a 1 x 1000
  // window gives h = 600 / 800 = 0), so each side keeps at least one pixel.
  w = std::max(w, 1);
  h = std::max(h, 1);
  // Halving the spare space centres the picture, and an odd spare pixel goes to the right or
  // bottom bar.
  const int x = (windowWidth - w) / 2, y = (windowHeight - h) / 2;
  return {x, y, x + w, y + h};
}

int WindowFactor(int pictureWidth, int pictureHeight, int desktopWidth, int desktopHeight) {
  if (pictureWidth <= 0 || pictureHeight <= 0) return 1;
  // Working in integer ninths and tenths takes the 90 % bound without floating point. Example: 800
  // x 600 on 1920 x 1080 gives 17280 / 8000 = 2 by width and 9720 / 6000 = 1 by height, so the
  // factor is 1.
  const int64_t byWidth = 9 * static_cast<int64_t>(desktopWidth) / (10 * static_cast<int64_t>(pictureWidth));
  const int64_t byHeight = 9 * static_cast<int64_t>(desktopHeight) / (10 * static_cast<int64_t>(pictureHeight));
  // A desktop too small for even one copy, or a zero or negative desktop size, still yields 1, and
  // 64 caps the factor.
  return static_cast<int>(std::clamp<int64_t>(std::min(byWidth, byHeight), 1, 64));
}

// Example: source 2, target 5, factor 2 (inter 4, den 10) gives taps 0, 0, an even blend (weight
// 128) of 0 and 1, then 1, 1. The blend appears only where two repeated blocks meet.
void FrameScaler::BuildTaps(int source, int target, int factor, std::vector<Tap>& taps, std::vector<int32_t>& first,
                            std::vector<int32_t>& last) {
  taps.assign(static_cast<size_t>(target), Tap{});
  // Starting first at target and last at -1 leaves first > last for a source pixel that no tap
  // reads, which the min and max in TargetOf then ignore.
  first.assign(static_cast<size_t>(source), target);
  last.assign(static_cast<size_t>(source), -1);
  // The centre of target pixel t sits at ((2t + 1) * I - T) / 2T in the
  // intermediate picture of I = factor * source pixels.
  const int64_t inter = static_cast<int64_t>(factor) * source, den = 2 * static_cast<int64_t>(target);
  for (int t = 0; t < target; ++t) {
    const int64_t num = (2 * static_cast<int64_t>(t) + 1) * inter - target;
    int64_t i0 = 0, weight = 0;
    // A centre before the first intermediate pixel's centre (num <= 0) clamps to pixel 0,
    // unblended.
    if (num > 0) {
      i0 = num / den;
      // The remainder over den is the fraction of the way to the next intermediate pixel, kept in
      // 1/256ths to match Blend.
      weight = (num % den) * 256 / den;
    }
    // A centre past the last intermediate pixel clamps to it, unblended, which also keeps i0 + 1
    // inside the picture.
    if (i0 >= inter - 1) {
      i0 = inter - 1;
      weight = 0;
    }
    Tap& tap = taps[static_cast<size_t>(t)];
    tap.a = static_cast<int32_t>(i0 / factor);
    tap.b = static_cast<int32_t>((i0 + 1 < inter ? i0 + 1 : i0) / factor);
    // Two neighbouring intermediate pixels from one repeated source pixel are equal, so no blend
    // is needed. This is what keeps whole factors free of blur.
    tap.weight = tap.a == tap.b ? 0 : static_cast<uint32_t>(weight);
    // Equal a and b for unblended taps lets Draw compare rows by a alone and keeps b from widening
    // the ScaleRow span or the first/last tables.
    if (tap.weight == 0) tap.b = tap.a;
    // Both sources are recorded, since a blended target pixel changes when either of them does.
    for (int32_t s : {tap.a, tap.b}) {
      first[static_cast<size_t>(s)] = std::min<int32_t>(first[static_cast<size_t>(s)], t);
      last[static_cast<size_t>(s)] = std::max<int32_t>(last[static_cast<size_t>(s)], t);
    }
  }
}

void FrameScaler::Configure(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  sourceWidth = std::max(sourceWidth, 1);
  sourceHeight = std::max(sourceHeight, 1);
  targetWidth = std::max(targetWidth, 1);
  targetHeight = std::max(targetHeight, 1);
  // One factor for both axes keeps the intermediate pixels square. A target smaller than the
  // source gives 0, which is raised to 1, so the second step then shrinks.
  factor_ = std::max(1, std::min(targetWidth / sourceWidth, targetHeight / sourceHeight));
  BuildTaps(sourceWidth, targetWidth, factor_, cols_, colFirst_, colLast_);
  BuildTaps(sourceHeight, targetHeight, factor_, rows_, rowFirst_, rowLast_);
}

Rect FrameScaler::TargetOf(const Rect& changed) const {
  // The first/last tables hold one entry per source pixel, so their sizes are the source width and
  // height.
  const int sw = static_cast<int>(colFirst_.size()), sh = static_cast<int>(rowFirst_.size());
  const int left = std::max(changed.left, 0), right = std::min(changed.right, sw);
  const int top = std::max(changed.top, 0), bottom = std::min(changed.bottom, sh);
  if (left >= right || top >= bottom) return {};
  // A source pixel that no target pixel reads (a shrunk picture) widens to its neighbours' targets.
  int x0 = TargetWidth(), x1 = -1, y0 = TargetHeight(), y1 = -1;
  // Columns and rows are independent, so the result is the bounding box of the first and last
  // target column and row that read any clipped source pixel.
  for (int s = left; s < right; ++s) {
    x0 = std::min(x0, colFirst_[static_cast<size_t>(s)]);
    x1 = std::max(x1, colLast_[static_cast<size_t>(s)]);
  }
  for (int s = top; s < bottom; ++s) {
    y0 = std::min(y0, rowFirst_[static_cast<size_t>(s)]);
    y1 = std::max(y1, rowLast_[static_cast<size_t>(s)]);
  }
  // The result is empty when no source pixel in the rectangle is read by any target pixel.
  if (x1 < x0 || y1 < y0) return {};
  // The last indices are inclusive, so one is added to make a half-open rectangle.
  return {x0, y0, x1 + 1, y1 + 1};
}

void FrameScaler::ScaleRow(const uint16_t* row, int left, int right, uint32_t* out) const {
  // Each source pixel is widened once, then every target pixel blends two of them.
  const int first = cols_[static_cast<size_t>(left)].a, last = cols_[static_cast<size_t>(right - 1)].b;
  uint32_t* wide = wide_.data();
  // wide holds source columns at their own indices, so it needs the source width, which Draw gives
  // it.
  for (int s = first; s <= last; ++s) wide[s] = Pixel565To32(row[s]);
  const Tap* cols = cols_.data();
  for (int x = left; x < right; ++x) {
    const Tap& c = cols[x];
    out[x] = c.weight == 0 ? wide[c.a] : Blend(wide[c.a], wide[c.b], c.weight);
  }
}

void FrameScaler::Draw(const uint16_t* source, int sourcePitchBytes, const Rect& area, uint32_t* dst,
                       int dstPitchBytes) const {
  const int left = std::max(area.left, 0), right = std::min(area.right, TargetWidth());
  const int top = std::max(area.top, 0), bottom = std::min(area.bottom, TargetHeight());
  // An area wholly outside the target draws nothing and leaves dst untouched.
  if (left >= right || top >= bottom) return;
  auto rowOut = [&](int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + static_cast<ptrdiff_t>(y) * dstPitchBytes);
  };
  // Two source rows scaled across, kept while the target rows below still blend them.
  wide_.resize(colFirst_.size());
  // Scaled rows are indexed by target x, so they need the target width, though only left .. right
  // is filled.
  scaled_[0].resize(cols_.size());
  scaled_[1].resize(cols_.size());
  // The cache lives only for this call, because its rows hold only this call's columns. It
  // therefore starts empty each time.
  int scaledRow[2] = {-1, -1};
  auto scaledFor = [&](int s) -> const uint32_t* {
    for (int k = 0; k < 2; ++k)
      if (scaledRow[k] == s) return scaled_[k].data();
    // Replace the one not holding the other row this target row needs.
    const int k = scaledRow[0] < scaledRow[1] ? 0 : 1;
    ScaleRow(SourceRow(source, sourcePitchBytes, s), left, right, scaled_[k].data());
    scaledRow[k] = s;
    return scaled_[k].data();
  };
  const Tap* previous = nullptr;
  for (int y = top; y < bottom; ++y) {
    const Tap& ry = rows_[static_cast<size_t>(y)];
    uint32_t* out = rowOut(y);
    // Rows repeated by the whole-number step are copies of the row above.
    if (previous && ry.weight == 0 && previous->weight == 0 && previous->a == ry.a) {
      std::memcpy(out + left, rowOut(y - 1) + left, static_cast<size_t>(right - left) * 4);
      continue;
    }
    previous = &ry;
    const uint32_t* a = scaledFor(ry.a);
    if (ry.weight == 0) {
      // An unblended row is the scaled source row itself.
      std::memcpy(out + left, a + left, static_cast<size_t>(right - left) * 4);
      continue;
    }
    const uint32_t* b = scaledFor(ry.b);
    a = scaledFor(ry.a);  // still kept: rows a and b are the two held
    // Blending two rows that were already blended across gives the bilinear second step.
    for (int x = left; x < right; ++x) out[x] = Blend(a[x], b[x], ry.weight);
  }
}

void ChangedRects(const uint16_t* before, int beforePitchBytes, const uint16_t* after, int afterPitchBytes, int width,
                  int height, std::vector<Rect>& out) {
  out.clear();
  constexpr int kBlockW = 32, kBlockH = 8;
  // Rounding up adds a last, narrower block when the width is not a multiple of 32. For example,
  // width 100 gives 4 blocks, the last one 4 pixels wide.
  const int blocks = (width + kBlockW - 1) / kBlockW;
  std::vector<uint8_t> dirty(static_cast<size_t>(blocks));
  // Rectangles still growing downwards: their index in out, one per span of the band above.
  std::vector<size_t> open, stillOpen;
  for (int top = 0; top < height; top += kBlockH) {
    const int bottom = std::min(top + kBlockH, height);
    // Each band of 8 rows gets its own block flags.
    std::fill(dirty.begin(), dirty.end(), 0);
    for (int y = top; y < bottom; ++y) {
      const uint16_t* p = SourceRow(before, beforePitchBytes, y);
      const uint16_t* q = SourceRow(after, afterPitchBytes, y);
      if (std::memcmp(p, q, static_cast<size_t>(width) * 2) == 0) continue;  // most rows are unchanged
      for (int k = 0; k < blocks; ++k) {
        // A block already found dirty in this band needs no more compares.
        if (dirty[static_cast<size_t>(k)]) continue;
        const int x = k * kBlockW, n = std::min(kBlockW, width - x);
        if (std::memcmp(p + x, q + x, static_cast<size_t>(n) * 2) != 0) dirty[static_cast<size_t>(k)] = 1;
      }
    }
    stillOpen.clear();
    for (int k = 0; k < blocks;) {
      if (!dirty[static_cast<size_t>(k)]) {
        ++k;
        continue;
      }
      // Consecutive dirty blocks form one span, cut at the picture's right edge.
      int end = k;
      while (end < blocks && dirty[static_cast<size_t>(end)]) ++end;
      const int x0 = k * kBlockW, x1 = std::min(end * kBlockW, width);
      // The same span in the band just above grows down instead of starting a new rectangle.
      auto same = std::find_if(open.begin(), open.end(), [&](size_t i) {
        // A rectangle continues only if its bottom is this band's top and its span matches
        // exactly. Any other shape starts a new rectangle. Spans in one band are disjoint, so two
        // of them cannot claim the same rectangle.
        return out[i].left == x0 && out[i].right == x1 && out[i].bottom == top;
      });
      if (same != open.end()) {
        out[*same].bottom = bottom;
        stillOpen.push_back(*same);
      } else {
        out.push_back({x0, top, x1, bottom});
        stillOpen.push_back(out.size() - 1);
      }
      k = end;
    }
    // Rectangles not continued in this band are closed for good, so a band without changes empties
    // open.
    open.swap(stillOpen);
  }
}

}  // namespace platform
