// SPDX-License-Identifier: GPL-3.0-or-later
// A careful reader of Windows BMP files, for DecodeImage.
//
// It sorts a bitmap into the three layouts that get the game's own
// conversion (8-bit palette, 24-bit, 16-bit 5-5-5) and hands every other
// variant (1- and 4-bit palettes, RLE4, 32-bit, 16- and 32-bit bit fields
// other than 5-5-5) over as plain 0x00RRGGBB pixels for the generic copy.
// RLE8 counts as 8-bit palette data. Headers: OS/2 core (12 bytes), info
// (40) and the longer V2 to V5 variants. Rows come out top to bottom.
//
// Nothing in the file is trusted: sizes, offsets, palette counts and RLE
// runs are checked against the data, sides are limited to kMaxPictureSide,
// and anything that does not fit throws ImageError naming the byte where the
// problem lies (a header field, or where the data ran out).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace display {

// The decoded bitmap, in the layout its conversion needs.
struct BmpImage {
  enum class Layout { Palette8, Bgr24, Rgb555, Generic };
  Layout layout = Layout::Generic;
  int width = 0, height = 0;
  // Palette8: 256 entries 0x00RRGGBB (unused ones black).
  std::array<uint32_t, 256> palette{};
  // Palette8: one index per pixel; Bgr24: 3 bytes per pixel (blue, green, red).
  std::vector<uint8_t> bytes;
  // Rgb555: one 16-bit value per pixel.
  std::vector<uint16_t> words;
  // Generic: one 0x00RRGGBB per pixel.
  std::vector<uint32_t> pixels;
};

// Reads a whole BMP file; throws ImageError on anything damaged or unsupported.
[[nodiscard]] BmpImage ReadBmp(std::span<const uint8_t> file);

}  // namespace display
