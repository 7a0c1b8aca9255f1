// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/LayerScript.h"

#include <algorithm>

namespace layers {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The reason is what, a blank and the text in single quotes, as in not a number '12q'.
[[noreturn]] void Bad(std::string_view what, std::string_view text) {
  throw ScriptError(std::string(what) + " '" + std::string(text) + "'");
}

// Hex digits into 32 bits; at most eight significant digits fit.
uint32_t ParseHex(std::string_view digits, std::string_view whole) {
  if (digits.empty()) Bad("not a number", whole);
  uint64_t v = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) Bad("not a number", whole);
    v = v * 16 + static_cast<uint64_t>(d);
    // Checked after each digit, so leading zeros never count: "000000001" is 1, while "100000000"
    // fails at its ninth digit.
    if (v > 0xFFFFFFFFu) Bad("number too large", whole);
  }
  return static_cast<uint32_t>(v);
}

}  // namespace

bool NextScriptLine(std::string_view text, size_t& pos, std::string_view& line) {
  // Skips the CR and LF run left after the previous line; find_first_not_of gives npos at the end,
  // clamped to the size.
  pos = std::min(text.find_first_not_of("\r\n", pos), text.size());
  if (pos == text.size()) return false;
  const size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
  line = text.substr(pos, end - pos);
  pos = end;
  return true;
}

std::vector<std::string_view> SplitScriptLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  std::string_view line;
  while (NextScriptLine(text, pos, line)) lines.push_back(line);
  return lines;
}

size_t CountTextLines(std::string_view text) {
  size_t lines = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A CR counts only when no LF follows it, so "a\r\nb" counts 2 lines and "a\r\rb" 3; empty
    // text counts 0.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  }
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') ++lines;
  return lines;
}

std::string PrepareLine(std::string_view line) {
  std::string s(line);
  // The search covers the whole line, values included, in any case: "SRC=a" becomes "SRC=a BLT ",
  // while "TEXT=blt" gets no BLT.
  if (UpperAscii(s).find("BLT") == std::string::npos) s += " BLT ";
  // TakeToken needs a blank after each token, so without this the last one would never be taken.
  if (s.empty() || s.back() != ' ') s += ' ';
  return s;
}

// Only the very first character counts; a line starting with a blank is no comment.
bool IsCommentLine(std::string_view line) { return !line.empty() && (line[0] == '#' || line[0] == ';'); }

bool TakeToken(std::string_view& rest, std::string_view& token) {
  const size_t blank = rest.find(' ');
  if (blank == std::string_view::npos) return false;
  token = rest.substr(0, blank);
  rest.remove_prefix(blank + 1);
  return true;
}

KeyValue SplitKeyValue(std::string_view token) {
  const size_t eq = token.find('=');
  // Without '=', eq is npos and npos + 1 wraps to 0, so the value is the whole token: "kerning"
  // gives key "KERNING", value "kerning".
  KeyValue kv{UpperAscii(token.substr(0, eq)), std::string(token.substr(eq + 1))};
  if (kv.key == "X") kv.key = "X1";
  if (kv.key == "Y") kv.key = "Y1";
  return kv;
}

std::string SubstituteVars(std::string value, const LayerVarTable& vars) {
  int replaced = 0;
  // Each search starts again from the front, so a variable whose value holds "$VAR" is replaced in
  // turn; the count stops a cycle.
  for (size_t at = value.find("$VAR"); at != std::string::npos; at = value.find("$VAR")) {
    const char digit = at + 4 < value.size() ? value[at + 4] : '\0';
    if (digit < '1' || digit > '9') Bad("bad variable reference in", value);
    if (++replaced > kMaxVarReplacements) Bad("variables refer to each other without end in", value);
    value.replace(at, 5, vars[static_cast<size_t>(digit - '1')]);
  }
  return value;
}

int32_t ParseNumber(std::string_view s) {
  if (s.empty()) Bad("not a number", s);
  // Hex above 7FFFFFFF becomes negative: "$FFFFFFFF" gives -1.
  if (s[0] == '$' || s[0] == 'x' || s[0] == 'X') return static_cast<int32_t>(ParseHex(s.substr(1), s));
  if (s.size() > 1 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
    return static_cast<int32_t>(ParseHex(s.substr(2), s));
  size_t i = 0;
  const bool negative = s[0] == '-';
  if (s[0] == '+' || s[0] == '-') i = 1;
  if (i == s.size()) Bad("not a number", s);
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') Bad("not a number", s);
    v = v * 10 + (s[i] - '0');
    // The bound admits 2147483648 so that "-2147483648" parses; without a minus sign the next
    // check refuses it.
    if (v > int64_t{2147483648}) Bad("number too large", s);
  }
  if (negative) v = -v;
  if (v > 2147483647) Bad("number too large", s);
  return static_cast<int32_t>(v);
}

uint32_t ParseColor(std::string_view s) {
  const std::string upper = UpperAscii(s);
  const size_t h = upper.find('H');
  // Without an 'H' the colour is a number, so "$FF00FF" works and "-1" gives 0xFFFFFFFF.
  if (h == std::string::npos) return static_cast<uint32_t>(ParseNumber(s));
  std::string_view digits(upper.data(), h);
  // "123456789H" is 0x23456789; a leading 'H' gives 0.
  if (digits.size() > 8) digits.remove_prefix(digits.size() - 8);
  uint32_t v = 0;
  for (char c : digits) {
    const int d = HexDigit(c);
    if (d < 0) Bad("not a colour", s);
    v = v * 16 + static_cast<uint32_t>(d);
  }
  return v;
}

std::vector<std::string_view> SplitCommas(std::string_view s) {
  std::vector<std::string_view> items;
  for (;;) {
    const size_t comma = s.find(',');
    // "" gives one empty item, "1,,2" three with an empty middle.
    items.push_back(s.substr(0, comma));
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return items;
}

std::vector<std::pair<int, std::string>> ParseSrcParams(std::string_view value) {
  std::vector<std::pair<int, std::string>> sets;
  const size_t open = value.find('(');
  if (open == std::string_view::npos) return sets;
  // Between the first '(' and the last character (normally ')'), at most 39.
  std::string text(open + 1 < value.size() ? value.substr(open + 1, value.size() - open - 2) : std::string_view{});
  text = text.substr(0, kLayerVarLength);
  // Text cut at 39 gets no closing '/', so its unclosed last group is dropped unless it is the
  // first.
  if (text.size() < kLayerVarLength) text += '/';
  // The first group is always read; further ones while a '/' is left. A group
  // without its '/' (only possible first) empties its variable.
  do {
    const size_t slash = text.find('/');
    const std::string group = text.substr(0, slash);
    // A group starting with 0 or a non-digit sets nothing.
    const int n = group.empty() ? 0 : group[0] - '0';
    if (n >= 1 && n <= kLayerVarCount)
      sets.emplace_back(n, slash != std::string::npos && group.size() > 2 ? group.substr(2) : std::string{});
    text.erase(0, slash == std::string::npos ? 0 : slash + 1);
  } while (text.find('/') != std::string::npos);
  return sets;
}

}  // namespace layers
