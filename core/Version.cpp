// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Version.h"

// Only this file is compiled with the version, so a new version rebuilds one file.
#ifndef ZORVEX_VERSION
#error "ZORVEX_VERSION is set by core/CMakeLists.txt"
#endif

namespace core {

const char* GameVersion() { return ZORVEX_VERSION; }

}  // namespace core
