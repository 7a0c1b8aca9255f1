// SPDX-License-Identifier: GPL-3.0-or-later
// A translation file (.po, UTF-8) rewritten in code page 1251, the only
// text the game's bitmap fonts draw. Comment lines are left out (msgfmt does
// not need them); every other line is converted, and the header's
// "charset=UTF-8" becomes "charset=CP1251". A character the code page lacks,
// or that one of the given fonts has no glyph for, is an error naming the
// line, so a translation the game cannot show never builds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace potool {

// What a font can draw: coverage[c] for every byte c.
struct FontCoverage {
  std::string name;
  bool drawable[256] = {};
};
// The coverage of a palette font (codes 32 to 255 with an advance) or a
// smooth font (codes with an advance), told apart by its size; false when
// the bytes are neither.
[[nodiscard]] bool ReadCoverage(std::string_view bytes, FontCoverage& out);

struct Converted {
  std::string text;                 // the .po in code page 1251
  std::vector<std::string> errors;  // "line N: why"
};
[[nodiscard]] Converted ConvertPo(std::string_view utf8, const std::vector<FontCoverage>& fonts);

// The captions of the picture plans (the art files: "button N CAPTION",
// "hint TEXT", "DIALOG N CAPTION"), gathered as template entries: each
// caption once, with every "file:line" it is on. Captions without a letter
// ("+", "-") are left out.
struct ArtTemplate {
  void Add(std::string_view art, std::string_view fileName);
  [[nodiscard]] std::string Text() const;
  std::vector<std::pair<std::string, std::string>> entries;  // caption, its places
};

}  // namespace potool
