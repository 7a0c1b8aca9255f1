// SPDX-License-Identifier: GPL-3.0-or-later
#include "controlfiles/MyServis.h"

#include <algorithm>

#include "basics/Ascii.h"
#include "platform/Files.h"

namespace controlfiles {
namespace {

constexpr std::string_view kUnterminated = "Warning! Unterminated string: ";

struct ServisState {
  std::string warningsFile;
};
ServisState g_servis;

bool StartsWith(std::string_view text, size_t pos, std::string_view prefix) {
  return !prefix.empty() && text.size() - pos >= prefix.size() && text.compare(pos, prefix.size(), prefix) == 0;
}

// Reads the quoted token opening at text[pos]; returns the position after its
// closing quote, or npos when it is unterminated (token then holds the rest).
size_t ReadQuoted(std::string_view text, size_t pos, char quote, std::string& token) {
  size_t i = pos + 1;
  while (i < text.size()) {
    if (text[i] == quote) {
      if (i + 1 < text.size() && text[i + 1] == quote) {
        token += quote;  // a doubled quote stands for one
        i += 2;
        continue;
      }
      return i + 1;
    }
    token += text[i];
    ++i;
  }
  return std::string_view::npos;
}

}  // namespace

StringArr SplitQuoted(std::string_view separator, std::string_view text, char quote, size_t maxTokens) {
  StringArr result;
  result.reserve(std::min<size_t>(maxTokens, 4));  // most splits give a few tokens: one allocation
  auto keep = [&](std::string_view token) {
    if (result.size() < maxTokens) result.emplace_back(token);
  };
  size_t pos = 0;
  // The cursor walks the text instead of cutting a copy, so long lines stay linear.
  while (true) {
    if (StartsWith(text, pos, separator)) {
      pos += separator.size();
      continue;
    }
    if (pos >= text.size()) break;
    if (text.size() - pos > 1 && text[pos] == quote) {
      std::string token;
      size_t next = ReadQuoted(text, pos, quote, token);
      if (next == std::string_view::npos) {
        std::string warning(kUnterminated);
        warning += quote;
        warning += token;
        WriteWarning(warning);
        break;
      }
      keep(token);
      pos = next;
      continue;
    }
    size_t p = separator.empty() ? std::string_view::npos : text.find(separator, pos);
    if (p == std::string_view::npos) {
      keep(text.substr(pos));
      break;
    }
    keep(text.substr(pos, p - pos));
    pos = p + 1;  // only the first character of a longer separator goes with the token
  }
  return result;
}

std::string QuoteIfNeeded(std::string_view element, std::string_view separator, char quote) {
  if (separator.empty() || element.find(separator) == std::string_view::npos) return std::string(element);
  std::string quoted(1, quote);
  for (char c : element) {
    quoted += c;
    if (c == quote) quoted += quote;
  }
  quoted += quote;
  return quoted;
}

std::string JoinQuoted(const StringArr& elements, std::string_view separator, char quote) {
  std::string joined;
  for (size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) joined += separator;
    joined += QuoteIfNeeded(elements[i], separator, quote);
  }
  return joined;
}

std::string TrimBlanks(std::string_view text) { return std::string(basics::TrimmedView(text)); }

void SetWarningsFile(std::string_view fileName) { g_servis.warningsFile = fileName; }

const std::string& WarningsFile() { return g_servis.warningsFile; }

void WriteWarning(std::string_view text) {
  if (g_servis.warningsFile.empty()) return;
  std::string line(text);
  line += "\r\n";
  platform::AppendToFile(g_servis.warningsFile, line);  // a warning that cannot be written is lost
}

void ResetServis() { g_servis = ServisState{}; }

}  // namespace controlfiles
