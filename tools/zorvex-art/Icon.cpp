// SPDX-License-Identifier: GPL-3.0-or-later
#include "Icon.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "Tiles.h"
#include "platform/Files.h"

namespace art {
namespace {

// Premultiplied colour and coverage of one pixel.
struct Premul {
  // Colour here is already multiplied by coverage, so averaging samples weights each colour by how
  // much of it is present.
  float r = 0, g = 0, b = 0, a = 0;
};

Premul At(const std::vector<Premul>& p, int w, int h, int x, int y) {
  // Coordinates outside the picture clamp to the nearest edge pixel, so samples near the border
  // repeat it rather than fade out.
  x = std::clamp(x, 0, w - 1);
  y = std::clamp(y, 0, h - 1);
  return p[static_cast<size_t>(y) * w + x];
}

// Bilinear sample at (fx, fy) in pixel units (pixel centres at +0.5).
Premul Sample(const std::vector<Premul>& p, int w, int h, float fx, float fy) {
  // The half-pixel shift puts pixel centres on whole numbers. For example, fx = 1.5 gives x0 = 1
  // and tx = 0, so pixel 1 is used alone.
  fx -= 0.5f;
  fy -= 0.5f;
  const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
  const float tx = fx - float(x0), ty = fy - float(y0);
  Premul out;
  for (int k = 0; k < 4; ++k) {
    const int dx = k & 1, dy = k >> 1;
    const float wgt = (dx ? tx : 1 - tx) * (dy ? ty : 1 - ty);
    const Premul q = At(p, w, h, x0 + dx, y0 + dy);
    out.r += q.r * wgt;
    out.g += q.g * wgt;
    out.b += q.b * wgt;
    out.a += q.a * wgt;
  }
  return out;
}

// Scaled with a few samples per target pixel: area-averaged when shrinking, smooth when growing.
Rgba Resample(const std::vector<Premul>& p, int w, int h, int size) {
  // n samples are taken per axis: at least 2, else twice the shrink factor rounded up. For
  // example, w = 128 into size 32 gives n = 8, or 64 samples per target pixel. n comes from w
  // alone and serves both axes.
  const int n = std::max(2, 2 * int(std::ceil(float(w) / float(size))));
  Rgba out{Image(size, size), Mask(size, size)};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      Premul sum;
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          const Premul q = Sample(p, w, h, (float(x) + (float(i) + 0.5f) / float(n)) * float(w) / float(size),
                                  (float(y) + (float(j) + 0.5f) / float(n)) * float(h) / float(size));
          sum.r += q.r;
          sum.g += q.g;
          sum.b += q.b;
          sum.a += q.a;
        }
      const float a = sum.a / float(n * n);
      out.alpha.Ref(x, y) = std::clamp(a, 0.f, 1.f);
      // Colour is un-premultiplied by dividing summed colour by summed coverage. Where no sample
      // had coverage, the pixel keeps the Image's initial colour.
      if (sum.a > 0) out.color.Ref(x, y) = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a};
    }
  return out;
}

// Rounds to the nearest integer and clamps to 0 to 255.
uint8_t Byte(float v) { return uint8_t(std::clamp(int(std::lround(v)), 0, 255)); }

// Runs the libpng calls; a libpng error jumps back here (no C++ objects in this frame).
bool PngRows(png_structp png, png_infop info, std::FILE* f, int w, int h, png_bytepp rows) {
  // Returns false whenever libpng reports an error by jumping back to this setjmp. It writes 8-bit
  // RGBA, not interlaced, from one row pointer per line.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

Rgba TileIcon(int kind, Rgb enamel, int size) {
  // The tile is rendered once over black and once over white; the difference between the two gives
  // its coverage.
  const Image onBlack = TileOn(kind, enamel, {0, 0, 0}), onWhite = TileOn(kind, enamel, {255, 255, 255});
  const int w = onBlack.Width(), h = onBlack.Height();
  std::vector<Premul> p(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb b = onBlack.At(x, y), c = onWhite.At(x, y);
      // On black the ground adds nothing; on white it adds 255 * (1 - alpha) to every channel.
      const float through = ((c.r - b.r) + (c.g - b.g) + (c.b - b.b)) / (3 * 255.f);
      // through is the mean channel difference over 255. A pixel at half coverage differs by about
      // 127.5 in each channel, giving a = 0.5.
      const float a = std::clamp(1.f - through, 0.f, 1.f);
      // Over black the picture already equals colour × coverage, so it is stored as the
      // premultiplied colour, with negatives raised to 0.
      p[static_cast<size_t>(y) * w + x] = {std::max(b.r, 0.f), std::max(b.g, 0.f), std::max(b.b, 0.f), a};
    }
  return Resample(p, w, h, size);
}

void WritePng(const std::string& path, const Rgba& img) {
  const int w = img.color.Width(), h = img.color.Height();
  std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    // Each row pointer addresses its w × 4 bytes in the one buffer, which lives until after the
    // libpng calls.
    rows[static_cast<size_t>(y)] = bytes.data() + static_cast<size_t>(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      uint8_t* q = rows[static_cast<size_t>(y)] + x * 4;
      const Rgb c = img.color.At(x, y);
      q[0] = Byte(c.r);
      q[1] = Byte(c.g);
      q[2] = Byte(c.b);
      // Alpha is scaled from 0–1 to 0–255, and the colour bytes are stored un-premultiplied.
      q[3] = Byte(img.alpha.At(x, y) * 255.f);
    }
  }
  // Encoded in memory, then the file replaced whole: a failed write leaves the old one.
  char* encoded = nullptr;
  size_t size = 0;
  std::FILE* f = ::open_memstream(&encoded, &size);
  if (!f) throw std::runtime_error("cannot write " + path);
  // No error callbacks are given, so libpng errors take the jump back into PngRows.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const bool ok = info && PngRows(png, info, f, w, h, rows.data());
  // The write struct is destroyed whether or not writing worked. info is passed only if it was
  // created.
  png_destroy_write_struct(&png, info ? &info : nullptr);
  // Closing the memory stream finalises encoded and size before they are used.
  const bool closed = std::fclose(f) == 0;
  // The file is replaced only if encoding and closing both succeeded.
  const bool written = ok && closed && platform::ReplaceFile(path, encoded, size);
  // The stream's buffer is freed after the replace, whether or not the replace succeeded.
  std::free(encoded);
  if (!written) throw std::runtime_error("cannot write " + path + ": " + platform::LastWriteFailure());
}

}  // namespace art
