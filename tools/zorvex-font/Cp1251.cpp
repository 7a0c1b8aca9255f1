/*
 * Converts between code page 1251 bytes and Unicode through one 128-entry table for bytes
 * 0x80..0xFF, while bytes below 0x80 stand for themselves. Utf8ToCp1251 decodes one UTF-8 sequence
 * at a time and searches the table for its code point. Cp1251ToUtf8 goes the other way through
 * Cp1251ToUnicode and PutUtf8. The decoder stops at the first broken or unmappable character and
 * reports it through unmapped, so a partial result is never returned.
 */
#include "Cp1251.h"

#include <array>

namespace fonttool {
namespace {

// Code points of bytes 0x80..0xFF; 0 where the code page has no character (0x98).
constexpr std::array<uint16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Appends code point u as UTF-8.
void PutUtf8(std::string& out, uint32_t u) {
  // Three bytes at most are enough, because the table holds uint16_t values and the replacement
  // 0xFFFD is below 0x10000 too. For example, U+00E9 takes the two-byte branch and becomes C3 A9.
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

}  // namespace

// The subtraction turns byte 0x80 into table index 0 and byte 0xFF into 127.
uint32_t Cp1251ToUnicode(uint8_t c) { return c < 0x80 ? c : kHigh[c - 0x80]; }

std::optional<std::string> Utf8ToCp1251(std::string_view utf8, uint32_t& unmapped) {
  std::string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto b = static_cast<uint8_t>(utf8[i]);
    uint32_t u = 0;
    int extra = 0;
    if (b < 0x80) u = b;
    else if ((b & 0xE0) == 0xC0) u = b & 0x1Fu, extra = 1;
    else if ((b & 0xF0) == 0xE0) u = b & 0x0Fu, extra = 2;
    else if ((b & 0xF8) == 0xF0) u = b & 0x07u, extra = 3;
    else {
      unmapped = b;
      return std::nullopt;
    }
    // The last continuation byte sits at i + extra, so that index must be inside the view. A lead
    // byte 0xC3 as the final byte fails here and is reported as 0xC3.
    if (i + static_cast<size_t>(extra) >= utf8.size()) {  // cut short
      unmapped = b;
      return std::nullopt;
    }
    for (int k = 1; k <= extra; ++k) {
      const auto n = static_cast<uint8_t>(utf8[i + static_cast<size_t>(k)]);
      if ((n & 0xC0) != 0x80) {
        unmapped = b;
        return std::nullopt;
      }
      // Each continuation byte adds its low six bits. For example, C3 A9 gives (0x03 << 6) | 0x29
      // = 0xE9.
      u = u << 6 | (n & 0x3F);
    }
    i += 1 + static_cast<size_t>(extra);
    // Code point zero always takes this branch, so the zero entry in the table can never be
    // matched by the search below.
    if (u < 0x80) {
      out += static_cast<char>(u);
      continue;
    }
    size_t k = 0;
    while (k < kHigh.size() && kHigh[k] != u) ++k;
    // A code point that is not in the table fails the whole conversion, and the code point itself,
    // not its lead byte, goes into unmapped.
    if (k == kHigh.size()) {
      unmapped = u;
      return std::nullopt;
    }
    out += static_cast<char>(0x80 + k);
  }
  return out;
}

std::string Cp1251ToUtf8(std::string_view text) {
  std::string out;
  for (char c : text) {
    const uint32_t u = Cp1251ToUnicode(static_cast<uint8_t>(c));
    // A byte with no code point becomes U+FFFD rather than a zero character in the output.
    PutUtf8(out, u ? u : 0xFFFD);
  }
  return out;
}

}  // namespace fonttool
