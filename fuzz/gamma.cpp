// SPDX-License-Identifier: GPL-3.0-or-later
// The gamma setting of "inf\gamma.inf".
#include "FuzzSupport.h"
#include "display/UColors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = fuzz::SetUp();
  (void)ready;
  fuzz::WriteFile("inf\\gamma.inf", data, size);
  fuzz::CleanEnd([] { display::BuildGammaTable(); });
  return 0;
}
