// SPDX-License-Identifier: GPL-3.0-or-later
// A mode's buttons.inf.
#include <string_view>

#include "FuzzSupport.h"
#include "screens/UModes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A function-local static runs SetUp once per process, before the first input is read.
  static const bool ready = fuzz::SetUp();
  (void)ready;
  // Built fresh on each call, so buttons read from one input never carry into the next.
  screens::tmode mode;
  fuzz::CleanEnd([&] {
    try {
      screens::ReadButtonsFile({reinterpret_cast<const char*>(data), size}, "buttons.inf", mode);
    } catch (const screens::ButtonsFileError&) {}
  });
  return 0;
}
