// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "platform/Host.h"

namespace {

TEST(Utf8ToCp1251, MapsCyrillicAndDropsWhatHasNoByte) {
  struct Case {
    const char* utf8;
    std::string cp1251;
  } cases[] = {
      {"abc", "abc"},
      {"\xD0\x90\xD1\x8F", "\xC0\xFF"},  // А я
      {"\xD0\x81\xD1\x91", "\xA8\xB8"},  // Ё ё
      {"\xE2\x84\x96", "\xB9"},          // №
      {"x\xE2\x82\xAC", "x\x88"},        // €
      {"\xE4\xB8\xAD", ""},              // a character without a 1251 byte
      {"\xF0\x9F\x98\x80z", "z"},        // four-byte sequence, dropped
      {"\xD0", ""},                      // cut sequence
      {"\x80q", "q"},                    // stray continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Utf8ToCp1251(c.utf8), c.cp1251) << c.utf8;
}

TEST(PackPoint, PutsXLowAndYHigh) {
  EXPECT_EQ(platform::PackPoint(799, 599), (599u << 16) | 799u);
  EXPECT_EQ(platform::PackPoint(-1, 0), 0xFFFFu);
}

}  // namespace
