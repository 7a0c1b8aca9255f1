// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's settings files read for reduced motion: any text, either kind.
#include <string_view>

#include "FuzzSupport.h"
#include "platform/Desktop.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)platform::SettingsAskReducedMotion(text, "gtk");
  (void)platform::SettingsAskReducedMotion(text, "kde");
  return 0;
}
