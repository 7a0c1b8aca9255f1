// SPDX-License-Identifier: GPL-3.0-or-later
// Layer scripts with the pictures they reach. The input is up to four files
// separated by lines "#--": the script a.lay that is rendered, a second
// script b.lay, a link picture c.lnk and a text panel d.txt, all in one
// folder beside a small picture p.bmp, so SRC, the surface cache, link
// pictures and panels all take part.
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "core/Timing.h"
#include "display/DxImages.h"
#include "display/UColors.h"
#include "layers/LayerRun.h"
#include "layers/LayerVars.h"
#include "layers/LoadSurface.h"
#include "layers/PictureCache.h"

namespace {

// A 2 x 2 24-bit BMP: blue, green / red, near black (rows bottom-up, padded to 8 bytes).
std::vector<uint8_t> SmallPicture() {
  std::vector<uint8_t> b = {'B', 'M'};
  auto put32 = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put32(70), put32(0), put32(54);                      // file size, reserved, pixel offset
  put32(40), put32(2), put32(2), put32(1 | 24 << 16);  // header size, width, height, planes and bits
  put32(0), put32(16), put32(0), put32(0), put32(0), put32(0);
  const uint8_t rows[] = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 5, 5, 5, 0, 0};
  b.insert(b.end(), rows, rows + sizeof rows);
  return b;
}

bool SetUpLayers() {
  fuzz::SetUp();
  core::InitStopwatches();
  (void)display::DetectPixelFormat(display::kFormat565);
  const std::vector<uint8_t> picture = SmallPicture();
  fuzz::WriteFile("p.bmp", picture.data(), picture.size());
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = SetUpLayers();
  (void)ready;
  static const char* const kFiles[] = {"a.lay", "b.lay", "c.lnk", "d.txt"};
  const auto parts = fuzz::SplitParts({reinterpret_cast<const char*>(data), size}, "\n#--\n", 4);
  for (size_t i = 0; i < 4; ++i) fuzz::WriteFile(kFiles[i], i < parts.size() ? parts[i] : std::string_view{});
  auto reset = [] {
    layers::EmptySurfaceCache();
    layers::ResetLoader();  // which puts the game's work limit back
    layers::ResetLayerVars();
    // 2^21 units of work per input (a 256 x 256 canvas made, filled and
    // copied a few times; at most a fifth of a millisecond of the costliest
    // work) reach every command and the budget's own failure far sooner than
    // the game's budget; the scripts' parsing is the same either way.
    layers::SetScriptWorkLimit(int64_t{1} << 21);
  };
  reset();
  fuzz::CleanEnd([] { (void)layers::LoadSurface("a.lay"); });
  // Nothing outlives the input: a run that ends holding more memory than it
  // began with is run again by libFuzzer to look for a leak.
  reset();
  return 0;
}
