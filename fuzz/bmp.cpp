// SPDX-License-Identifier: GPL-3.0-or-later
// BMP pictures through the game's image decoder.
#include "FuzzSupport.h"
#include "display/DxImages.h"
#include "display/UColors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = fuzz::SetUp();
  (void)ready;
  fuzz::CleanEnd([&] {
    try {
      (void)display::DecodeImage({data, size}, display::ImageKind::Bmp);
    } catch (const display::ImageError&) {}
  });
  return 0;
}
