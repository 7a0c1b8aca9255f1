// SPDX-License-Identifier: GPL-3.0-or-later
// Glyphs: text set with FreeType from a scalable font file, as coverage.
//
// The generator draws every label of the pictures itself (button captions,
// the title, the "Next" plate), so they stay crisp at any size. Text is
// plain ASCII; kerning pairs of the font are applied.
#pragma once

#include <memory>
#include <string>

#include "Raster.h"

namespace art {

// One face at one pixel size.
class Font {
 public:
  // Opens the font file at the given pixel height; throws std::runtime_error.
  Font(const std::string& path, int pixelHeight);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Advance width of the text in pixels, with `tracking` added per gap.
  [[nodiscard]] int TextWidth(const std::string& text, int tracking = 0) const;
  // Distance from the top of a line to its baseline (the font's ascender).
  [[nodiscard]] int Ascent() const;
  // Height of capital letters above the baseline.
  [[nodiscard]] int CapHeight() const;
  // Draws the text into m with its baseline starting at (x, baseline);
  // coverage adds up and is clamped to 1. `tracking` widens letter gaps.
  void Draw(Mask& m, const std::string& text, int x, int baseline, int tracking = 0) const;

 private:
  struct Face;
  std::unique_ptr<Face> face_;
};

}  // namespace art
