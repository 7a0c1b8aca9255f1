// SPDX-License-Identifier: GPL-3.0-or-later
// Control files, both forms. Whatever loads is written back enciphered and as
// text, and read again: on every input, each writer either writes a copy that
// holds the same items or refuses (the text writer exactly where
// FindTextFormGap names an item; the enciphered one never, inputs being far
// below its 64 KB strings). A file "inc.inf" lies beside the input, so
// includes have something to load.
#include <cstdlib>
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "controlfiles/ControlFiles.h"

namespace {

using namespace controlfiles;

bool SetUpControlFiles() {
  fuzz::SetUp();
  fuzz::WriteFile("inc.inf", "Inc 1\r\n$Section Part\r\n  Flag ON\r\n$EndOfSection\r\n");
  return true;
}

[[noreturn]] void Broken(const char* form, const std::string& why) {
  std::fprintf(stderr, "round trip through the %s form failed: %s\n", form, why.c_str());
  std::abort();
}

// Loads the written copy; a copy that the input itself includes is already
// loaded (shared) and tells nothing.
void CheckCopy(const TSection& original, const char* path, const char* form) {
  SetControlFileError(kErrorNone);
  const int32_t slot = LoadControlFile(path);
  TControlFile* copy = ControlFileTable(slot);
  if (copy && copy->RefCount() > 1) {
    ReleaseControlFile(slot);
    return;
  }
  std::string why;
  if (!copy) Broken(form, "the copy does not load, error " + std::to_string(ControlFileError()));
  if (!SameItems(original, copy->Root(), &why)) Broken(form, why);
  ReleaseControlFile(slot);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = SetUpControlFiles();
  (void)ready;
  ResetControlFiles();
  fuzz::WriteFile("fz.inf", data, size);
  const int32_t slot = LoadControlFile("fz.inf");
  if (TControlFile* file = ControlFileTable(slot)) {
    const TSection& root = file->Root();
    auto image = FormatEncipheredControlFile(root, 1, {11, 22, 33, 44, 55, 66});
    // Only a text over 65535 bytes has no enciphered form: an input below that holds none.
    if (!image && size <= 0xFFFF) Broken("enciphered", "the writer refused a file it read");
    if (image) {
      fuzz::WriteFile("rt.enc", image->data(), image->size());
      CheckCopy(root, "rt.enc", "enciphered");
    }
    const std::optional<std::string> text = FormatTextControlFile(root);
    const std::optional<FormGap> gap = FindTextFormGap(root);
    if (text.has_value() == gap.has_value()) Broken("text", "the writer and FindTextFormGap disagree");
    if (text) {
      fuzz::WriteFile("rt.txt", *text);
      CheckCopy(root, "rt.txt", "text");
    }
  }
  ResetControlFiles();
  return 0;
}
