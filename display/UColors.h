// SPDX-License-Identifier: GPL-3.0-or-later
// Display pixel formats and the gamma curve.
//
// Surfaces hold 16-bit pixels in the display's layout, 555 or 565. The layout
// is detected once at display set-up from the primary surface's channel masks;
// from then on RgbToPixel, DarkenPixel and AdjustPixel go through the chosen
// variant. Every 8-bit component passes through GammaTable first, a curve the
// installation may bend with the first integer of "inf\gamma.inf".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "display/Rgb.h"
#include "platform/Surface.h"

namespace display {

// Red, green and blue masks as a 16-bit display reports them, and the green levels (32 or 64).
struct PixelFormat {
  uint16_t redMask = 0, greenMask = 0, blueMask = 0;
  int greenLevels = 64;
};

// The masks of the two supported layouts.
inline constexpr PixelFormat kFormat555{0x7C00, 0x03E0, 0x001F, 32};
inline constexpr PixelFormat kFormat565{0xF800, 0x07E0, 0x001F, 64};

// Entry j is the corrected 8-bit value of component j.
using GammaCurve = std::array<uint8_t, 256>;

// The gamma table every conversion reads (identity until built).
[[nodiscard]] const GammaCurve& GammaTable();

// Builds the table from "inf\gamma.inf" (missing or unreadable: g = 0, unreadable is logged).
void BuildGammaTable();
// The curve for exponent setting g (pure; used by BuildGammaTable and tests).
[[nodiscard]] GammaCurve MakeGammaCurve(int g);
// Installs a curve directly (tests and tools).
void SetGammaTable(const GammaCurve& curve);

// Chooses the operation set from the masks; returns the green level count it derived.
int DetectPixelFormat(const PixelFormat& format);
// The layout in force (565 until detected otherwise).
[[nodiscard]] platform::PixelLayout Layout();
// True when the green level count is 32 (the bitmap fonts want to know).
[[nodiscard]] bool Is555();

// 8-bit red, green, blue (0..255) through the gamma table into a display pixel.
[[nodiscard]] uint16_t RgbToPixel(int r, int g, int b);
[[nodiscard]] uint16_t RgbToPixel(Rgb c);
// Lowers every channel by amount (8-bit scale), never below 0.
[[nodiscard]] uint16_t DarkenPixel(uint16_t pixel, int amount);
// Adds the deltas (8-bit scale) channel by channel, saturating at 0 and the maximum.
[[nodiscard]] uint16_t AdjustPixel(uint16_t pixel, int dr, int dg, int db);

// The fixed variants, for callers and tests that name a layout.
[[nodiscard]] uint16_t RgbToPixel555(const GammaCurve& gamma, int r, int g, int b);
[[nodiscard]] uint16_t RgbToPixel565(const GammaCurve& gamma, int r, int g, int b);
[[nodiscard]] uint16_t RgbToPixel555(const GammaCurve& gamma, Rgb c);
[[nodiscard]] uint16_t RgbToPixel565(const GammaCurve& gamma, Rgb c);
[[nodiscard]] uint16_t DarkenPixel555(uint16_t pixel, int amount);
[[nodiscard]] uint16_t DarkenPixel565(uint16_t pixel, int amount);
[[nodiscard]] uint16_t AdjustPixel555(uint16_t pixel, int dr, int dg, int db);
[[nodiscard]] uint16_t AdjustPixel565(uint16_t pixel, int dr, int dg, int db);

// Back to the start state: identity gamma, 565.
void ResetColors();

}  // namespace display
