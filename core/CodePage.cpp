// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CodePage.h"

#include <cstdint>

namespace core {

std::string ToUtf8(std::string_view cp1251) {
  // Code points of bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
  static constexpr uint16_t kHigh[64] = {
      0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
      0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
      0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
      0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
      0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};
  std::string out;
  // Each byte from 0x80 up becomes two UTF-8 bytes, or three for a code point of 0x800 or more, so
  // twice the input is the usual size and a longer result only grows the string.
  out.reserve(cp1251.size() * 2);
  for (const char ch : cp1251) {
    const auto c = static_cast<unsigned char>(ch);
    // Three ranges: ASCII passes through, 0x80..0xBF go through kHigh, and 0xC0..0xFF count up
    // from U+0410; for example byte 0xC1 gives U+0411, which the two-byte branch writes as 0xD0
    // 0x91.
    const uint32_t u = c < 0x80 ? c : c < 0xC0 ? kHigh[c - 0x80] : 0x0410u + (c - 0xC0u);
    // No code point here exceeds 0xFFFF, so one to three bytes always suffice.
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::string PseudoText(std::string_view english) {
  // Example: "Go out" becomes "[Goo oouut]"; characters other than a, e, i, o, u and their
  // capitals are copied unchanged.
  std::string out = "[";
  for (const char c : english) {
    switch (c) {
      case 'a':
      case 'o':
      case 'u':
      case 'A':
      case 'O':
      case 'U':
        out += c;
        out += c;
        break;
      case 'e': out += "\xB8\xB8"; break;  // yo, an e with two dots in code page 1251
      case 'E': out += "\xA8\xA8"; break;
      case 'i': out += "\xBF\xBF"; break;  // yi, an i with two dots
      case 'I': out += "\xAF\xAF"; break;
      default: out += c;
    }
  }
  out += ']';
  return out;
}

}  // namespace core
