// The game's one case rule for names (files, archive entries, control-file
// keys, script keywords): only the ASCII letters a-z and A-Z fold; every
// other byte, the letters of code page 1251 included, stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace platform {

[[nodiscard]] constexpr char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
[[nodiscard]] std::string UpperAscii(std::string_view text);
// Equal but for the case of ASCII letters.
[[nodiscard]] bool EqualNoCase(std::string_view a, std::string_view b);

}  // namespace platform
