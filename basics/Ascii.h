// SPDX-License-Identifier: GPL-3.0-or-later
// The game's one case rule for names (files, archive entries, control-file
// keys, script keywords, board codes): only the ASCII letters a-z and A-Z
// fold; every other byte, the letters of code page 1251 included, stays as it
// is. Names are trimmed of the bytes 0 to 32 alike; lines of the game's own
// text files of blanks only. Text is held in code page 1251; the palette
// fonts index their glyphs in code page 866 (WinToDosChar).
//
// Header-only and free of any system call: the rules, the catalogue and the
// platform all use these, so none writes its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace basics {

[[nodiscard]] constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

[[nodiscard]] inline std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

// Equal but for the case of ASCII letters.
[[nodiscard]] constexpr bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

// The text without the bytes of code 0 to 32 (blanks and control codes) at either end.
[[nodiscard]] constexpr std::string_view TrimmedView(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

// A line of a text file without its blanks (space, tab, CR, LF) at either
// end; any other control byte stays, for the reader to refuse.
[[nodiscard]] constexpr std::string_view TrimBlanks(std::string_view text) {
  constexpr auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// A Cyrillic letter of code page 1251 (0xC0 to 0xFF, 0xA8, 0xB8) moved to its
// code page 866 position; every other byte unchanged.
[[nodiscard]] constexpr uint8_t WinToDosChar(uint8_t c) {
  if (c >= 0xC0 && c <= 0xEF) return static_cast<uint8_t>(c - 0x40);
  if (c >= 0xF0) return static_cast<uint8_t>(c - 0x10);
  if (c == 0xA8) return 0xF0;
  if (c == 0xB8) return 0xF1;
  return c;
}

}  // namespace basics
