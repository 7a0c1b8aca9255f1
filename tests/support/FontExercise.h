// SPDX-License-Identifier: GPL-3.0-or-later
// Loads a font file of either kind and runs every drawing and metric
// operation over it: all 256 codes, every target width, clips that reach
// past the target, kerning on and off, the three line-break modes. Used by
// the mutation tests and the fuzz target: a damaged font must be refused or
// drawn without reading or writing outside its file and targets.
//
// Thorough draws every code at each of the twelve positions; Quick (the fuzz
// target, which needs speed) draws each group of codes, and the centred
// text, at one position and onto one target in turn, so every code, position
// and target are still reached. Quick also kerns a short text instead of all
// codes: with a big cell, each new glyph's edges and each new pair cost a
// pass over up to 255 rows. That text ends with the file's last six bytes,
// so the fuzzer still chooses pairs.
#pragma once

#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "display/DirectText.h"

namespace testing_support {

enum class Exercise { Thorough, Quick };

inline void ExerciseFont(std::span<const uint8_t> file, Exercise depth = Exercise::Thorough) {
  display::ResetText();
  const bool palette = display::LoadPaletteFontData(file);
  const bool smooth = display::RegisterSmoothFont(std::vector<uint8_t>(file.begin(), file.end())) != 0;
  if (!palette && !smooth) return;
  std::string all;
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  std::string sample = "AVTo(j)\xC0\xFF";
  for (size_t i = file.size() > 6 ? file.size() - 6 : 0; i < file.size(); ++i)
    sample += static_cast<char>(file[i] ? file[i] : 1);
  // Quick draws onto a quarter of the target: a font with a big cell covers
  // all of it with every glyph, and the edges are what a draw can get wrong.
  const int width = depth == Exercise::Quick ? 24 : 48, height = depth == Exercise::Quick ? 20 : 40;
  std::vector<uint8_t> bytes(static_cast<size_t>(width * height * 4), 0x5A);
  display::SetPaletteColors({0x11111111, 0x22222222, 0x33333333});
  display::SetSmoothColor(0x00C08040);
  for (int kerning = 0; kerning < 2; ++kerning) {
    display::SetKerning(kerning != 0);
    const bool shortText = depth == Exercise::Quick && kerning;
    const std::string& codes = shortText ? sample : all;
    for (int target = 0; target < 3; ++target) {
      const int bpp = 1 << target;
      display::SetTextTarget(bytes.data(), width, height, width * bpp, bpp);
      display::PushClip(-20, -30, 3000, 3000, 0);  // wider than the target
      // Every code, twenty at a time, against a clip that reaches past the
      // target: left of it, inside, at its last column; above, across the
      // top edge, inside, at its last row.
      const int xs[] = {-9, width * 5 / 12, width - 1}, ys[] = {-50, -7, height / 3, height - 1};
      const size_t positions = std::size(xs) * std::size(ys);
      for (size_t p = 0; p < positions; ++p) {
        const int x = xs[p % std::size(xs)], y = ys[p / std::size(xs)];
        for (size_t from = 0, group = 0; from < codes.size(); from += 20, ++group) {
          // Quick: each group at one position and, without kerning, on one target.
          if (depth == Exercise::Quick && (group % positions != p || (!kerning && (group + target) % 3 != 0))) continue;
          const std::string_view part = std::string_view(codes).substr(from, 20);
          (void)display::DrawPaletteText(x, y, part);
          (void)display::DrawSmoothText(x, y, part);
          (void)display::DrawSmoothMaskText(x, y, part);
        }
        // Quick: each position once over the three targets.
        if (depth == Exercise::Thorough || (p + target) % 3 == 0) (void)display::DrawPaletteTextCentred(x, y, "Wj(q)");
      }
      display::PopClip();
    }
    for (int mode = 0; mode < 3; ++mode) {
      display::PushClip(0, 0, 40, 40, mode);
      for (display::FontKind kind : {display::FontKind::Palette, display::FontKind::Smooth}) {
        std::string text = shortText ? codes + " -" + codes : all.substr(31, 60) + " hyphenation " + all.substr(150);
        (void)display::FitLine(3, text, kind);
      }
      display::PopClip();
    }
    (void)display::PaletteTextWidth(codes);
    (void)display::SmoothTextWidth(codes);
  }
  display::ResetText();
}

}  // namespace testing_support
