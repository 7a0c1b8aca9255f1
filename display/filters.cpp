// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/filters.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace display {
namespace {

static_assert(std::endian::native == std::endian::little,
              "the word forms take the fourth byte of a pixel as the word's top byte");

// The rectangle cut to a width x height buffer; false when nothing is left.
bool Cut(FilterRect& r, const uint8_t* first, int width, int height) {
  r.x1 = std::max(r.x1, 0);
  r.y1 = std::max(r.y1, 0);
  r.x2 = std::min(r.x2, width - 1);
  r.y2 = std::min(r.y2, height - 1);
  return first != nullptr && r.x1 <= r.x2 && r.y1 <= r.y2;
}

template <class View>
uint8_t* RowAt(const View& v, int y) {
  return v.first + static_cast<ptrdiff_t>(y) * v.pitch;
}

// The largest radius whose reciprocal 65536 / (2r + 1) is not 0.
constexpr int kLargestBoxRadius = 32767;

// ---- SoftBlur and NeighbourAverage ----------------------------------------

// One output row of interior pixels from copies of the rows above, at and
// below it. The 32-bit form divides the three channels of a pixel at once by
// shifting the whole word and masking off what crossed a byte boundary; the
// fourth byte is masked away, so it comes out 0.
void SoftRow32(uint32_t* __restrict out, const uint32_t* __restrict up, const uint32_t* __restrict mid,
               const uint32_t* __restrict down, int n) {
  for (int i = 1; i <= n; ++i)
    out[i] = ((mid[i] >> 1) & 0x7F7F7Fu) + ((mid[i - 1] >> 3) & 0x1F1F1Fu) + ((mid[i + 1] >> 3) & 0x1F1F1Fu) +
             ((up[i] >> 3) & 0x1F1F1Fu) + ((down[i] >> 3) & 0x1F1F1Fu);
}

void AverageRow32(uint32_t* __restrict out, const uint32_t* __restrict up, const uint32_t* __restrict mid,
                  const uint32_t* __restrict down, int n) {
  for (int i = 1; i <= n; ++i)
    out[i] = ((mid[i - 1] >> 2) & 0x3F3F3Fu) + ((mid[i + 1] >> 2) & 0x3F3F3Fu) + ((up[i] >> 2) & 0x3F3F3Fu) +
             ((down[i] >> 2) & 0x3F3F3Fu);
}

void SoftRow8(uint8_t* __restrict out, const uint8_t* __restrict up, const uint8_t* __restrict mid,
              const uint8_t* __restrict down, int n) {
  for (int i = 1; i <= n; ++i)
    out[i] =
        static_cast<uint8_t>((mid[i] >> 1) + (mid[i - 1] >> 3) + (mid[i + 1] >> 3) + (up[i] >> 3) + (down[i] >> 3));
}

void AverageRow8(uint8_t* __restrict out, const uint8_t* __restrict up, const uint8_t* __restrict mid,
                 const uint8_t* __restrict down, int n) {
  for (int i = 1; i <= n; ++i)
    out[i] = static_cast<uint8_t>((mid[i - 1] >> 2) + (mid[i + 1] >> 2) + (up[i] >> 2) + (down[i] >> 2));
}

// Runs a five-point kernel over the interior of the rectangle. Three rotating
// copies of the original rows (above, at, below) and one output row: the
// image row is overwritten only after the row below it has been copied.
template <class Elem, class View, class RowFn>
void FivePoint(const View& image, FilterRect r, RowFn row) {
  if (!Cut(r, image.first, image.width, image.height)) return;
  const int w = r.x2 - r.x1 + 1;
  if (w < 3 || r.y2 - r.y1 < 2) return;
  const size_t bytes = static_cast<size_t>(w) * sizeof(Elem);
  std::vector<Elem> rows(static_cast<size_t>(w) * 4);
  Elem* up = rows.data();
  Elem* mid = up + w;
  Elem* down = mid + w;
  Elem* out = down + w;
  const auto at = [&](int y) { return RowAt(image, y) + static_cast<ptrdiff_t>(r.x1) * sizeof(Elem); };
  std::memcpy(up, at(r.y1), bytes);
  std::memcpy(mid, at(r.y1 + 1), bytes);
  for (int y = r.y1 + 1; y < r.y2; ++y) {
    std::memcpy(down, at(y + 1), bytes);
    row(out, up, mid, down, w - 2);
    std::memcpy(at(y) + sizeof(Elem), out + 1, bytes - 2 * sizeof(Elem));
    Elem* spare = up;
    up = mid;
    mid = down;
    down = spare;
  }
}

// ---- Box blurs ------------------------------------------------------------

// Sums of one channel over the clamped window -r..r of n values that lie
// `stride` bytes apart: the first value counts r + 1 times, the last one as
// often as the window reaches past it.
uint32_t FirstWindowSum(const uint8_t* v, ptrdiff_t stride, int n, int r) {
  const int inside = std::min(r, n - 1);
  uint32_t sum = static_cast<uint32_t>(r + 1) * v[0];
  for (int j = 1; j <= inside; ++j) sum += v[j * stride];
  sum += static_cast<uint32_t>(r - inside) * v[static_cast<ptrdiff_t>(n - 1) * stride];
  return sum;
}

// (sum * k) >> 16, the box mean of a window sum. The SIMD forms compute it
// in single precision, exactly: sum <= (2r + 1) * 255 and k <= 65536 / (2r + 1),
// so sum and sum * k stay below 2^24, k / 65536 is a power-of-two scaling,
// and an exact product truncated is the integer result.
inline uint8_t Mean(uint32_t sum, uint32_t k) { return static_cast<uint8_t>((sum * k) >> 16); }

#if defined(__SSE2__)
inline __m128i Means(__m128i sums, __m128 kf) { return _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(sums), kf)); }

