// The game's one case rule for names (files, archive entries, control-file
// keys, script keywords): only the ASCII letters a-z and A-Z fold; every
// other byte, the letters of code page 1251 included, stays as it is. Names
// are trimmed of the bytes 0 to 32 alike.
#pragma once

#include <string>
#include <string_view>

namespace platform {

[[nodiscard]] constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
[[nodiscard]] std::string UpperAscii(std::string_view text);
// Equal but for the case of ASCII letters.
[[nodiscard]] bool EqualNoCase(std::string_view a, std::string_view b);

// The text without the bytes of code 0 to 32 (blanks and control codes) at either end.
[[nodiscard]] constexpr std::string_view TrimmedView(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

}  // namespace platform
