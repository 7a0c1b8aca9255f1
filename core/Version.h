// SPDX-License-Identifier: GPL-3.0-or-later
// The game's version, as the build sets it once (the project's VERSION in
// the top CMakeLists.txt): shown by --version and the About box.
#pragma once

namespace core {

// "MAJOR.MINOR.PATCH".
[[nodiscard]] const char* GameVersion();

}  // namespace core
