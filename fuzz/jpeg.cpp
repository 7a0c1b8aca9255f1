// SPDX-License-Identifier: GPL-3.0-or-later
// JPEG pictures through the game's image decoder.
//
// The seeds are the game's 800 x 600 pictures, and decoding one costs tens of
// milliseconds under the sanitizers. So the harness clamps the size each
// frame header declares to 64 x 64 in a copy of the input: the same markers,
// tables and scans are read, for a small picture. Big sizes and the limits
// that refuse them are covered by the image tests.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzSupport.h"
#include "display/DxImages.h"
#include "display/UColors.h"

namespace {

constexpr unsigned kMaxSide = 64;

// Start-of-frame markers: FFC0..FFCF but DHT (C4), JPG (C8) and DAC (CC).
bool IsFrameHeader(uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

void ClampSide(uint8_t* be16) {
  const unsigned side = static_cast<unsigned>(be16[0]) << 8 | be16[1];
  if (side <= kMaxSide) return;
  be16[0] = 0;
  be16[1] = static_cast<uint8_t>(kMaxSide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = fuzz::SetUp();
  (void)ready;
  std::vector<uint8_t> picture(data, data + size);
  // FF Cn, length (2), precision (1), height (2), width (2).
  for (size_t i = 0; i + 9 <= picture.size(); ++i) {
    if (picture[i] != 0xFF || !IsFrameHeader(picture[i + 1])) continue;
    ClampSide(&picture[i + 5]);
    ClampSide(&picture[i + 7]);
  }
  fuzz::CleanEnd([&] {
    try {
      (void)display::DecodeImage(picture, display::ImageKind::Jpeg);
    } catch (const display::ImageError&) {}
  });
  return 0;
}
