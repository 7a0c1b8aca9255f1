// SPDX-License-Identifier: GPL-3.0-or-later
// The include check: every #include of the program's folders must point down
// the stack (or stay in its own folder), and only platform/ names SDL.
//
// The stack, bottom first: basics (header-only, no system calls); platform; core; resources and controlfiles side by
// side; display and sound side by side; layers; screens; game; app. Folders
// side by side do not include each other. Tools, tests, benchmarks and fuzz targets may use anything and
// are not checked. A few includes inside one folder are refused too (a helper
// that must not include the file that uses it: game/MainAssist and game/UMain). Only includes written "folder/File.h"
// or <SDL...> are looked at; a line is read as an include when it starts with #include.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace layering {

// One include that breaks the rule.
struct Violation {
  std::string file;      // relative to the checked root, '/' separated
  int line = 0;          // 1-based
  std::string included;  // as written between the quotes or brackets
  std::string reason;
};

// The level of a program folder (0 basics, 1 platform .. 8 app), or -1 when the folder is not one.
[[nodiscard]] int LayerOf(const std::string& folder);

// Every violation in the .h and .cpp files of the program's folders under root.
[[nodiscard]] std::vector<Violation> CheckIncludes(const std::filesystem::path& root);

// "file:line: includes X (reason)".
[[nodiscard]] std::string Describe(const Violation& v);

}  // namespace layering
