// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/layering/IncludeLayers.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>
#include <utility>

namespace layering {
namespace {

namespace fs = std::filesystem;

// A folder may include only folders with a lower number. Equal numbers are side by side and are
// refused too. The order of this table is also the order in which CheckIncludes walks the folders,
// and so the order in which violations come out.
constexpr std::array<std::pair<std::string_view, int>, 11> kLayers{{
    {"basics", 0},
    {"platform", 1},
    {"core", 2},
    {"resources", 3},
    {"controlfiles", 3},
    {"display", 4},
    {"sound", 4},
    {"layers", 5},
    {"screens", 6},
    {"game", 7},
    {"app", 8},
}};

// Folders that no program folder may include, whatever their place.
constexpr std::array<std::string_view, 5> kOutside{"tests", "tools", "bench", "fuzz", "assets"};

// Includes inside one folder that would make two files call each other: the
// file named first is used by the included one and must not reach back.
struct Forbidden {
  // This is compared as a prefix, so "game/MainAssist." covers both the .h and the .cpp. The
  // trailing dot keeps a longer name such as game/MainAssistX.h out.
  std::string_view filePrefix;  // relative path up to the extension's dot
  std::string_view included;
  std::string_view reason;
};
// These are checked before same-folder includes are skipped, because both paths lie in game/ and
// would otherwise pass.
constexpr std::array<Forbidden, 1> kForbidden{{
    {"game/MainAssist.", "game/UMain.h", "the main screen uses its assist, not the other way round"},
}};

// The target of an #include line, and whether it was in quotes; empty when the line is none.
std::pair<std::string, bool> IncludeTarget(std::string_view line) {
  // Blanks are allowed before '#', after it, and before the opening delimiter, so "  #  include
  // \"core/Ulog.h\"" counts. A line that starts with "//" fails the '#' test, so a commented-out
  // include is ignored.
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos || line[i] != '#') return {};
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string_view::npos || line.compare(i, 7, "include") != 0) return {};
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string_view::npos || (line[i] != '"' && line[i] != '<')) return {};
  // For example, #include <SDL2/SDL.h> gives {"SDL2/SDL.h", false}. A line with no closing
  // delimiter yields empty.
  const char close = line[i] == '"' ? '"' : '>';
  const size_t end = line.find(close, i + 1);
  if (end == std::string_view::npos) return {};
  return {std::string(line.substr(i + 1, end - i - 1)), close == '"'};
}

void CheckFile(const fs::path& root, const fs::path& file, const std::string& folder, std::vector<Violation>& out) {
  std::ifstream in(file, std::ios::binary);
  const std::string relative = file.lexically_relative(root).generic_string();
  const int own = LayerOf(folder);
  std::string text;
  // Line numbers count getline calls from 1, so they match the 1-based Violation::line.
  for (int number = 1; std::getline(in, text); ++number) {
    auto [target, quoted] = IncludeTarget(text);
    if (target.empty()) continue;
    // Of the angle-bracket includes, only names starting with "SDL" are looked at, which catches
    // both <SDL.h> and <SDL2/SDL.h>. All other system headers pass.
    if (!quoted) {
      if (target.rfind("SDL", 0) == 0 && folder != "platform")
        out.push_back({relative, number, target, "only platform/ uses SDL"});
      continue;
    }
    const size_t slash = target.find('/');
    // A quoted include without a slash names no folder and is not checked.
    if (slash == std::string::npos) continue;
    for (const Forbidden& f : kForbidden)
      if (relative.rfind(f.filePrefix, 0) == 0 && target == f.included)
        out.push_back({relative, number, target, std::string(f.reason)});
    const std::string top = target.substr(0, slash);
    if (top == folder) continue;
    // These folders have no layer, so LayerOf returns -1 below and each such include is reported
    // only once.
    for (std::string_view outside : kOutside)
      if (top == outside) out.push_back({relative, number, target, top + "/ is not part of the program"});
    const int other = LayerOf(top);
    // A top folder that is neither a layer nor outside, such as a third-party one, is not checked.
    if (other < 0) continue;
    if (other > own)
      out.push_back({relative, number, target, top + "/ sits above " + folder + "/"});
    else if (other == own)
      out.push_back({relative, number, target, top + "/ sits beside " + folder + "/"});
  }
}

}  // namespace

int LayerOf(const std::string& folder) {
  for (const auto& [name, level] : kLayers)
    if (name == folder) return level;
  return -1;
}

std::vector<Violation> CheckIncludes(const fs::path& root) {
  std::vector<Violation> out;
  for (const auto& [name, level] : kLayers) {
    const fs::path dir = root / name;
    // Folders that are absent are skipped, so a partial tree such as a test's still checks.
    if (!fs::is_directory(dir)) continue;
    std::vector<fs::path> files;
    // The walk is recursive, so screens/sub/Deep.h is judged as part of screens/.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
    // Directory order is unspecified, so the files are sorted to make the report stable.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) CheckFile(root, f, std::string(name), out);
  }
  return out;
}

std::string Describe(const Violation& v) {
  return v.file + ":" + std::to_string(v.line) + ": includes " + v.included + " (" + v.reason + ")";
}

}  // namespace layering
