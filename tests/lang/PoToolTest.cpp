// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/zorvex-po/PoConvert.h"

namespace {

// Marks every byte of the coverage table drawable, so a font built here refuses nothing until a
// test clears an entry, as noYo clears 0xB8 below.
potool::FontCoverage AllDrawable(const char* name) {
  potool::FontCoverage f;
  f.name = name;
  for (bool& d : f.drawable) d = true;
  return f;
}

TEST(PoConvert, WritesCodePage1251AndNamesTheLineOfWhatCannotBeDrawn) {
  potool::FontCoverage noYo = AllDrawable("font16.fnt");
  noYo.drawable[0xB8] = false;  // no glyph for yo
  struct Case {
    std::string po;
    std::vector<potool::FontCoverage> fonts;
    std::string text;                 // expected output when there are no errors
    std::vector<std::string> errors;  // expected errors
  } cases[] = {
      {"# comment with \xC4\x81\nmsgid \"Yes\"\nmsgstr \"\xD0\x94\xD0\xB0\"\n",
       {},
       "msgid \"Yes\"\nmsgstr \"\xC4\xE0\"\n",
       {}},
      {"\"Content-Type: text/plain; charset=UTF-8\\n\"\n", {}, "\"Content-Type: text/plain; charset=CP1251\\n\"\n", {}},
      {"msgid \"A\"\nmsgstr \"\xC2\xAB\xD1\x91\xC2\xBB\"\n",
       {AllDrawable("a.fnt")},
       "msgid \"A\"\nmsgstr \"\xAB\xB8\xBB\"\n",
       {}},
      {"msgid \"A\"\nmsgstr \"\xC4\x81\"\n",
       {},
       "",
       {"line 2: U+0101 is not in code page 1251, which the game's fonts draw"}},
      {"msgid \"A\"\nmsgstr \"\xFF\"\n",
       {},
       "",
       {"line 2: U+00FF is not in code page 1251, which the game's fonts draw"}},
      {"msgid \"A\"\nmsgstr \"\xD1\x91\"\n", {noYo}, "", {"line 2: U+0451 has no glyph in font16.fnt"}},
  };
  // Each case is converted on its own, so errors from one case cannot reach another.
  for (const Case& c : cases) {
    const potool::Converted out = potool::ConvertPo(c.po, c.fonts);
    EXPECT_EQ(out.errors, c.errors) << c.po;
    // The text is compared only when no errors are expected, so the output of a failed conversion
    // is left unchecked.
    if (c.errors.empty()) {
      EXPECT_EQ(out.text, c.text) << c.po;
    }
  }
}

// In the palette layout, advances start at byte 16 and are indexed from character 32, so 'A' (65)
// sits at byte 49. A nonzero advance marks a character drawable. In the smooth layout the byte at
// 224 plus the code is set for 0xC0 only, so 'A' stays undrawable there. A five-byte input is
// refused.
TEST(PoConvert, FontCoverageFromEitherKindOfFont) {
  std::string palette(240 + 224 * 4, '\0');
  palette[15] = 4;             // bytes per glyph
  palette[16 + 'A' - 32] = 9;  // only A has an advance
  potool::FontCoverage p;
  ASSERT_TRUE(potool::ReadCoverage(palette, p));
  EXPECT_TRUE(p.drawable['A']);
  EXPECT_FALSE(p.drawable['B']);
  std::string smooth(480 + 64, '\0');
  smooth[224 + 0xC0] = 10;  // only the Cyrillic A
  potool::FontCoverage s;
  ASSERT_TRUE(potool::ReadCoverage(smooth, s));
  EXPECT_TRUE(s.drawable[0xC0]);
  EXPECT_FALSE(s.drawable['A']);
  potool::FontCoverage none;
  EXPECT_FALSE(potool::ReadCoverage("short", none));
}

TEST(ArtTemplate, EachCaptionOnceWithAllItsPlaces) {
  potool::ArtTemplate pot;
  pot.Add("# comment\ntile 1 D8343A\nbutton 1 New game\nbutton 2 Say \"hi\"\nhint Click a tile\n", "main.art");
  pot.Add("Message 1 OK\nOptions 3 -\nOptions 2 OK\n", "dialogs.art");
  EXPECT_EQ(pot.Text(),
            "#: main.art:3\nmsgid \"New game\"\nmsgstr \"\"\n\n"
            "#: main.art:4\nmsgid \"Say \\\"hi\\\"\"\nmsgstr \"\"\n\n"
            "#: main.art:5\nmsgid \"Click a tile\"\nmsgstr \"\"\n\n"
            "#: dialogs.art:1 dialogs.art:3\nmsgid \"OK\"\nmsgstr \"\"\n\n");
}

}  // namespace
