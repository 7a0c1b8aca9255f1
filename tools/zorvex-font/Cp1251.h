// SPDX-License-Identifier: GPL-3.0-or-later
// The Windows Cyrillic code page 1251 (the game's text) and the DOS Cyrillic
// code page 866 (the palette fonts' glyph order) against Unicode, for the font
// tool's command line (UTF-8) and the fonts' character codes (single bytes).
// The way back to UTF-8 is core::ToUtf8, which the game uses too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fonttool {

// The Unicode code point of byte c (0 for 0x98, which has none).
[[nodiscard]] uint32_t Cp1251ToUnicode(uint8_t c);
// The Unicode code point of byte c in code page 866.
[[nodiscard]] uint32_t Cp866ToUnicode(uint8_t c);
// UTF-8 to code page 1251; nothing when a character has no byte there (or the
// UTF-8 is broken), with that code point (or the bad byte) in unmapped.
[[nodiscard]] std::optional<std::string> Utf8ToCp1251(std::string_view utf8, uint32_t& unmapped);

}  // namespace fonttool
