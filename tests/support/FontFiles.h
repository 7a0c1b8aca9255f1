// SPDX-License-Identifier: GPL-3.0-or-later
// Small hand-made font files for tests: every advance, pixel and coverage
// is set by the test itself, so expected widths and pixels can be worked out
// by hand.
#pragma once

#include <cstdint>
#include <vector>

namespace testing_support {

// A palette font: 240-byte header, then 224 glyphs of codes 32..255.
struct PaletteFontFile {
  int cell, height, bytesPerGlyph;
  std::vector<uint8_t> bytes;

  PaletteFontFile(int cellWidth, int glyphHeight, int advance)
      : cell(cellWidth), height(glyphHeight), bytesPerGlyph(glyphHeight * (cellWidth / 4)) {
    bytes.assign(240 + 224 * static_cast<size_t>(bytesPerGlyph), 0);
    bytes[12] = static_cast<uint8_t>(cell);
    bytes[13] = static_cast<uint8_t>(height);
    bytes[15] = static_cast<uint8_t>(bytesPerGlyph);
    for (int c = 32; c < 256; ++c) Advance(static_cast<uint8_t>(c), advance);
  }
  PaletteFontFile& Advance(uint8_t c, int advance) {
    bytes[16 + c - 32] = static_cast<uint8_t>(advance);
    return *this;
  }
  // Sets pixel (col, row) of c's glyph to value v (0..3).
  PaletteFontFile& Pixel(uint8_t c, int col, int row, int v) {
    const size_t at =
        240 + static_cast<size_t>(c - 32) * bytesPerGlyph + static_cast<size_t>(row) * (cell / 4) + col / 4;
    const int shift = 2 * (col % 4);
    bytes[at] = static_cast<uint8_t>((bytes[at] & ~(3 << shift)) | (v << shift));
    return *this;
  }
  // Fills column col of c's glyph with value v.
  PaletteFontFile& Column(uint8_t c, int col, int v) {
    for (int r = 0; r < height; ++r) Pixel(c, col, r, v);
    return *this;
  }
};

// A smooth font: the overlapping tables, then `glyphs` glyphs from byte 480.
// Code c uses glyph c % glyphs unless set otherwise.
struct SmoothFontFile {
  int cell, height, bytesPerGlyph, glyphs;
  std::vector<uint8_t> bytes;

  SmoothFontFile(int cellWidth, int glyphHeight, int advance, int glyphCount = 256)
      : cell(cellWidth), height(glyphHeight), bytesPerGlyph(glyphHeight * (cellWidth / 2)), glyphs(glyphCount) {
    bytes.assign(480 + static_cast<size_t>(glyphs) * bytesPerGlyph, 0);
    for (int c = 0; c < 256; ++c) bytes[static_cast<size_t>(c)] = static_cast<uint8_t>(c % glyphs);
    for (int c = 32; c < 256; ++c) bytes[224 + static_cast<size_t>(c)] = static_cast<uint8_t>(advance);
    bytes[20] = static_cast<uint8_t>(height);
    bytes[21] = static_cast<uint8_t>(cell);
    for (int k = 0; k < 4; ++k) bytes[24 + static_cast<size_t>(k)] = static_cast<uint8_t>(bytesPerGlyph >> (8 * k));
  }
  SmoothFontFile& Advance(uint8_t c, int advance) {
    bytes[224 + static_cast<size_t>(c)] = static_cast<uint8_t>(advance);
    return *this;
  }
  SmoothFontFile& Coverage(uint8_t c, int col, int row, int a) {
    const size_t at =
        480 + static_cast<size_t>(bytes[c]) * bytesPerGlyph + static_cast<size_t>(row) * (cell / 2) + col / 2;
    const int shift = (col % 2) * 4;
    bytes[at] = static_cast<uint8_t>((bytes[at] & ~(15 << shift)) | (a << shift));
    return *this;
  }
  SmoothFontFile& Column(uint8_t c, int col, int a) {
    for (int r = 0; r < height; ++r) Coverage(c, col, r, a);
    return *this;
  }
};

}  // namespace testing_support
