// SPDX-License-Identifier: GPL-3.0-or-later
// The code-page move of the palette fonts.
#include "basics/Ascii.h"

#include <gtest/gtest.h>

#include <utility>

namespace basics {
namespace {

TEST(WinToDosChar, MovesCyrillicLettersAndNothingElse) {
  const std::pair<int, int> cases[] = {{0xC0, 0x80}, {0xEF, 0xAF}, {0xF0, 0xE0}, {0xFF, 0xEF}, {0xA8, 0xF0},
                                       {0xB8, 0xF1}, {0x41, 0x41}, {0xBF, 0xBF}, {0x00, 0x00}, {0xA9, 0xA9}};
  for (auto [in, out] : cases) EXPECT_EQ(WinToDosChar(static_cast<uint8_t>(in)), out) << in;
  static_assert(WinToDosChar(0xC0) == 0x80);  // usable where a table is built at compile time
}

}  // namespace
}  // namespace basics
