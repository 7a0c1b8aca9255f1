// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/WindowChoice.h"

#include "platform/Files.h"

namespace core {
namespace {

constexpr std::string_view kSettingFile = "Inf\\Window.inf";
constexpr size_t kMaxSettingBytes = 64;

// Only a is folded to lower case, so b must already be lower case. Only ASCII letters A to Z fold.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

// "  Windowed \r\n" starts at 2, takes the word "Windowed", finds only blanks after it and gives
// false. "full screen" has a second word and gives nothing.
std::optional<bool> ParseWindowSetting(std::string_view text) {
  // The cut comes first, so a word starting beyond byte 64 is never seen.
  text = text.substr(0, kMaxSettingBytes);
  const size_t start = text.find_first_not_of(" \t");
  // Empty text, or text of blanks and tabs only, means no choice.
  if (start == std::string_view::npos) return std::nullopt;
  text.remove_prefix(start);
  const size_t end = text.find_first_of(" \t\r\n");
  const std::string_view word = text.substr(0, end);
  if (end != std::string_view::npos && text.find_first_not_of(" \t\r\n", end) != std::string_view::npos)
    return std::nullopt;  // one word only
  if (SameWord(word, "fullscreen")) return true;
  if (SameWord(word, "windowed")) return false;
  return std::nullopt;
}

std::optional<bool> LoadWindowSetting() {
  // The file is tiny; anything larger is not ours and reads as no choice.
  auto bytes = platform::ReadWholeFile(kSettingFile, kMaxSettingBytes);
  // A failed read gives the same answer as an invalid text: no stored choice.
  if (!bytes) return std::nullopt;
  return ParseWindowSetting(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool SaveWindowSetting(bool fullscreen) {
  // The CRLF after the word is allowed by ParseWindowSetting, so a saved setting reads back as the
  // same choice.
  const std::string_view line = fullscreen ? "fullscreen\r\n" : "windowed\r\n";
  return platform::ReplaceFile(kSettingFile, line.data(), line.size());  // whole or not at all
}

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  // An option with a value takes the next argument, or what follows '='.
  auto value = [&](int& i, std::string_view a, std::string_view name, std::string& into) {
    // "--board=" alone matches with an empty value and sets no error.
    if (a.size() > name.size() && a.substr(0, name.size()) == name && a[name.size()] == '=') {
      into = std::string(a.substr(name.size() + 1));
      return true;
    }
    if (a != name) return false;
    // A trailing "--board" records "--board needs a value" but still returns true. That keeps it
    // from being reported as an unknown argument.
    if (i + 1 < argc && argv[i + 1]) {
      into = argv[++i];
    } else if (line.error.empty()) {
      line.error = std::string(name) + " needs a value";
    }
    return true;
  };
  // The loop starts at 1, skipping the program name in argv[0].
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i] ? argv[i] : "";
    if (value(i, a, "--board", line.board) || value(i, a, "--replay", line.replayFile) ||
        value(i, a, "--challenge", line.challenge) || value(i, a, "--date", line.date)) {
      continue;
    } else if (a == "--daily") {
      line.daily = true;
    } else if (a == "--fullscreen") {
      line.fullscreen = true;
    } else if (a == "--windowed") {
      line.fullscreen = false;
    } else if (a == "--help" || a == "-h") {
      line.help = true;
    } else if (a == "--version") {
      line.version = true;
    } else if (a == "--lang" && i + 1 < argc && argv[i + 1]) {
      line.language = argv[++i];
    } else if (a.starts_with("--lang=") && a.size() > 7) {
      line.language = std::string(a.substr(7));
    } else if (line.error.empty()) {
      line.error = "unknown argument '" + std::string(a) + "'";
      line.wrong = std::string(a);
    }
  }
  return line;
}

// The command line wins, then the stored setting, and without either the game starts in full
// screen.
bool StartFullscreen(const CommandLine& line, std::optional<bool> stored) {
  if (line.fullscreen) return *line.fullscreen;
  return stored.value_or(true);
}

}  // namespace core
