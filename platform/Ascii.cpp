// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Ascii.h"

namespace platform {

// Copies the text and folds each byte with the char overload; only a-z change.
std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  // Different lengths never match, so no byte is compared.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  return true;
}

}  // namespace platform
