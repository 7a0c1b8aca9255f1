// SPDX-License-Identifier: GPL-3.0-or-later
#include "PoConvert.h"

#include <cstdio>

#include "tools/zorvex-font/Cp1251.h"

namespace potool {
namespace {

// A palette font is this many header bytes and then 224 glyphs. The byte at offset 15 is the glyph
// size, and bytes 16 to 239 hold one value for each code from 32 to 255.
constexpr size_t kPaletteHeader = 240;
// A smooth font must be longer than this, because the value for code c is read at 224 + c, so
// codes 32 to 255 use bytes 256 to 479.
constexpr size_t kSmoothGlyphs = 480;

std::string CodePoint(uint32_t u) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", u);
  return buf;
}

// Only the first occurrence of from is replaced; s comes back unchanged when from is absent.
std::string Replace(std::string s, std::string_view from, std::string_view to) {
  if (const size_t at = s.find(from); at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

}  // namespace

// The palette test comes first and needs an exact size: with glyph size 32 the file must be 240 +
// 224 × 32 = 7408 bytes. Any other size above 480 is read as a smooth font. A code is drawable
// when its byte is non-zero, and codes below 32 are not set here.
bool ReadCoverage(std::string_view b, FontCoverage& out) {
  const auto byte = [&](size_t at) { return static_cast<uint8_t>(b[at]); };
  // A palette font is its header and 224 glyphs of (offset 15) bytes each.
  if (b.size() >= kPaletteHeader && byte(15) > 0 && b.size() == kPaletteHeader + 224u * byte(15)) {
    for (int c = 32; c < 256; ++c) out.drawable[c] = byte(16 + static_cast<size_t>(c) - 32) > 0;
    return true;
  }
  if (b.size() > kSmoothGlyphs) {
    for (int c = 32; c < 256; ++c) out.drawable[c] = byte(224 + static_cast<size_t>(c)) > 0;
    return true;
  }
  return false;
}

// The text is split on '\n' only. An input ending in '\n' gives no extra empty line, and a last
// line without one gains it. Comment lines and lines that fail conversion are left out of the
// text.
Converted ConvertPo(std::string_view utf8, const std::vector<FontCoverage>& fonts) {
  Converted out;
  size_t lineNo = 0;
  for (size_t start = 0; start < utf8.size();) {
    size_t end = utf8.find('\n', start);
    if (end == std::string_view::npos) end = utf8.size();
    const std::string_view line = utf8.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (!line.empty() && line[0] == '#') continue;
    uint32_t unmapped = 0;
    const std::optional<std::string> converted = fonttool::Utf8ToCp1251(line, unmapped);
    if (!converted) {
      // Each error starts with "line ". The convert command skips those five characters and prints
      // the rest after the input's name.
      out.errors.push_back("line " + std::to_string(lineNo) + ": " + CodePoint(unmapped) +
                           " is not in code page 1251, which the game's fonts draw");
      continue;
    }
    for (const unsigned char c : *converted) {
      if (c < 32) continue;  // tabs; line ends never reach here
      // Every occurrence of a character is checked, and only the first font that lacks its glyph
      // is named.
      for (const FontCoverage& f : fonts) {
        if (!f.drawable[c]) {
          out.errors.push_back("line " + std::to_string(lineNo) + ": " + CodePoint(fonttool::Cp1251ToUnicode(c)) +
                               " has no glyph in " + f.name);
          break;
        }
      }
    }
    // Only the first "charset=UTF-8" on a line is rewritten. A '\r' is below 32, so it passes the
    // glyph check and stays in the text.
    out.text += Replace(*converted, "charset=UTF-8", "charset=CP1251");
    out.text += '\n';
  }
  return out;
}

void ArtTemplate::Add(std::string_view art, std::string_view fileName) {
  size_t lineNo = 0;
  for (size_t start = 0; start < art.size();) {
    size_t end = art.find('\n', start);
    if (end == std::string_view::npos) end = art.size();
    std::string_view line = art.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    // The caption is what follows the key and, except for "hint", a number.
    const size_t keyEnd = line.find(' ');
    if (keyEnd == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, keyEnd);
    if (key == "tile") continue;
    std::string_view caption = line.substr(keyEnd + 1);
    if (key != "hint") {
      const size_t numberEnd = caption.find(' ');
      if (numberEnd == std::string_view::npos) continue;
      caption = caption.substr(numberEnd + 1);
    }
    bool letter = false;
    for (const char c : caption) letter = letter || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!letter) continue;
    const std::string place = std::string(fileName) + ":" + std::to_string(lineNo);
    auto it = entries.begin();
    while (it != entries.end() && it->first != caption) ++it;
    if (it == entries.end())
      entries.emplace_back(std::string(caption), place);
    else
      it->second += " " + place;
  }
}

// Only '"' and '\\' are escaped, and captions hold no '\n' because Add splits on it. Each entry is
// followed by a blank line.
std::string ArtTemplate::Text() const {
  std::string out;
  for (const auto& [caption, places] : entries) {
    std::string quoted;
    for (const char c : caption) {
      if (c == '"' || c == '\\') quoted += '\\';
      quoted += c;
    }
    out += "#: " + places + "\nmsgid \"" + quoted + "\"\nmsgstr \"\"\n\n";
  }
  return out;
}

}  // namespace potool
