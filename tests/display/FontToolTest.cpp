// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-font run as a modder runs it, on small hand-made font files: width
// and fit print what the fonts module computes, over a table of texts,
// spacings, kerning and line-break modes; build makes fonts the module takes;
// files of neither kind and unmappable text are refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../support/FontFiles.h"
#include "../support/RunTool.h"
#include "../support/TempDir.h"
#include "display/DirectText.h"

namespace {

using testing_support::PaletteFontFile;
using testing_support::SmoothFontFile;

using testing_support::ToolRun;

// Runs the zorvex-font tool with one argument string. The tests read its status and output: 0 on
// success, 1 for a refused file or text, 2 for bad arguments.
ToolRun Font(const std::string& args) { return testing_support::RunTool("zorvex-font", args); }

// Wraps the text in single quotes so that a text with spaces or punctuation reaches the tool as
// one argument. None of the tests' texts contains a single quote itself.
std::string Quoted(const std::string& s) { return "'" + s + "'"; }

class FontToolTest : public ::testing::Test {
 protected:
  // Resets text state first so no font from an earlier test stays loaded. It then builds both
  // fonts in memory and writes them out as p.fnt and s.fnt, which Path finds.
  void SetUp() override {
    display::ResetText();
    // Glyphs with ink at different columns, so kerning tightens some pairs and not others.
    PaletteFontFile p(12, 6, 7);
    SmoothFontFile s(13, 8, 8);
    // Codes 33 to 255 get glyphs; space and the control codes get none. For 'A' (65) the palette
    // glyph gets advance 4+65%6 = 9 and Column arguments 0 and 3, while the smooth glyph gets
    // advance 7 and Column arguments 2 and 6.
    for (int c = 33; c < 256; ++c) {
      p.Advance(static_cast<uint8_t>(c), 4 + c % 6).Column(static_cast<uint8_t>(c), c % 5, 1 + c % 3);
      s.Advance(static_cast<uint8_t>(c), 5 + c % 7).Column(static_cast<uint8_t>(c), c % 9, 1 + c % 15);
    }
    // The bytes are kept so Prepare can load into the module the very same fonts that the tool
    // reads from disk.
    palette_ = p.bytes;
    smooth_ = s.bytes;
    dir_.Write("p.fnt", std::string(palette_.begin(), palette_.end()));
    dir_.Write("s.fnt", std::string(smooth_.begin(), smooth_.end()));
  }
  void TearDown() override { display::ResetText(); }

  // Files written by SetUp and by the build test live in the per-test temporary directory.
  std::string Path(const std::string& name) const { return (dir_.Path() / name).string(); }

  // The module's own answer with the tool's settings.
  void Prepare(bool palette, bool kerning, int spacing) {
    // Only one font is loaded per comparison, so the module's width or fit depends on the chosen
    // kind alone.
    display::ResetText();
    if (palette)
      ASSERT_TRUE(display::LoadPaletteFontData(palette_));
    else
      ASSERT_NE(display::RegisterSmoothFont(smooth_), 0);
    // Spacing mirrors the tool's --spacing flag; the tests only pass values from 0 to 3.
    display::SetExtraSpacing(static_cast<uint8_t>(spacing));
    display::SetKerning(kerning);
  }