// The four bytes of a pixel as four 32-bit lanes.
inline __m128i Widen(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  const __m128i zero = _mm_setzero_si128();
  return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(v)), zero), zero);
}
#endif

// One row of the horizontal box blur: `in` is a packed copy of the row's
// pixels (kStride bytes each, kChannels of them blurred), `out` the image
// row. The 32-bit row keeps the sums of a pixel's bytes in one register.
template <int kStride, int kChannels>
void BoxRow(const uint8_t* __restrict in, uint8_t* __restrict out, int w, int r, uint32_t k) {
#if defined(__SSE2__)
  if constexpr (kStride == 4) {
    const __m128 kf = _mm_set1_ps(static_cast<float>(k) / 65536.0f);
    const __m128i zero = _mm_setzero_si128(), keep = _mm_set1_epi32(0x00FFFFFF);
    __m128i sum =
        _mm_setr_epi32(static_cast<int>(FirstWindowSum(in, 4, w, r)), static_cast<int>(FirstWindowSum(in + 1, 4, w, r)),
                       static_cast<int>(FirstWindowSum(in + 2, 4, w, r)), 0);
    // Near the edges the window is clamped; in the middle both of its ends
    // move freely, four pixels a step.
    const auto edge = [&](int x) {
      __m128i q = Means(sum, kf);
      q = _mm_and_si128(_mm_packus_epi16(_mm_packs_epi32(q, q), q), keep);
      const uint32_t pixel = static_cast<uint32_t>(_mm_cvtsi128_si32(q));
      std::memcpy(out + x * 4, &pixel, 4);
      sum = _mm_add_epi32(
          sum, _mm_sub_epi32(Widen(in + std::min(x + r + 1, w - 1) * 4), Widen(in + std::max(x - r, 0) * 4)));
    };
    const int midBegin = std::min(r, w), midEnd = std::max(midBegin, w - r - 1);
    int x = 0;
    for (; x < midBegin; ++x) edge(x);
    for (; x + 4 <= midEnd; x += 4) {
      const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + (x + r + 1) * 4));
      const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + (x - r) * 4));
      const __m128i hi01 = _mm_unpacklo_epi8(hi, zero), hi23 = _mm_unpackhi_epi8(hi, zero);
      const __m128i lo01 = _mm_unpacklo_epi8(lo, zero), lo23 = _mm_unpackhi_epi8(lo, zero);
      const __m128i d[4] = {_mm_sub_epi32(_mm_unpacklo_epi16(hi01, zero), _mm_unpacklo_epi16(lo01, zero)),
                            _mm_sub_epi32(_mm_unpackhi_epi16(hi01, zero), _mm_unpackhi_epi16(lo01, zero)),
                            _mm_sub_epi32(_mm_unpacklo_epi16(hi23, zero), _mm_unpacklo_epi16(lo23, zero)),
                            _mm_sub_epi32(_mm_unpackhi_epi16(hi23, zero), _mm_unpackhi_epi16(lo23, zero))};
      __m128i q[4];
      for (int j = 0; j < 4; ++j) {
        q[j] = Means(sum, kf);
        sum = _mm_add_epi32(sum, d[j]);
      }
      const __m128i p = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), _mm_and_si128(p, keep));
    }
    for (; x < w; ++x) edge(x);
    return;
  }
