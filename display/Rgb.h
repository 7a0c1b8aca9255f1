// SPDX-License-Identifier: GPL-3.0-or-later
// One colour value: 8-bit red, green and blue.
//
// The display code meets three colour notations: 16-bit display pixels, the
// 0x00RRGGBB values of working bitmaps and smooth-font text, and the pen's
// 24-bit value with red in the low byte. Writing a colour as an Rgb and
// converting it at the point of use keeps the three from being mixed up; the
// display pixel goes through the gamma table (UColors.h, RgbToPixel).
#pragma once

#include <cstdint>

namespace display {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;

  // The pen of OutlineRect and Line: red in the low byte.
  [[nodiscard]] constexpr uint32_t Pen() const {
    return static_cast<uint32_t>(r) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b) << 16;
  }
  // 0x00RRGGBB, as smooth-font text and working bitmaps take it.
  [[nodiscard]] constexpr uint32_t Hex() const {
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
  }
  constexpr bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};

}  // namespace display