  testsupport::TempDir dir_;
  // Raw font bytes, loaded straight into the module by Prepare and the build test.
  std::vector<uint8_t> palette_, smooth_;
};

// Two encodings of the same characters: the tool is given the UTF-8 form on its command line, and
// the module's functions are given the single-byte form.
struct Text {
  const char* utf8;
  const char* cp1251;
};
// Covers plain ASCII, a space, punctuation, Cyrillic with and without Ё, one long unbreakable word
// and the empty string.
const Text kTexts[] = {
    {"AB", "AB"},
    {"A B", "A B"},
    {"Play now!", "Play now!"},
    {"(x) / [y] {z} @?", "(x) / [y] {z} @?"},
    {"Привет, мир", "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0"},
    {"Ёлка ёж", "\xA8\xEB\xEA\xE0 \xB8\xE6"},
    {"Supercalifragilisticexpialidocious", "Supercalifragilisticexpialidocious"},
    {"", ""},
};

// 2 font kinds times 2 kerning settings times 4 spacings times 8 texts gives 128 tool runs. Each
// run gets a freshly prepared module.
TEST_F(FontToolTest, WidthAgreesWithTheModule) {
  for (bool palette : {true, false})
    for (bool kerning : {false, true})
      for (int spacing = 0; spacing <= 3; ++spacing)
        for (const Text& t : kTexts) {
          Prepare(palette, kerning, spacing);
          const int expected = palette ? display::PaletteTextWidth(t.cp1251) : display::SmoothTextWidth(t.cp1251);
          const ToolRun r = Font("width " + Path(palette ? "p.fnt" : "s.fnt") + (kerning ? " --kerning" : "") +
                                 " --spacing " + std::to_string(spacing) + " " + Quoted(t.utf8));
          ASSERT_EQ(r.status, 0) << r.output;
          // The tool must print exactly the width followed by one newline.
          EXPECT_EQ(r.output, std::to_string(expected) + "\n")
              << t.utf8 << (palette ? " palette" : " smooth") << " kerning " << kerning << " spacing " << spacing;
        }
}

TEST_F(FontToolTest, FitAgreesWithTheModuleInEveryMode) {
  // Only texts that have spaces, long words or Cyrillic are used here, so the line-break modes
  // take different paths.
  const Text texts[] = {kTexts[1], kTexts[2], kTexts[4], kTexts[6], {"Hello World", "Hello World"}};
  // 2 kinds times 3 modes times 3 right edges times 5 texts gives 90 comparisons.
  for (bool palette : {true, false})
    for (int mode = 0; mode <= 2; ++mode)
      for (int right : {9, 40, 75})
        for (const Text& t : texts) {
          // Fit is always checked with kerning on and spacing 1.
          Prepare(palette, true, 1);
          // The clip's right edge and mode are what the tool gets as --right and --mode. FitLine
          // below starts at x 5, as --x 5 does.
          display::PushClip(0, 0, right, 3000, mode);
          std::string cut = t.cp1251;
          // FitLine shortens cut in place and returns the count the tool prints on its first line.
          const int taken = display::FitLine(5, cut, palette ? display::FontKind::Palette : display::FontKind::Smooth);
          const ToolRun r =
              Font("fit " + Path(palette ? "p.fnt" : "s.fnt") + " --x 5 --right " + std::to_string(right) + " --mode " +
                   std::to_string(mode) + " --kerning " + Quoted(t.utf8));
          ASSERT_EQ(r.status, 0) << r.output;
          const size_t newline = r.output.find('\n');
          ASSERT_NE(newline, std::string::npos) << r.output;
          EXPECT_EQ(r.output.substr(0, newline), std::to_string(taken))
              << t.utf8 << " mode " << mode << " right " << right;
          // The cut text comes back as UTF-8; compare its length in characters.
          const std::string rest = r.output.substr(newline + 1);
          // Counts UTF-8 characters by skipping continuation bytes (10xxxxxx) and the newline. For
          // example, "Привет" is 12 bytes but counts as 6. The single-byte cut has one byte per
          // character, so its size is comparable.
          size_t chars = 0;
          for (char c : rest)
            if ((static_cast<unsigned char>(c) & 0xC0) != 0x80 && c != '\n') ++chars;
          EXPECT_EQ(chars, cut.size()) << t.utf8 << " mode " << mode << " right " << right << ": " << rest;
        }
}

TEST_F(FontToolTest, KindIsForcedOrToldAndRefusedWhenNeither) {
  // Forcing --palette must give the same answer as letting the tool detect the kind.
  EXPECT_EQ(Font("width --palette " + Path("p.fnt") + " AB").output, Font("width " + Path("p.fnt") + " AB").output);
  // 300 bytes of 'x' match neither font layout, so the tool must refuse them with status 1.
  dir_.Write("junk.fnt", std::string(300, 'x'));
  const ToolRun junk = Font("width " + Path("junk.fnt") + " AB");
  EXPECT_EQ(junk.status, 1);
  EXPECT_NE(junk.output.find("neither a palette font nor a smooth font"), std::string::npos) << junk.output;
  // The error must name the character it cannot map in U+ form; the check mark is expected there,
  // not the euro sign.
  const ToolRun euro = Font("width " + Path("p.fnt") + " " + Quoted("€ ✓"));
  EXPECT_EQ(euro.status, 1);
  EXPECT_NE(euro.output.find("U+2713"), std::string::npos) << euro.output;
  // A missing file and text, and a mode outside 0 to 2, are argument errors with status 2.
  EXPECT_EQ(Font("width").status, 2);
  EXPECT_EQ(Font("fit " + Path("p.fnt") + " --x 0 --right 10 --mode 3 AB").status, 2);
}

TEST_F(FontToolTest, BuildMakesFontsTheModuleTakes) {
  // Needs a system TrueType font; the test is skipped when that file cannot be opened.
  const char* ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (FILE* f = std::fopen(ttf, "rb"))
    std::fclose(f);
  else
    GTEST_SKIP() << "no DejaVu font";
  ASSERT_EQ(Font(std::string("build palette ") + ttf + " --size 11 " + Path("b.fnt")).status, 0);
  ASSERT_EQ(Font(std::string("build smooth ") + ttf + " --size 14 " + Path("r.fnt")).status, 0);
  const std::string b = dir_.Read("b.fnt"), r = dir_.Read("r.fnt");
  const std::vector<uint8_t> pb(b.begin(), b.end()), pr(r.begin(), r.end());
  EXPECT_TRUE(display::LooksLikePaletteFont(pb));
  EXPECT_TRUE(display::LooksLikeSmoothFont(pr));
  // Byte 12 of the built palette font is checked to stay at most 16.
  EXPECT_LE(pb[12], 16) << "palette cells stay within 16 pixels";
  ASSERT_TRUE(display::LoadPaletteFontData(pb));
  ASSERT_NE(display::RegisterSmoothFont(pr), 0);
  // Cyrillic has glyphs of its own: Ж is wider than a dot in both kinds. Palette
  // fonts keep the DOS order (Ж at 0x86), smooth fonts the Windows one (0xC6).
  const int paletteZhe = display::PaletteTextWidth("\x86");
  EXPECT_GT(paletteZhe, display::PaletteTextWidth("."));
  EXPECT_GT(display::SmoothTextWidth("\xC6"), display::SmoothTextWidth("."));
  ASSERT_EQ(Font(std::string("build palette ") + ttf + " --size 11 --codepage 1251 " + Path("w.fnt")).status, 0);
  const std::string w = dir_.Read("w.fnt");
  ASSERT_TRUE(display::LoadPaletteFontData(std::vector<uint8_t>(w.begin(), w.end())));
  EXPECT_EQ(display::PaletteTextWidth("\xC6"), paletteZhe) << "the same glyph in the Windows order";
  // Code page 437 is refused as an argument error, with status 2.
  EXPECT_EQ(Font(std::string("build palette ") + ttf + " --size 11 --codepage 437 " + Path("x.fnt")).status, 2);
  // show renders the UTF-8 text with the smooth font into a PNG file.
  const ToolRun shown = Font("show " + Path("r.fnt") + " " + Quoted("Счёт: 42") + " " + Path("r.png"));
  EXPECT_EQ(shown.status, 0) << shown.output;
  EXPECT_TRUE(dir_.Exists("r.png"));
}

}  // namespace