#endif
  uint32_t sum[kChannels];
  for (int c = 0; c < kChannels; ++c) sum[c] = FirstWindowSum(in + c, kStride, w, r);
  for (int x = 0; x < w; ++x) {
    const uint8_t* lo = in + std::max(x - r, 0) * kStride;
    const uint8_t* hi = in + std::min(x + r + 1, w - 1) * kStride;
    for (int c = 0; c < kChannels; ++c) {
      out[x * kStride + c] = Mean(sum[c], k);
      sum[c] += hi[c] - lo[c];
    }
    if constexpr (kStride > kChannels) out[x * kStride + kChannels] = 0;
  }
}

// Every pixel of the rectangle set to 0 (a radius whose reciprocal is 0).
template <int kStride>
void ZeroRect(uint8_t* first, ptrdiff_t pitch, FilterRect r) {
  for (int y = r.y1; y <= r.y2; ++y)
    std::memset(first + y * pitch + r.x1 * kStride, 0, static_cast<size_t>(r.x2 - r.x1 + 1) * kStride);
}

template <int kStride, int kChannels, class View>
void BoxH(const View& image, FilterRect r, int radius) {
  if (radius <= 0 || !Cut(r, image.first, image.width, image.height)) return;
  if (radius > kLargestBoxRadius) return ZeroRect<kStride>(image.first, image.pitch, r);
  const uint32_t k = 65536u / static_cast<uint32_t>(2 * radius + 1);
  const int w = r.x2 - r.x1 + 1;
  std::vector<uint8_t> copy(static_cast<size_t>(w) * kStride);
  for (int y = r.y1; y <= r.y2; ++y) {
    uint8_t* row = RowAt(image, y) + r.x1 * kStride;
    std::memcpy(copy.data(), row, copy.size());
    BoxRow<kStride, kChannels>(copy.data(), row, w, radius, k);
  }
}

// One output row of the vertical box blur from the running sums, n bytes.
// kKeep masks the bytes that are channels (the fourth byte comes out 0).
template <uint32_t kKeep>
void MeanRow(uint8_t* __restrict row, const uint32_t* __restrict s, size_t n, uint32_t k) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128 kf = _mm_set1_ps(static_cast<float>(k) / 65536.0f);
  const __m128i keep = _mm_set1_epi32(static_cast<int>(kKeep));
  for (; i + 16 <= n; i += 16) {
    const __m128i* v = reinterpret_cast<const __m128i*>(s + i);
    const __m128i a = _mm_packs_epi32(Means(_mm_loadu_si128(v), kf), Means(_mm_loadu_si128(v + 1), kf));
    const __m128i b = _mm_packs_epi32(Means(_mm_loadu_si128(v + 2), kf), Means(_mm_loadu_si128(v + 3), kf));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), _mm_and_si128(_mm_packus_epi16(a, b), keep));
  }
#endif
  for (; i < n; ++i) row[i] = (kKeep >> ((i % 4) * 8)) & 0xFF ? Mean(s[i], k) : 0;
}

// sums += hi - lo over n bytes.
void UpdateSums(uint32_t* __restrict s, const uint8_t* __restrict hi, const uint8_t* __restrict lo, size_t n) {
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  for (; i + 16 <= n; i += 16) {
    const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(hi + i));
    const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lo + i));
    const __m128i h16[2] = {_mm_unpacklo_epi8(h, zero), _mm_unpackhi_epi8(h, zero)};
    const __m128i l16[2] = {_mm_unpacklo_epi8(l, zero), _mm_unpackhi_epi8(l, zero)};
    __m128i* v = reinterpret_cast<__m128i*>(s + i);
    for (int half = 0; half < 2; ++half) {
      const __m128i d = _mm_sub_epi16(h16[half], l16[half]);  // -255..255
      const __m128i sign = _mm_cmplt_epi16(d, zero);
      __m128i* at = v + 2 * half;
      _mm_storeu_si128(at, _mm_add_epi32(_mm_loadu_si128(at), _mm_unpacklo_epi16(d, sign)));
      _mm_storeu_si128(at + 1, _mm_add_epi32(_mm_loadu_si128(at + 1), _mm_unpackhi_epi16(d, sign)));
    }
  }
