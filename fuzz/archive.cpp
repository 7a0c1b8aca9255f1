// SPDX-License-Identifier: GPL-3.0-or-later
// Resource archives: the checking reader opens, lists and extracts every
// entry; the game's module opens, finds and reads every entry (a damaged
// entry ends the program, a clean end here).
#include "FuzzSupport.h"
#include "resources/data5.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = fuzz::SetUp();
  (void)ready;
  fuzz::WriteFile("fz.dat", data, size);
  if (auto archive = resources::ArchiveFile::Open("fz.dat")) {
    for (int i = 1; i <= archive->Count(); ++i) (void)archive->Read(i, resources::kArchiveKey);
    (void)archive->Find("a");
  }
  fuzz::CleanEnd([] {
    resources::OpenArchive("fz.dat", resources::kArchiveKey);
    if (resources::FindEntry("") == 0) return;
    for (int i = 1; i <= resources::kMaxEntries; ++i) {
      (void)resources::GetEntryType(i, 255);
      if (!resources::GetEntryData(i)) break;
    }
  });
  resources::ResetArchives();
  return 0;
}
