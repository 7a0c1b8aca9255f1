// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs' files: size.inf (text), Options.inf (8 bytes) and scores.inf
// (400 bytes and a tail), each read from the same input.
#include <string_view>

#include "FuzzSupport.h"
#include "screens/UHiscores.h"
#include "screens/UOptions.h"
#include "screens/UWindowedMode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = fuzz::SetUp();
  (void)ready;
  fuzz::CleanEnd([&] {
    try {
      (void)screens::ReadSizeFile({reinterpret_cast<const char*>(data), size}, "size.inf");
    } catch (const screens::SizeFileError&) {}
    fuzz::WriteFile("Inf/Options.inf", data, size);
    fuzz::WriteFile("Inf/scores.inf", data, size);
    screens::LoadOptions();
    screens::LoadHiscores();
    for (const screens::HiscoreEntry& e : screens::Hiscores()) (void)e.Name();
    (void)screens::PlaceForScore(screens::Hiscores(), 1000);
  });
  return 0;
}
