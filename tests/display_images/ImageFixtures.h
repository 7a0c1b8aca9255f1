// SPDX-License-Identifier: GPL-3.0-or-later
// Tiny BMP and JPEG files built in the test from ASCII art, never stored as blobs.
#pragma once

#include <jpeglib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace fixtures {

// All channels default to 0. BuildBmp writes palette entries in blue, green, red order.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};
using RgbLegend = std::map<char, Rgb>;

// Everything a BMP file can say; BuildBmp writes exactly this.
struct BmpDesc {
  int width = 0, height = 0;  // height as stored: negative = top-down
  // Compression values used by the tests: 0 is plain, 1 is RLE8, 3 is bit fields with masks.
  int bpp = 24;
  uint32_t compression = 0;
  int headerSize = 40;              // 12 (core), 40, 108, 124
  std::vector<Rgb> palette;         // written as-is
  std::array<uint32_t, 3> masks{};  // written for compression 3
  std::vector<uint8_t> data;        // the pixel bytes, in file order
};

// Writes little-endian, low byte first, so 0x1234 becomes 34 12.
inline void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// Lays out a 14-byte file header, an info header of headerSize bytes, then 12 bytes of masks (only
// for a 40-byte header with compression 3), the palette and the data. For a 24-bit picture with no
// palette, the pixel offset is 14+40 = 54.
inline std::vector<uint8_t> BuildBmp(const BmpDesc& s) {
  std::vector<uint8_t> h;
  const bool core = s.headerSize == 12;
  // Headers of 108 or 124 bytes carry the masks inside themselves, so no separate masks follow
  // them.
  const size_t masksAfter = (!core && s.headerSize == 40 && s.compression == 3) ? 12 : 0;
  // Core headers use 3-byte palette entries; all other headers use 4 bytes with a zero pad.
  const size_t palBytes = s.palette.size() * (core ? 3 : 4);
  const uint32_t off = static_cast<uint32_t>(14 + s.headerSize + masksAfter + palBytes);
  h.push_back('B');
  h.push_back('M');
  Put32(h, off + static_cast<uint32_t>(s.data.size()));
  Put32(h, 0);
  Put32(h, off);
  Put32(h, static_cast<uint32_t>(s.headerSize));
  // A core header stores width and height as 16 bits, so negative heights lose their sign width.
  if (core) {
    Put16(h, static_cast<uint32_t>(s.width));
    Put16(h, static_cast<uint32_t>(s.height));
    Put16(h, 1);
    Put16(h, static_cast<uint32_t>(s.bpp));
  } else {
    Put32(h, static_cast<uint32_t>(s.width));
    Put32(h, static_cast<uint32_t>(s.height));
    Put16(h, 1);
    Put16(h, static_cast<uint32_t>(s.bpp));
    Put32(h, s.compression);
    Put32(h, static_cast<uint32_t>(s.data.size()));
    Put32(h, 2835);
    Put32(h, 2835);
    // The colour count equals the palette size, and it is 0 when no palette is given.
    Put32(h, static_cast<uint32_t>(s.palette.size()));
    Put32(h, 0);
    // Bytes 40 to 51 of a longer header hold the three masks and the rest is zero. For a 108-byte
    // header that is 3 mask words and then 14 zero words.
    for (int i = 40; i < s.headerSize; i += 4) Put32(h, i < 52 ? s.masks[static_cast<size_t>((i - 40) / 4)] : 0);
    if (masksAfter)
      for (uint32_t m : s.masks) Put32(h, m);
  }
  for (const Rgb& c : s.palette) {
    h.push_back(c.b);
    h.push_back(c.g);
    h.push_back(c.r);
    if (!core) h.push_back(0);
  }
  h.insert(h.end(), s.data.begin(), s.data.end());
  return h;
}

// Pixel values (top row first) packed into padded rows in file order.
inline std::vector<uint8_t> PackRows(int width, int height, int bpp, const std::vector<uint32_t>& values,
                                     bool topDown = false) {
  // Rows are padded to a multiple of 4 bytes. A width of 5 at 24 bpp gives (120+31)/32*4 = 16, and
  // a width of 5 at 1 bpp gives 4.
  const size_t stride = (static_cast<size_t>(width) * bpp + 31) / 32 * 4;
  std::vector<uint8_t> out(stride * height, 0);
  for (int y = 0; y < height; ++y) {
    // BMP stores the bottom row first unless the picture is top-down, so the first row of values
    // lands last.
    uint8_t* row = out.data() + stride * (topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const uint32_t v = values[static_cast<size_t>(y) * width + x];
      // Sub-byte pixels are packed from the high bit. At 4 bpp, x 0 shifts by 4 into the high
      // nibble and x 1 shifts by 0 into the low nibble.
      if (bpp < 8) {
        const size_t bit = static_cast<size_t>(x) * bpp;
        row[bit / 8] |= static_cast<uint8_t>(v << (8 - bpp - bit % 8));
      } else {
        // Each value goes out little-endian, so a 0xRRGGBB value is stored as blue, green, red at
        // 24 bpp.
        for (int k = 0; k < bpp / 8; ++k)
          row[static_cast<size_t>(x) * (bpp / 8) + k] = static_cast<uint8_t>(v >> (8 * k));
      }
    }
  }
  return out;
}

// A 24-bit bottom-up BMP drawn as ASCII art.
inline std::vector<uint8_t> Bmp24(const std::vector<std::string>& art, const RgbLegend& legend) {
  BmpDesc s;
  s.width = static_cast<int>(art[0].size());
  s.height = static_cast<int>(art.size());
  std::vector<uint32_t> values;
  for (const std::string& row : art)
    for (char c : row) {
      const Rgb& p = legend.at(c);
      values.push_back(p.b | (p.g << 8) | (uint32_t{p.r} << 16));
    }
  s.data = PackRows(s.width, s.height, 24, values);
  return BuildBmp(s);
}

// A baseline JPEG of the picture (three bytes per pixel, red first; one grey byte when grey).
inline std::vector<uint8_t> EncodeJpeg(int width, int height, const std::vector<uint8_t>& rgb, int quality = 100,
                                       bool grey = false, bool progressive = false) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // libjpeg's standard error manager ends the process on an encoding error instead of returning.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output buffer; it is copied into out and then released with free.
  jpeg_mem_dest(&c, &mem, &size);
  c.image_width = static_cast<JDIMENSION>(width);
  c.image_height = static_cast<JDIMENSION>(height);
  c.input_components = grey ? 1 : 3;
  c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // Defaults are set after the input colour space because they depend on it.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, quality, TRUE);
  if (progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    // libjpeg wants a non-const row pointer but only reads the samples. The buffer must hold width
    // times height times components bytes.
    JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<size_t>(c.next_scanline) * width * c.input_components);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> out(mem, mem + size);
  jpeg_destroy_compress(&c);
  std::free(mem);
  return out;
}

// A flat-coloured JPEG.
inline std::vector<uint8_t> FlatJpeg(int width, int height, Rgb c) {
  std::vector<uint8_t> rgb;
  // Each pixel is written red first, as EncodeJpeg expects; the default quality is 100.
  for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {c.r, c.g, c.b});
  return EncodeJpeg(width, height, rgb);
}

}  // namespace fixtures
