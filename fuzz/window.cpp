// SPDX-License-Identifier: GPL-3.0-or-later
// The player's window-mode setting "Inf\Window.inf".
#include "FuzzSupport.h"
#include "core/WindowChoice.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = fuzz::SetUp();
  (void)ready;
  fuzz::WriteFile("Inf\\Window.inf", data, size);
  const std::optional<bool> stored = core::LoadWindowSetting();
  // What was read is exactly what parsing the same bytes gives (when the file is small enough to be read).
  if (size <= 64 && stored != core::ParseWindowSetting(std::string_view(reinterpret_cast<const char*>(data), size)))
    __builtin_trap();
  return 0;
}