#endif
  for (; i < n; ++i) s[i] += static_cast<uint32_t>(hi[i]) - lo[i];
}

// Vertical box blur, row by row so every step runs along memory: one running
// sum per byte of a row (the fourth byte's sum is kept but never written),
// and a ring of the last radius + 1 original rows, the ones the sums still
// have to subtract after the image rows have been overwritten.
template <int kStride, int kChannels, class View>
void BoxV(const View& image, FilterRect r, int radius) {
  if (radius <= 0 || !Cut(r, image.first, image.width, image.height)) return;
  if (radius > kLargestBoxRadius) return ZeroRect<kStride>(image.first, image.pitch, r);
  constexpr uint32_t kKeep = kStride == kChannels ? 0xFFFFFFFFu : 0x00FFFFFFu;
  const uint32_t k = 65536u / static_cast<uint32_t>(2 * radius + 1);
  const int h = r.y2 - r.y1 + 1;
  const size_t n = static_cast<size_t>(r.x2 - r.x1 + 1) * kStride;
  const int ringRows = std::min(radius + 1, h);
  std::vector<uint32_t> sums(n);
  std::vector<uint8_t> ring(n * ringRows);
  const auto at = [&](int row) { return RowAt(image, r.y1 + row) + r.x1 * kStride; };
  for (size_t i = 0; i < n; ++i) sums[i] = FirstWindowSum(at(0) + i, image.pitch, h, radius);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = at(y);
    std::memcpy(ring.data() + (y % ringRows) * n, row, n);
    MeanRow<kKeep>(row, sums.data(), n, k);
    if (y == h - 1) break;
    const uint8_t* lo = ring.data() + (std::max(y - radius, 0) % ringRows) * n;
    UpdateSums(sums.data(), at(std::min(y + radius + 1, h - 1)), lo, n);
  }
}

// ---- MaxFilter ------------------------------------------------------------

// Running maxima by blocks (van Herk / Gil-Werman): over the values padded
// with r zeros on each side (zeros never win, so this is the window cut at
// the edges), cut into blocks of 2r + 1, g holds the maximum from the block's
// start and h the maximum to its end; window x..x+2r is max(h[x], g[x+2r]).
// `padded` has room for w + 2r values, g and h as well.
void MaxRow(uint8_t* row, int w, int r, uint8_t* padded, uint8_t* g, uint8_t* h) {
  const int n = w + 2 * r, s = 2 * r + 1;
  std::memset(padded, 0, static_cast<size_t>(r));
  std::memcpy(padded + r, row, static_cast<size_t>(w));
  std::memset(padded + r + w, 0, static_cast<size_t>(r));
  for (int start = 0; start < n; start += s) {
    const int end = std::min(start + s, n);
    g[start] = padded[start];
    for (int i = start + 1; i < end; ++i) g[i] = std::max(g[i - 1], padded[i]);
    h[end - 1] = padded[end - 1];
    for (int i = end - 2; i >= start; --i) h[i] = std::max(h[i + 1], padded[i]);
  }
  for (int x = 0; x < w; ++x) row[x] = std::max(h[x], g[x + 2 * r]);
}

