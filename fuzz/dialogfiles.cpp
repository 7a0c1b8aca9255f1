// SPDX-License-Identifier: GPL-3.0-or-later
// The dialogs' files: size.inf (text), Options.inf (8 bytes), scores.inf
// (400 bytes and a tail) and the last name's Name.inf, each read from the same input.
#include <string_view>

#include "FuzzSupport.h"
#include "screens/UHiscores.h"
#include "screens/UNewName.h"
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
    fuzz::WriteFile("Inf/Name.inf", data, size);
    const std::string offered = screens::OfferedName();
    // A name read is what parsing the same bytes gives, and fits the field.
    const std::string parsed = screens::ParseLastName({reinterpret_cast<const char*>(data), size});
    if (offered.empty() || offered.size() > static_cast<size_t>(screens::kNameMaxLength) ||
        (!parsed.empty() && offered != parsed))
      __builtin_trap();
  });
  return 0;
}
