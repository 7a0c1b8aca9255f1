// SPDX-License-Identifier: GPL-3.0-or-later
// The cursor hotspots of "mouse\mouse.inf".
#include "FuzzSupport.h"
#include "display/DxUse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = fuzz::SetUp();
  (void)ready;
  fuzz::WriteFile("mouse\\mouse.inf", data, size);
  fuzz::CleanEnd([] { display::LoadCursorHotspots(); });
  return 0;
}
