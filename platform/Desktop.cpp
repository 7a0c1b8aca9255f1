// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Desktop.h"

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

#include "basics/Ascii.h"
#include "platform/Files.h"

namespace platform {
namespace {

using basics::EqualNoCase;
using basics::TrimmedView;

// The value of key in an ini-style text; the last one counts, as in the desktops' readers.
std::optional<std::string_view> ValueOf(std::string_view text, std::string_view key) {
  std::optional<std::string_view> found;
  // Only the first kDesktopSettingsMaxBytes bytes are scanned; a line cut there is read as it
  // stands.
  if (text.size() > kDesktopSettingsMaxBytes) text = text.substr(0, kDesktopSettingsMaxBytes);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Trimming drops a trailing carriage return too, since byte 13 is below 33; a last line
    // without a newline is still read.
    const std::string_view line = TrimmedView(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // Section headers are skipped, not tracked, so a key counts in whichever section it stands.
    if (line.empty() || line.front() == '#' || line.front() == ';' || line.front() == '[') continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos || !EqualNoCase(TrimmedView(line.substr(0, eq)), key)) continue;
    // Each match overwrites the last: "a=1" then "A = 2" yields "2".
    found = TrimmedView(line.substr(eq + 1));
  }
  return found;
}

}  // namespace

bool ProgramOnPath(std::string_view program, std::string_view path) {
  // A name with a slash is never searched; empty PATH entries are skipped rather than taken as the
  // current folder.
  if (program.empty() || program.find('/') != std::string_view::npos) return false;
  while (!path.empty()) {
    const std::size_t colon = path.find(':');
    const std::string_view folder = path.substr(0, colon);
    path = colon == std::string_view::npos ? std::string_view{} : path.substr(colon + 1);
    if (folder.empty()) continue;
    const std::string file = std::string(folder) + "/" + std::string(program);
    // Only an entry executable by this process counts.
    if (::access(file.c_str(), X_OK) == 0) return true;
  }
  return false;
}

bool UrlOpenerAvailable() {
  const char* path = std::getenv("PATH");
  return path && ProgramOnPath("xdg-open", path);
}

bool SettingsAskReducedMotion(std::string_view text, std::string_view kind) {
  if (kind == "gtk") {
    const std::optional<std::string_view> v = ValueOf(text, "gtk-enable-animations");
    // A missing key, or any other value such as "true", asks for nothing.
    return v && (EqualNoCase(*v, "false") || EqualNoCase(*v, "0") || EqualNoCase(*v, "no") || EqualNoCase(*v, "off"));
  }
  if (kind == "kde") {
    const std::optional<std::string_view> v = ValueOf(text, "AnimationDurationFactor");
    // Only zeros and dots ask: "0.00" gives true, "0.5" false; a lone "." also counts.
    if (!v || v->empty()) return false;
    // 0, 0.0, 0.00 ...: instant. Anything else (a number above 0, or not a number) moves.
    for (const char c : *v)
      if (c != '0' && c != '.') return false;
    return true;
  }
  // Any other kind is unknown and asks for nothing.
  return false;
}

bool DesktopPrefersReducedMotion(const std::string& configHome) {
  std::string home = configHome;
  // An XDG_CONFIG_HOME counts only when absolute, then HOME plus /.config; neither gives false.
  if (home.empty()) {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/')
      home = xdg;
    else if (const char* h = std::getenv("HOME"); h && *h == '/')
      home = std::string(h) + "/.config";
    else
      return false;
  }
  const struct {
    const char* file;
    const char* kind;
  } files[] = {{"/gtk-3.0/settings.ini", "gtk"}, {"/gtk-4.0/settings.ini", "gtk"}, {"/kdeglobals", "kde"}};
  // GTK 3, GTK 4, then KDE; the first file that asks wins.
  for (const auto& f : files) {
    bool tooLarge = false;
    std::optional<std::vector<uint8_t>> bytes = ReadHostFile(home + f.file, kDesktopSettingsMaxBytes, &tooLarge);
    if (!bytes) continue;  // missing, unreadable or too long: it says nothing
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (SettingsAskReducedMotion(text, f.kind)) return true;
  }
  return false;
}

}  // namespace platform