// The same down the columns, a strip of columns at a time so the block
// maxima are whole row pieces and every step runs along memory.
void MaxColumns(const Image8& image, const FilterRect& r, int radius) {
  constexpr int kStrip = 64;
  const int h = r.y2 - r.y1 + 1, n = h + 2 * radius, s = 2 * radius + 1;
  std::vector<uint8_t> g(static_cast<size_t>(n) * kStrip), hh(g.size()), zero(kStrip, 0);
  for (int x0 = r.x1; x0 <= r.x2; x0 += kStrip) {
    const int cols = std::min(kStrip, r.x2 - x0 + 1);
    const auto padded = [&](int i) -> const uint8_t* {
      return i >= radius && i < radius + h ? RowAt(image, r.y1 + i - radius) + x0 : zero.data();
    };
    const auto G = [&](int i) { return &g[static_cast<size_t>(i) * kStrip]; };
    const auto H = [&](int i) { return &hh[static_cast<size_t>(i) * kStrip]; };
    for (int start = 0; start < n; start += s) {
      const int end = std::min(start + s, n);
      std::memcpy(G(start), padded(start), cols);
      for (int i = start + 1; i < end; ++i) {
        uint8_t* __restrict gi = G(i);
        const uint8_t* __restrict prev = G(i - 1);
        const uint8_t* __restrict p = padded(i);
        for (int c = 0; c < cols; ++c) gi[c] = std::max(prev[c], p[c]);
      }
      std::memcpy(H(end - 1), padded(end - 1), cols);
      for (int i = end - 2; i >= start; --i) {
        uint8_t* __restrict hi = H(i);
        const uint8_t* __restrict next = H(i + 1);
        const uint8_t* __restrict p = padded(i);
        for (int c = 0; c < cols; ++c) hi[c] = std::max(next[c], p[c]);
      }
    }
    for (int y = 0; y < h; ++y) {
      uint8_t* __restrict out = RowAt(image, r.y1 + y) + x0;
      const uint8_t* __restrict a = H(y);
      const uint8_t* __restrict b = G(y + 2 * radius);
      for (int c = 0; c < cols; ++c) out[c] = std::max(a[c], b[c]);
    }
  }
}

// ---- ReliefShade ----------------------------------------------------------

// Each colour byte times f / 256, at most 255; the fourth byte stays.
void Light(uint8_t* pixel, int f) {
  if (f < 0) f = 0;
  for (int c = 0; c < 3; ++c) pixel[c] = static_cast<uint8_t>(std::min(255, pixel[c] * f / 256));
}

}  // namespace

void SoftBlur(Image32 image, FilterRect rect) { FivePoint<uint32_t>(image, rect, SoftRow32); }
void SoftBlur(Image8 image, FilterRect rect) { FivePoint<uint8_t>(image, rect, SoftRow8); }
void NeighbourAverage(Image32 image, FilterRect rect) { FivePoint<uint32_t>(image, rect, AverageRow32); }
void NeighbourAverage(Image8 image, FilterRect rect) { FivePoint<uint8_t>(image, rect, AverageRow8); }

void BoxBlurH(Image32 image, FilterRect rect, int radius) { BoxH<4, 3>(image, rect, radius); }
void BoxBlurH(Image8 image, FilterRect rect, int radius) { BoxH<1, 1>(image, rect, radius); }
void BoxBlurV(Image32 image, FilterRect rect, int radius) { BoxV<4, 3>(image, rect, radius); }
void BoxBlurV(Image8 image, FilterRect rect, int radius) { BoxV<1, 1>(image, rect, radius); }

void MaxFilter(Image8 image, FilterRect rect, int radiusX, int radiusY) {
  if (!Cut(rect, image.first, image.width, image.height)) return;
  const int w = rect.x2 - rect.x1 + 1, h = rect.y2 - rect.y1 + 1;
  // A window wider than the rectangle covers all of it from every position.
  const int rx = std::clamp(radiusX, 0, w - 1), ry = std::clamp(radiusY, 0, h - 1);
  if (rx > 0) {
    const size_t n = static_cast<size_t>(w + 2 * rx);
    std::vector<uint8_t> scratch(3 * n);
    for (int y = rect.y1; y <= rect.y2; ++y)
      MaxRow(RowAt(image, y) + rect.x1, w, rx, scratch.data(), scratch.data() + n, scratch.data() + 2 * n);
  }
  if (ry > 0) MaxColumns(image, rect, ry);
}

void CopyByteRect(Image8 source, int srcX, int srcY, Image8 destination, int dstX, int dstY, int bytesPerRow,
                  int rows) {
  if (!source.first || !destination.first) return;
  const int64_t i0 = std::max<int64_t>({0, -int64_t{srcX}, -int64_t{dstX}});
  const int64_t i1 = std::min<int64_t>({bytesPerRow, int64_t{source.width} - srcX, int64_t{destination.width} - dstX});
  const int64_t j0 = std::max<int64_t>({0, -int64_t{srcY}, -int64_t{dstY}});
  const int64_t j1 = std::min<int64_t>({rows, int64_t{source.height} - srcY, int64_t{destination.height} - dstY});
  if (i0 >= i1) return;
  for (int64_t j = j0; j < j1; ++j)
    std::memcpy(RowAt(destination, static_cast<int>(dstY + j)) + dstX + i0,
                RowAt(source, static_cast<int>(srcY + j)) + srcX + i0, static_cast<size_t>(i1 - i0));
}

