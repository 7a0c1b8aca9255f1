// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts' code page (Windows 1251) beside UTF-8, and the test language's
// text forms; the game and the picture tool share them.
#pragma once

#include <string>
#include <string_view>

namespace core {

// A text of the fonts' code page (1251) in UTF-8, for the terminal, the
// desktop's message boxes and the picture tool's TrueType fonts.
[[nodiscard]] std::string ToUtf8(std::string_view cp1251);
// The test language's form of an English text, in code page 1251: vowels
// doubled (e and i as the code page's look-alikes with two dots), in brackets.
[[nodiscard]] std::string PseudoText(std::string_view english);

}  // namespace core
