// SPDX-License-Identifier: GPL-3.0-or-later
// Makes the game's two kinds of font file from a TrueType/OpenType font
// with FreeType. Palette fonts hold their glyphs in the order of the DOS
// Cyrillic code page 866 (input fields convert their code page 1251 text to
// it before drawing); smooth fonts draw the game's code page 1251 text as it
// is, so they hold their glyphs in that order.
//
// Palette fonts: 2 bits a pixel in cells of at most 16 pixels; value 1 is the
// glyph's body, 2 a one-pixel outline around it, 3 a shadow one pixel down
// and right, so one glyph set reads on light and dark panels. Glyphs wider
// than the cell are narrowed to fit. Smooth fonts: the antialiased coverage
// in 4 bits; the cell is as wide as the widest glyph unless one is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fonttool {

struct BuildRequest {
  std::string fontFile;  // .ttf / .otf
  int pixelSize = 16;    // FreeType pixel size (em)
  int cell = 0;          // cell width; 0 = 16 for palette fonts, the widest glyph for smooth ones
  int codePage = 0;      // glyph order, 866 or 1251; 0 = 866 for palette fonts, 1251 for smooth ones
};

// The font file's bytes; empty with a reason in error on failure.
[[nodiscard]] std::vector<uint8_t> BuildPaletteFont(const BuildRequest& request, std::string& error);
[[nodiscard]] std::vector<uint8_t> BuildSmoothFont(const BuildRequest& request, std::string& error);

}  // namespace fonttool