void ReliefShade(Image32 image, MaskView mask, int x, int y, int w, int h, const Relief& p) {
  if (p.inner == 0 && p.outer == 0) return;
  if (!image.first || !mask.first) return;
  // The area itself is cut to the image; its margins may reach past it and
  // are then shaded only where they land inside.
  const int64_t ax1 = std::max<int64_t>(x, 0), ay1 = std::max<int64_t>(y, 0);
  const int64_t ax2 = std::min<int64_t>(int64_t{x} + w, image.width),
                ay2 = std::min<int64_t>(int64_t{y} + h, image.height);
  if (ax1 >= ax2 || ay1 >= ay2) return;
  x = static_cast<int>(ax1);
  y = static_cast<int>(ay1);
  w = static_cast<int>(ax2 - ax1);
  h = static_cast<int>(ay2 - ay1);

  const int R = p.radius + 1, dx = p.dx, dy = p.dy;
  const int bw = w + 2 * R + 2 * dx, bh = h + 2 * R + 2 * dy;
  const auto maskAt = [&](int px, int py) -> int {
    return mask.first[static_cast<ptrdiff_t>(py) * mask.pitch + static_cast<ptrdiff_t>(px) * mask.step];
  };
  const auto inMask = [&](int px, int py) { return px >= 0 && py >= 0 && px < mask.width && py < mask.height; };

  // 1. The halved mask, placed R + 2d into a zero buffer.
  std::vector<uint8_t> b(static_cast<size_t>(bw) * bh, 0);
  const auto B = [&](int bx, int by) -> uint8_t& { return b[static_cast<size_t>(by) * bw + bx]; };
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i)
      if (inMask(x + i, y + j)) B(i + R + 2 * dx, j + R + 2 * dy) = static_cast<uint8_t>(maskAt(x + i, y + j) / 2);

  // 2. Blurred over all but the first 2d columns and rows.
  const Image8 view{b.data(), bw, bh, bw};
  const FilterRect area{2 * dx, 2 * dy, bw - 1, bh - 1};
  switch (p.blurKind) {
    case static_cast<int>(ReliefBlur::Soft):
      for (int n = 0; n < p.radius; ++n) SoftBlur(view, area);
      break;
    case static_cast<int>(ReliefBlur::Average):
      for (int n = 0; n < p.radius; ++n) NeighbourAverage(view, area);
      break;
    case static_cast<int>(ReliefBlur::Box):
      BoxBlurH(view, area, p.radius);
      BoxBlurV(view, area, p.radius);
      break;
    default: break;
  }

  // 3. Half the difference to the point 2d further on, in place: that point
  // comes later in reading order, so it still holds its blurred value.
  for (int i = 0; i < bh - 2 * dy; ++i)
    for (int j = 0; j < bw - 2 * dx; ++j)
      B(j, i) = static_cast<uint8_t>(static_cast<int8_t>((B(j + 2 * dx, i + 2 * dy) - B(j, i)) / 2));

  // 4. Shade.
  const int s1 = p.inner, s2 = p.outer;
  const auto light = [&](int i, int j) { return static_cast<int>(static_cast<int8_t>(B(i + R + dx, j + R + dy))); };
  const auto pixel = [&](int px, int py) { return RowAt(image, py) + static_cast<ptrdiff_t>(px) * 4; };
  if (s2 == 0) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) {
        if (!inMask(x + i, y + j)) continue;
        const int m = maskAt(x + i, y + j);
        if (m != 0) Light(pixel(x + i, y + j), (s1 * light(i, j) * m) / 4096 + 256);
      }
    return;
  }
  for (int j = -R; j < h + R; ++j)
    for (int i = -R; i < w + R; ++i) {
      const int px = x + i, py = y + j;
      if (px < 0 || py < 0 || px >= image.width || py >= image.height || !inMask(px, py)) continue;
      const int m = maskAt(px, py), e = light(i, j);
      if (s1 == 0) {
        Light(pixel(px, py), (s2 * e * (255 - m)) / 4096 + 256);
      } else {
        const int a = (s1 * e) / 64, bb = (s2 * e) / 64;
        Light(pixel(px, py), ((256 - m) * bb + m * a) / 64 + 256);
      }
    }
}

}  // namespace display
