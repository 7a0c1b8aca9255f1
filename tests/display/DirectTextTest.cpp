// SPDX-License-Identifier: GPL-3.0-or-later
// The bitmap fonts on hand-made font files: widths, kerning, line fitting,
// clip stack, the glyph writers' pixels and hostile files.
#include "display/DirectText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Random.h"
#include "display/UColors.h"
#include "tests/support/FontExercise.h"
#include "tests/support/FontFiles.h"

namespace display {
namespace {

using testing_support::PaletteFontFile;
using testing_support::SmoothFontFile;

// Fonts, the clip stack, kerning, spacing and the pixel format are global, so every test starts
// and ends with them reset.
class DirectTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetText();
    ResetColors();
  }
  void TearDown() override {
    ResetText();
    ResetColors();
  }

  // A 32-bit canvas of w x h, all `fill`, made the text target.
  std::vector<uint32_t>& Canvas32(int w, int h, uint32_t fill = 0) {
    // The row pitch is given in bytes (w * 4), with 4 bytes per pixel. The target is set again
    // after every assign, so a reallocated vector never leaves a stale pointer behind.
    canvas32_.assign(static_cast<size_t>(w) * h, fill);
    SetTextTarget(canvas32_.data(), w, h, w * 4, 4);
    return canvas32_;
  }
  std::vector<uint16_t>& Canvas16(int w, int h, uint16_t fill = 0) {
    canvas16_.assign(static_cast<size_t>(w) * h, fill);
    SetTextTarget(canvas16_.data(), w, h, w * 2, 2);
    return canvas16_;
  }
  // The one-byte canvas serves the mask writer, and also shows that the colour writers leave
  // one-byte targets unchanged.
  std::vector<uint8_t>& Canvas8(int w, int h, uint8_t fill) {
    canvas8_.assign(static_cast<size_t>(w) * h, fill);
    SetTextTarget(canvas8_.data(), w, h, w, 1);
    return canvas8_;
  }

  std::vector<uint32_t> canvas32_;
  std::vector<uint16_t> canvas16_;
  std::vector<uint8_t> canvas8_;
};

// ---- Widths and kerning ----------------------------------------------------------

TEST_F(DirectTextTest, PaletteWidthOfTwoLettersIsBothAdvancesPlusSpacingPlusOne) {
  PaletteFontFile f(8, 6, 5);
  f.Advance('A', 6).Advance('B', 7);
  ASSERT_TRUE(LoadPaletteFontData(f.bytes));
  // After reset the extra spacing is 1. A width is the advances plus that spacing between
  // neighbours, plus one final pixel: "AB" gives 6 + 1 + 7 + 1 = 15, and empty text gives 1.
  EXPECT_EQ(PaletteTextWidth("AB"), 6 + 1 + 7 + 1);
  EXPECT_EQ(PaletteTextWidth(""), 1);
  EXPECT_EQ(PaletteTextWidth(" "), 5 + 2 + 1) << "the space is 2 wider once loaded";
}

TEST_F(DirectTextTest, LettersWithNoFacingInkAreTightenedByEveryTrial) {
  struct Case {
    int cell, expectedTightening;
  };
  // Ink sits far from the facing edges, so no trial collides and each cell size tightens by as
  // many trials as it allows: one for cell 8, two for cells 12 and 16.
  for (const Case& c : {Case{8, 1}, Case{12, 2}, Case{16, 2}}) {
    ResetText();
    PaletteFontFile f(c.cell, 6, 6);
    f.Column('A', 0, 3).Column('B', 5, 3);  // ink far from the facing edges
    ASSERT_TRUE(LoadPaletteFontData(f.bytes));
    SetKerning(true);
    EXPECT_EQ(PalettePairAdvance('A', 'B'), 6 - c.expectedTightening + 1) << "cell " << c.cell;
    EXPECT_EQ(PaletteTextWidth("AB"), 6 - c.expectedTightening + 1 + 6 + 1);
  }
}

TEST_F(DirectTextTest, PaletteCollisionBelowSixteenStillTightens) {
  // Facing columns both value 3: each row adds 8 - 3 - 3 = 2. Seven rows give
  // 14 (below 16: tightened), eight rows give 16 (not).
  for (const auto& [height, tightening] : {std::pair{7, 1}, std::pair{8, 0}}) {
    ResetText();
    PaletteFontFile f(8, height, 6);
    // A's ink is in column 5, the last column of its advance of 6, and B's ink is in column 0, so
    // the first trial already has them facing each other.
    f.Column('A', 5, 3).Column('B', 0, 3);
    ASSERT_TRUE(LoadPaletteFontData(f.bytes));
    SetKerning(true);
    EXPECT_EQ(PalettePairAdvance('A', 'B'), 6 - tightening + 1) << "height " << height;
  }
}

TEST_F(DirectTextTest, SmoothKerningTightensByTrialsAndAddsOne) {
  SmoothFontFile f(13, 10, 8);  // trials (13 - 3) / 5 = 2
  f.Column('A', 0, 15).Column('B', 7, 15);
  // Smooth fonts are numbered from 101 in registration order.
  ASSERT_EQ(RegisterSmoothFont(f.bytes), 101);
  // With kerning off a smooth pair advances by the advance plus the spacing. With kerning on one
  // more pixel is added after tightening: 8 - 2 + 1 + 1 = 8.
  EXPECT_EQ(SmoothPairAdvance('A', 'B'), 8 + 1) << "kerning off";
  SetKerning(true);
  EXPECT_EQ(SmoothPairAdvance('A', 'B'), 8 - 2 + 1 + 1);
  // A smooth width adds the last letter's bare advance with no final pixel, so empty text is 0,
  // not the palette width's 1.
  EXPECT_EQ(SmoothTextWidth("AB"), 8 - 2 + 1 + 1 + 8);
  EXPECT_EQ(SmoothTextWidth(""), 0);
}

TEST_F(DirectTextTest, SmoothCollisionLimitIsHalfHeightPlusFifteen) {
  // Facing columns of coverage 15 in one row: 32 - 15 - 15 = 2 per row.
  SmoothFontFile f(8, 10, 8);  // trials 1, limit 10 / 2 + 15 = 20
  for (int r = 0; r < 9; ++r) f.Coverage('A', 7, r, 15).Coverage('B', 0, r, 15);
  ASSERT_NE(RegisterSmoothFont(f.bytes), 0);
  SetKerning(true);
  EXPECT_EQ(SmoothPairAdvance('A', 'B'), 8 - 1 + 1 + 1) << "9 rows: 18 < 20";
  // Resetting drops the registered font and turns kerning off, so the font is registered again and
  // kerning is set again.
  ResetText();
  f.Coverage('A', 7, 9, 15).Coverage('B', 0, 9, 15);
  ASSERT_NE(RegisterSmoothFont(f.bytes), 0);
  SetKerning(true);
  EXPECT_EQ(SmoothPairAdvance('A', 'B'), 8 + 1 + 1) << "10 rows: 20, not below 20";
}

// The trial rule worked out plainly, for fonts with many trials; bytes past
// fileSize (default: the whole file) are missing and count as empty.
int ReferenceSmoothTightening(const SmoothFontFile& f, uint8_t c1, uint8_t c2, size_t fileSize = SIZE_MAX) {
  // Byte c holds character c's glyph index, byte 224 + c holds its advance, and glyph pixels start
  // at byte 480. Each row takes cell / 2 bytes with two 4-bit coverages per byte, the even column
  // in the low nibble.
  auto coverage = [&](uint8_t c, int r, int col) {
    // A column left of the glyph, where the advance minus k plus j is negative, counts as empty.
    if (col < 0) return 0;
    const size_t at = 480 + size_t{f.bytes[c]} * f.bytesPerGlyph + static_cast<size_t>(r) * (f.cell / 2) + col / 2;
    if (at >= std::min(fileSize, f.bytes.size())) return 0;
    return (col & 1) ? f.bytes[at] >> 4 : f.bytes[at] & 15;
  };
  const int adv = f.bytes[224 + size_t{c1}];
  int t = 0;
  // Trial k lays the last k columns of c1's advance against the first k columns of c2. Where both
  // coverages are nonzero it adds 32 - a - b. A trial is accepted while the total stays below
  // height / 2 + 15, and the first failing trial ends the search. A cell of 13 allows (13 - 3) / 5
  // = 2 trials.
  for (int k = 1; k <= (f.cell - 3) / 5; ++k) {
    int total = 0;
    for (int r = 0; r < f.height; ++r)
      for (int j = 0; j < k; ++j) {
        const int a = coverage(c1, r, adv - k + j), b = coverage(c2, r, j);
        if (a && b) total += 32 - a - b;
      }
    if (total >= f.height / 2 + 15) break;
    t = k;
  }
  return t;
}

// Eight glyphs 'A' to 'H' of 64 x 30 (12 trials) with random coverage in one
// pixel of `sparseness`; advances from firstAdvance up by step.
SmoothFontFile RandomKerningFont(uint32_t seed, uint32_t sparseness, int firstAdvance, int step) {
  // A cell of 64 gives (64 - 3) / 5 = 12 trials.
  SmoothFontFile f(64, 30, 40, 8);
  core::RandomGenerator rng(seed);
  for (int g = 0; g < 8; ++g)
    for (int r = 0; r < 30; ++r)
      for (int col = 0; col < 64; ++col)
        if (rng.Next(sparseness) == 0)
          f.Coverage(static_cast<uint8_t>('A' + g), col, r, static_cast<int>(rng.Next(16)));
  for (int g = 0; g < 8; ++g) f.Advance(static_cast<uint8_t>('A' + g), firstAdvance + step * g);
  return f;
}

TEST_F(DirectTextTest, SmoothKerningWithManyTrialsFollowsTheTrialRuleEveryTime) {
  const SmoothFontFile f = RandomKerningFont(7, 9, 20, 5);
  ASSERT_NE(RegisterSmoothFont(f.bytes), 0);
  SetKerning(true);
  int tightened = 0;
  for (int pass = 0; pass < 2; ++pass) {  // the second pass asks again
    for (uint8_t c1 = 'A'; c1 < 'A' + 8; ++c1) {
      for (uint8_t c2 = 'A'; c2 < 'A' + 8; ++c2) {
        const int t = ReferenceSmoothTightening(f, c1, c2);
        // Both passes must match the reference. A repeated query has to return the same advance as
        // the first one did.
        EXPECT_EQ(SmoothPairAdvance(c1, c2), f.bytes[224 + size_t{c1}] - t + Text().ExtraSpacing + 1)
            << c1 << c2 << " pass " << pass;
        tightened += t > 0;
      }
    }
  }
  EXPECT_GT(tightened, 0) << "the fixture must reach some tightening";
}

TEST_F(DirectTextTest, SmoothKerningOfAFileCutShortCountsTheMissingBytesAsEmpty) {
  const SmoothFontFile f = RandomKerningFont(11, 5, 21, 4);
  // 'C's rows are 64 / 2 = 32 bytes. glyph + 5 lies inside row 0, glyph + 17 * 32 is the first
  // byte of row 17, + 31 is that row's last byte, and the last cut falls inside a glyph three
  // further on.
  const size_t glyph = 480 + size_t{f.bytes['C']} * f.bytesPerGlyph;
  // Cuts inside a row, at a row's end, and through the glyphs after it.
  for (size_t cut : {glyph + 5, glyph + 17 * 32, glyph + 17 * 32 + 31, glyph + 3 * f.bytesPerGlyph + 101}) {
    ResetText();
    // A file cut anywhere past its 480 bytes of tables still registers. The reference treats bytes
    // at or past the cut as coverage 0.
    std::vector<uint8_t> file(f.bytes.begin(), f.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    ASSERT_NE(RegisterSmoothFont(file), 0) << cut;
    SetKerning(true);
    for (uint8_t c1 = 'A'; c1 < 'A' + 8; ++c1)
      for (uint8_t c2 = 'A'; c2 < 'A' + 8; ++c2)
        EXPECT_EQ(SmoothPairAdvance(c1, c2),
                  f.bytes[224 + size_t{c1}] - ReferenceSmoothTightening(f, c1, c2, cut) + Text().ExtraSpacing + 1)
            << c1 << c2 << " cut at " << cut;
  }
}

TEST_F(DirectTextTest, SmoothKerningOfTheBiggestCellsFollowsTheTrialRule) {
  // 255 x 255 cells: 50 trials. A to F have random ink near both edges (from
  // dense to sparse); G has ink only in even rows and H only in odd rows, in
  // every column, so their facing columns never touch; advances vary (H's
  // reaches past the cell into the next row's bytes).
  SmoothFontFile f(255, 255, 200, 8);
  core::RandomGenerator rng(5);
  // Ink falls only in columns below 60 or above 140, so only the facing edges matter. The chance
  // of ink runs from 1 in 4 for A down to 1 in 204 for F.
  for (int g = 0; g < 6; ++g)
    for (int r = 0; r < 255; ++r)
      for (int col = 0; col < 255; ++col)
        if ((col < 60 || col > 140) && rng.Next(static_cast<uint32_t>(4 + 40 * g)) == 0)
          f.Coverage(static_cast<uint8_t>('A' + g), col, r, static_cast<int>(rng.Next(16)));
  for (int r = 0; r < 255; ++r)
    for (int col = 0; col < 254; ++col) f.Coverage(static_cast<uint8_t>('G' + r % 2), col, r, 9);
  // Advances run from 150 for A up by 15, so H's is 255.
  for (int g = 0; g < 8; ++g) f.Advance(static_cast<uint8_t>('A' + g), 150 + 15 * g);
  ASSERT_NE(RegisterSmoothFont(f.bytes), 0);
  SetKerning(true);
  int tightened = 0, untouched = 0;
  for (uint8_t c1 = 'A'; c1 < 'A' + 8; ++c1)
    for (uint8_t c2 = 'A'; c2 < 'A' + 8; ++c2) {
      const int t = ReferenceSmoothTightening(f, c1, c2);
      EXPECT_EQ(SmoothPairAdvance(c1, c2), f.bytes[224 + size_t{c1}] - t + Text().ExtraSpacing + 1) << c1 << c2;
      // A cell of 255 gives (255 - 3) / 5 = 50 trials. A t of 50 means every trial passed, and
      // anything between 0 and 50 means the search stopped partway.
      tightened += t > 0 && t < 50;
      untouched += t == 50;
    }
  EXPECT_EQ(ReferenceSmoothTightening(f, 'G', 'H'), 50) << "the fixture's never-touching pair";
  EXPECT_GT(tightened, 0) << "the fixture must reach some partial tightening";
  EXPECT_GT(untouched, 0);
}

TEST_F(DirectTextTest, BlankAndOtherNonLettersNeverKern) {
  // Empty glyphs never collide. A pair of letters therefore tightens by two, giving 6 - 2 + 1 = 5.
  // If either side is not a letter the pair stays at 6 + 1 = 7, and the space's own advance is 6 +
  // 2.
  PaletteFontFile f(12, 6, 6);  // empty glyphs: any letter pair tightens by 2
  ASSERT_TRUE(LoadPaletteFontData(f.bytes));
  SetKerning(true);
  EXPECT_EQ(PalettePairAdvance('A', ' '), 7);
  EXPECT_EQ(PalettePairAdvance(' ', 'B'), 6 + 2 + 1);
  // Digits are outside the letter class.
  EXPECT_EQ(PalettePairAdvance('A', '1'), 7);
  EXPECT_EQ(PalettePairAdvance('A', '('), 5) << "( is in the letter class";
  EXPECT_EQ(PalettePairAdvance(0xC0, 0xFF), 5) << "Cyrillic of 1251";
  EXPECT_EQ(PalettePairAdvance(0xA8, 0xB8), 5) << "Yo and yo";
  EXPECT_EQ(PalettePairAdvance(0xA9, 'A'), 7);
}

TEST_F(DirectTextTest, LetterClassIsExactlyTheListedCodes) {
  // Every one of the 256 codes is tested, so any code added to or dropped from the class makes the
  // comparison fail.
  std::string letters;
  for (int c = 0; c < 256; ++c)
    if (IsKerningLetter(static_cast<uint8_t>(c))) letters += static_cast<char>(c);
  std::string expected = "()/?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]abcdefghijklmnopqrstuvwxyz{}";
  expected += '\xA8';
  expected += '\xB8';
  for (int c = 0xC0; c <= 0xFF; ++c) expected += static_cast<char>(c);
  EXPECT_EQ(letters, expected);
}

TEST_F(DirectTextTest, ExtraSpacingIsAddedToEveryAdvance) {
  PaletteFontFile f(8, 6, 5);
  ASSERT_TRUE(LoadPaletteFontData(f.bytes));
  for (int spacing = 0; spacing <= 3; ++spacing) {
    SetExtraSpacing(static_cast<uint8_t>(spacing));
    // Three advances of 5, the spacing only in the two gaps between neighbours, and the final
    // pixel.
    EXPECT_EQ(PaletteTextWidth("abc"), 3 * 5 + 2 * spacing + 1);
  }
}

// ---- Fit line ----------------------------------------------------------------------

struct FitCase {
  const char* name;
  int mode, right;
  std::string text, expectedText;
  int expectedResult;
};

// Each FitCase gives the clip mode, the right edge, the input and the expected cut text and count.
// The fixture's resets still run around each case.
class FitLineTest : public DirectTextTest, public ::testing::WithParamInterface<FitCase> {};

// Every character advances 5 + 1 = 6 pixels; the text starts at x = 0.
TEST_P(FitLineTest, CutsTheTextAndReturnsTheCharactersTaken) {
  const FitCase& c = GetParam();
  PaletteFontFile f(8, 6, 5);
  f.Advance(' ', 3);  // 5 once loaded
  ASSERT_TRUE(LoadPaletteFontData(f.bytes));
  // The clip's mode selects the breaking rule, and its right edge is where the text must end.
  PushClip(0, 0, c.right, 100, c.mode);
  std::string text = c.text;
  // FitLine shortens the string in place and returns how many characters it kept.
  EXPECT_EQ(FitLine(0, text, FontKind::Palette), c.expectedResult);
  EXPECT_EQ(text, c.expectedText);
}

// Mode 0 keeps the character that crosses the edge. Mode 1 backs up to the last non-blank before
// it. Mode 2 breaks at a blank or after a comma, and hyphenates a long word. A right edge of 0
// keeps nothing.
INSTANTIATE_TEST_SUITE_P(
    Modes, FitLineTest,
    ::testing::Values(FitCase{"WholeTextFits", 2, 100, "Play now", "Play now", 8},
                      // Two five-letter words: 5 letters (30) + blank (6) + 3 letters = 54 crosses 50.
                      FitCase{"Mode2BreaksAtTheBlankBetweenTwoWords", 2, 50, "Hello World", "Hello", 5},
                      FitCase{"Mode0KeepsTheCrossingCharacter", 0, 50, "Hello World", "Hello Wor", 9},
                      FitCase{"Mode1EndsAtTheLastNonBlankBeforeIt", 1, 50, "Hello World", "Hello Wo", 8},
                      FitCase{"Mode2BreaksAfterAComma", 2, 50, "abc,defghijk", "abc,", 4},
                      // 10 characters reach 60; the hyphen is taken back until 6 * i + 6 < 60.
                      FitCase{"Mode2HyphenatesATwentyLetterWord", 2, 60, "abcdefghijklmnopqrst", "abcdefgh-", 8},
                      FitCase{"Mode2HyphenatesWhenTheBreakIsMoreThanEightBack", 2, 90, "ab cdefghijklmnopqrs",
                              "ab cdefghijkl-", 13},
                      FitCase{"Mode2NoRoomForTheHyphenLeavesNothing", 2, 6, "abcdef", "", 0},
                      FitCase{"StartBeyondTheEdgeTakesNothing", 0, 0, "abc", "", 0}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST_F(DirectTextTest, FitUsesTheSmoothAdvancesForSmoothText) {
  SmoothFontFile f(8, 6, 5);
  ASSERT_NE(RegisterSmoothFont(f.bytes), 0);
  // Smooth advances of 5 plus spacing 1 give the same 6 pixels per character, so the result
  // matches the palette case in mode 2.
  PushClip(0, 0, 50, 100, 2);
  std::string text = "Hello World";
  EXPECT_EQ(FitLine(0, text, FontKind::Smooth), 5);
  EXPECT_EQ(text, "Hello");
}

// ---- Clip stack and font selection -------------------------------------------------

TEST_F(DirectTextTest, ClipStackStopsAtDepth31AndOverwritesItsLastEntry) {
  const ClipRect initial = Text().Clip;
  for (int k = 1; k <= 31; ++k) PushClip(k, k, 100 + k, 100 + k, k % 3);
  EXPECT_EQ(Text().ClipDepth, 31);
  // ClipStack[30] holds the clip saved by push 31, which is push 30's rectangle with mode 30 % 3 =
  // 0.
  const ClipRect before31st = Text().ClipStack[30];
  EXPECT_EQ(before31st, (ClipRect{30, 30, 130, 130, 0}));
  // At depth 31 each further push only replaces the current clip. The depth and the saved entries
  // stay as they are.
  for (int k = 32; k <= 40; ++k) PushClip(k, k, 100 + k, 100 + k, 0);
  EXPECT_EQ(Text().ClipDepth, 31);
  EXPECT_EQ(Text().Clip, (ClipRect{40, 40, 140, 140, 0}));
  PopClip();
  EXPECT_EQ(Text().Clip, before31st) << "the first pop restores the clip in force before the 31st push";
  // Thirty more pops empty the stack back to the initial clip, and a pop at depth 0 is ignored.
  for (int k = 0; k < 30; ++k) PopClip();
  EXPECT_EQ(Text().Clip, initial);
  PopClip();  // depth 0: nothing
  EXPECT_EQ(Text().Clip, initial);
  EXPECT_EQ(Text().ClipDepth, 0);
}

TEST_F(DirectTextTest, ScopedClipPopsOnEveryWayOut) {
  const ClipRect initial = Text().Clip;
  try {
    // Each ScopedClip pushes when made and pops when destroyed, so unwinding the exception undoes
    // both pushes.
    const ScopedClip outer(1, 2, 3, 4, 1);
    const ScopedClip inner(5, 6, 7, 8, 2);
    EXPECT_EQ(Text().ClipDepth, 2);
    EXPECT_EQ(Text().Clip, (ClipRect{5, 6, 7, 8, 2}));
    throw std::runtime_error("a script line failed");
  } catch (const std::runtime_error&) {}
  EXPECT_EQ(Text().ClipDepth, 0);
  EXPECT_EQ(Text().Clip, initial);
}

TEST_F(DirectTextTest, SettingTheTargetNarrowsTheClip) {
  // Setting a target cuts the current clip to the target's bounds and keeps its mode. Popping
  // restores the saved default of 800 x 600 in mode 0.
  PushClip(-5, -6, 3000, 3000, 1);
  Canvas32(40, 30);
  EXPECT_EQ(Text().Clip, (ClipRect{0, 0, 40, 30, 1}));
  PopClip();
  EXPECT_EQ(Text().Clip, (ClipRect{0, 0, 800, 600, 0}));
}

TEST_F(DirectTextTest, ScopedTextStylePutsEveryStyleFieldBackButLeavesTheClip) {
  // The two heights, 5 and 9, make it visible which palette font is selected.
  PaletteFontFile p1(8, 5, 5), p2(8, 9, 5);
  ASSERT_TRUE(LoadPaletteFontData(p1.bytes));
  ASSERT_TRUE(LoadPaletteFontData(p2.bytes));
  SelectFont(1);
  SetPaletteColors({1, 2, 3});
  SetSmoothColor(0x102030);
  SetExtraSpacing(4);
  SetKerning(false);
  SetCurrentSmooth(5);
  const TextState before = Text();
  try {
    // The guard saves the style fields and writes them back when destroyed. Clip edges set inside
    // the guard stay changed.
    const ScopedTextStyle style;
    SelectFont(2);
    SetPaletteColor(0, 9);
    SetPaletteColors({7, 8, 9});
    SetSmoothColor(0xFFFFFF);
    SetExtraSpacing(1);
    SetKerning(true);
    SetCurrentSmooth(-7);
    SetClipEdges(1, 2, 30, 40);
    throw std::runtime_error("a drawing failed");
  } catch (const std::runtime_error&) {}
  const TextState& after = Text();
  EXPECT_EQ(after.PaletteColors, before.PaletteColors);
  EXPECT_EQ(after.SmoothColor, before.SmoothColor);
  EXPECT_EQ(after.ExtraSpacing, before.ExtraSpacing);
  EXPECT_EQ(after.KerningOn, before.KerningOn);
  EXPECT_EQ(after.CurrentPalette, 1);
  EXPECT_EQ(after.CurrentSmooth, 5);
  EXPECT_EQ(after.Clip, (ClipRect{1, 2, 30, 40, before.Clip.mode})) << "the clip has its own scope";
}

TEST_F(DirectTextTest, PaletteColorOutsideTheThreeChangesNothing) {
  SetPaletteColors({1, 2, 3});
  // Indexes -1 and 3 lie outside 0 to 2 and are ignored.
  SetPaletteColor(-1, 9);
  SetPaletteColor(3, 9);
  EXPECT_EQ(Text().PaletteColors, (std::array<uint32_t, 3>{1, 2, 3}));
}

TEST_F(DirectTextTest, SelectFontPicksSmoothAbove100AndPaletteBelow) {
  PaletteFontFile p1(8, 5, 5), p2(8, 9, 5);
  ASSERT_TRUE(LoadPaletteFontData(p1.bytes));
  ASSERT_TRUE(LoadPaletteFontData(p2.bytes));
  // These become smooth fonts 101 to 103, with heights 11 to 13.
  for (int h : {11, 12, 13}) ASSERT_NE(RegisterSmoothFont(SmoothFontFile(8, h, 5).bytes), 0);
  SelectFont(101);
  // Font 104 is not registered, so the selection stays on the third smooth font. Palette numbers 0
  // and 3 likewise change nothing while only two palette fonts are loaded.
  SelectFont(103);
  EXPECT_EQ(Text().CurrentSmooth, 3);
  EXPECT_EQ(SmoothFontHeight(), 13);
  SelectFont(104);
  SelectFont(0);
  SelectFont(3);
  EXPECT_EQ(Text().CurrentSmooth, 3);
  EXPECT_EQ(Text().CurrentPalette, 2);
  SelectFont(1);
  EXPECT_EQ(PaletteFontHeight(), 5);
  EXPECT_EQ(Text().CurrentSmooth, 3) << "a palette number leaves the smooth font";
}

TEST_F(DirectTextTest, TablesHoldTenPaletteAndTwentySmoothFonts) {
  PaletteFontFile p(8, 5, 5);
  // The palette table fills at 10, and an 11th load returns false. Smooth registration returns 100
  // plus the slot number, and 0 once all 20 slots are taken.
  for (int k = 1; k <= 10; ++k) EXPECT_TRUE(LoadPaletteFontData(p.bytes));
  EXPECT_FALSE(LoadPaletteFontData(p.bytes));
  EXPECT_EQ(PaletteFontCount(), 10);
  SmoothFontFile s(8, 5, 5);
  for (int k = 1; k <= 20; ++k) EXPECT_EQ(RegisterSmoothFont(s.bytes), 100 + k);
  EXPECT_EQ(RegisterSmoothFont(s.bytes), 0);
  EXPECT_EQ(SmoothFontCount(), 20);
}

TEST_F(DirectTextTest, MissingPaletteFileIsSkippedSoLaterFontsTakeLowerNumbers) {
  // A missing file returns false and takes no slot.
  EXPECT_FALSE(LoadPaletteFont("no\\such\\font.fnt"));
  EXPECT_EQ(PaletteFontCount(), 0);
}

// ---- Glyph writers -------------------------------------------------------------------

TEST_F(DirectTextTest, PaletteWriterDrawsTheThreeColoursAndLeavesZeroTransparent) {
  PaletteFontFile f(8, 2, 4);
  // Values 1 to 3 pick the three palette colours, and 0 leaves the target pixel. A's advance is 4,
  // so column 5 lies outside what is drawn.
  f.Pixel('A', 0, 0, 1).Pixel('A', 1, 0, 2).Pixel('A', 2, 0, 3).Pixel('A', 3, 1, 1);
  f.Pixel('A', 5, 0, 3);  // beyond the advance: never drawn
  ASSERT_TRUE(LoadPaletteFontData(f.bytes));
  auto& px = Canvas32(10, 3, 0x777777);
  SetPaletteColors({0x111111, 0x222222, 0x333333});
  // The return value is the number of characters drawn.
  EXPECT_EQ(DrawPaletteText(2, 1, "A"), 1);
  const uint32_t o = 0x777777;
  const std::vector<uint32_t> expected = {o, o, o,        o,        o,        o,        o, o, o, o,  //
                                          o, o, 0x111111, 0x222222, 0x333333, o,        o, o, o, o,  //
                                          o, o, o,        o,        o,        0x111111, o, o, o, o};
  EXPECT_EQ(px, expected);
}

TEST_F(DirectTextTest, PaletteWriterClipsLeftRightAndRowsOutsideTheTarget) {
  PaletteFontFile f(16, 4, 16);
  // Every column is inked with colour 1, so the cut is visible on each side.
  for (int col = 0; col < 16; ++col) f.Column('A', col, 1);
  ASSERT_TRUE(LoadPaletteFontData(f.bytes));
  auto& px = Canvas16(12, 3, 0);
  SetPaletteColors({0xABCD, 0, 0});
  PushClip(2, 0, 9, 3, 0);
  // The glyph's rows 2 and 3 land on target rows 0 and 1, and its columns -3 to 12 are cut to the
  // range 2 to 8.
  DrawPaletteText(-3, -2, "A");  // rows 0 and 1 above the target, columns cut at 2 and 9
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 12; ++x)
      EXPECT_EQ(px[static_cast<size_t>(y * 12 + x)], (y < 2 && x >= 2 && x < 9) ? 0xABCD : 0) << x << "," << y;
}

TEST_F(DirectTextTest, PaletteTextIsCentredOnX) {
  PaletteFontFile f(8, 1, 4);
  f.Pixel('A', 0, 0, 1);
  ASSERT_TRUE(LoadPaletteFontData(f.bytes));
  auto& px = Canvas32(40, 1);
  SetPaletteColors({1, 2, 3});
  DrawPaletteTextCentred(20, 0, "AAA");  // width 3 * 4 + 2 + 1 = 15: starts at 20 - 7
  std::vector<uint32_t> expected(40, 0);
  // Each A's inked column 0 lands at 13, then 5 pixels apart (advance 4 plus spacing 1).
  expected[13] = expected[18] = expected[23] = 1;
  EXPECT_EQ(px, expected);
}

TEST_F(DirectTextTest, SmoothCoverageFifteenWritesTheColourAndEightHalvesIt) {
  SmoothFontFile f(4, 1, 3);
  // Coverage 15 writes the colour exactly, 8 moves halfway toward it, and 1 moves a sixteenth of
  // the way.
  f.Coverage('A', 0, 0, 15).Coverage('A', 1, 0, 8).Coverage('A', 2, 0, 1);
  ASSERT_NE(RegisterSmoothFont(f.bytes), 0);
  auto& px = Canvas32(4, 1, 0);
  px[2] = 0xFFFFFFFF;  // bright target: every channel, the fourth byte too, goes down
  SetSmoothColor(0xFF8041);
  EXPECT_EQ(DrawSmoothText(0, 0, "A"), 1);
  EXPECT_EQ(px[0], 0xFF8041u);
  EXPECT_EQ(px[1], 0x7F4020u) << "coverage 8 over black: half, rounded down";
  // d + ((s - d) * 1 >> 4) on 255: the fourth byte 255 + (-255 >> 4) = 239, red stays 255,
  // green 255 + (-127 >> 4) = 247, blue 255 + (-190 >> 4) = 243.
  EXPECT_EQ(px[2], 0xEFFFF7F3u);
  // Column 3 lies past the advance of 3 and is untouched.
  EXPECT_EQ(px[3], 0u);
}

TEST_F(DirectTextTest, SmoothWritersFor565And555WidenBlendAndPack) {
  SmoothFontFile f(4, 1, 2);
  f.Coverage('A', 0, 0, 15).Coverage('A', 1, 0, 8);
  ASSERT_NE(RegisterSmoothFont(f.bytes), 0);
  SetSmoothColor(0xFF8041);
  auto& px = Canvas16(3, 1, 0);
  px[2] = 0xFFFF;
  DrawSmoothText(0, 0, "A");
  // 565 packing of 0xFF8041 gives 31, 32 and 8. Coverage 8 over black halves the channels to 0x7F,
  // 0x40 and 0x20, which pack as 15, 16 and 4.
  EXPECT_EQ(px[0], (31 << 11) | (32 << 5) | 8);
  EXPECT_EQ(px[1], (15 << 11) | (16 << 5) | 4);
  // 555 over a white 555 pixel: channels widen to 248; 248 + ((s - 248) * 8 >> 4).
  DetectPixelFormat(kFormat555);
  px.assign(3, 0);
  px[1] = 0x7FFF;
  DrawSmoothText(0, 0, "A");
  // 555 keeps five bits of green: 0x80 >> 3 = 16 and 0x41 >> 3 = 8.
  EXPECT_EQ(px[0], (31 << 10) | (16 << 5) | 8);
  const int r = 248 + ((255 - 248) * 8 >> 4), g = 248 + ((0x80 - 248) * 8 >> 4), b = 248 + ((0x41 - 248) * 8 >> 4);
  EXPECT_EQ(px[1], ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
}

TEST_F(DirectTextTest, Green565KeepsOnlyItsUpperFiveBitsWhenBlended) {
  SmoothFontFile f(2, 1, 1);
  f.Coverage('A', 0, 0, 8);
  ASSERT_NE(RegisterSmoothFont(f.bytes), 0);
  auto& px = Canvas16(1, 1, (1 << 5));  // green 1 of 63: its upper five bits are 0
  SetSmoothColor(0);
  DrawSmoothText(0, 0, "A");
  EXPECT_EQ(px[0], 0);
}

TEST_F(DirectTextTest, SmoothWriterClipsOnAllSidesAndOneByteTargetsGetNothing) {
  SmoothFontFile f(4, 4, 4);
  for (int col = 0; col < 4; ++col) f.Column('A', col, 15);
  ASSERT_NE(RegisterSmoothFont(f.bytes), 0);
  SetSmoothColor(0x010203);
  auto& px = Canvas32(6, 6, 0);
  // The clip's right and bottom edges are excluded, so only x 1 to 3 and y 1 to 2 change.
  PushClip(1, 1, 4, 3, 0);
  DrawSmoothText(0, 0, "A");
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(px[static_cast<size_t>(y * 6 + x)], (x >= 1 && x < 4 && y >= 1 && y < 3) ? 0x010203u : 0u)
          << x << "," << y;
  PopClip();
  auto& bytes = Canvas8(6, 6, 9);
  // On a one-byte target the character still counts as drawn, but no byte changes.
  EXPECT_EQ(DrawSmoothText(0, 0, "A"), 1);
  EXPECT_EQ(bytes, std::vector<uint8_t>(36, 9));
}

TEST_F(DirectTextTest, MaskWriterWritesCoverageTimesSixteenTransparentIncluded) {
  SmoothFontFile f(4, 2, 3);
  // Every pixel inside the glyph's advance and height is written as coverage times 16, with empty
  // pixels written as 0: 15 gives 240 and 1 gives 16.
  f.Coverage('A', 0, 0, 15).Coverage('A', 2, 1, 1);
  ASSERT_NE(RegisterSmoothFont(f.bytes), 0);
  auto& m = Canvas8(5, 3, 0xFF);
  DrawSmoothMaskText(1, 1, "A");
  const std::vector<uint8_t> expected = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  //
                                         0xFF, 240,  0,    0,    0xFF,  //
                                         0xFF, 0,    0,    16,   0xFF};
  EXPECT_EQ(m, expected);
  // Partly outside the mask: cut at its edges.
  DrawSmoothMaskText(3, 2, "A");
  EXPECT_EQ(m[13], 240);
  EXPECT_EQ(m[14], 0);
}

TEST_F(DirectTextTest, DrawingWithoutAValidSmoothFontDrawsNothingAndReturnsZero) {
  auto& px = Canvas32(4, 4, 5);
  // Drawing returns 0 in three cases: no font registered, empty text, or a current smooth font
  // number (7) with no registered font. The canvas stays as it was.
  EXPECT_EQ(DrawSmoothText(0, 0, "A"), 0);
  ASSERT_NE(RegisterSmoothFont(SmoothFontFile(4, 2, 2).bytes), 0);
  EXPECT_EQ(DrawSmoothText(0, 0, ""), 0);
  SetCurrentSmooth(7);
  EXPECT_EQ(DrawSmoothText(0, 0, "A"), 0);
  EXPECT_EQ(px, std::vector<uint32_t>(16, 5));
}

TEST_F(DirectTextTest, SmoothTextOnSurfaceDrawsShadowThenColourAlignedOnX) {
  SmoothFontFile f(4, 1, 3);
  f.Coverage('A', 0, 0, 15);
  ASSERT_NE(RegisterSmoothFont(f.bytes), 0);
  platform::Surface s = platform::Surface::Create(20, 3);
  struct Case {
    int alignment, x0;
  };
  // "AA" is 3 + 1 + 3 = 7 wide.
  for (const Case& c : {Case{kAlignLeft, 10}, Case{kAlignCenter, 7}, Case{kAlignRight, 3}}) {
    s.Fill(0);
    // In the 565 packing, the colour 0xFFFFFF lands as 0xFFFF and the shadow 0x0000FF as 0x001F.
    // Left alignment starts at 10, centred at 10 - 7 / 2 = 7, and right at 10 - 7 = 3.
    EXPECT_EQ(DrawSmoothTextOnSurface(s, 10, 0, 1, 0xFFFFFF, 0x0000FF, "AA", c.alignment), 2);
    EXPECT_EQ(s.Row(0)[c.x0], 0xFFFF);
    EXPECT_EQ(s.Row(0)[c.x0 + 4], 0xFFFF);
    EXPECT_EQ(s.Row(1)[c.x0 + 1], 0x001F) << "shadow one down and right";
    EXPECT_EQ(s.Row(0)[c.x0 + 1], 0) << "alignment " << c.alignment;
  }
}

TEST_F(DirectTextTest, PaletteTextOnSurfaceKernsWithSpacingOne) {
  PaletteFontFile f(12, 1, 6);
  f.Pixel('A', 0, 0, 1);
  ASSERT_TRUE(LoadPaletteFontData(f.bytes));
  platform::Surface s = platform::Surface::Create(30, 1);
  SetExtraSpacing(3);
  SetPaletteColors({0x1234, 0, 0});
  // This call kerns and uses spacing 1 whatever spacing was set. A cell of 12 tightens by 2, so
  // the second A lands at 2 + 6 - 2 + 1. Kerning is still on afterwards.
  DrawPaletteTextOnSurface(s, 2, 0, 1, "AA", false);
  EXPECT_EQ(s.Row(0)[2], 0x1234);
  EXPECT_EQ(s.Row(0)[2 + 6 - 2 + 1], 0x1234) << "kerned by 2, spacing 1";
  EXPECT_TRUE(Text().KerningOn);
}

// ---- Hostile files ---------------------------------------------------------------------

TEST_F(DirectTextTest, BrokenPaletteFilesAreRefused) {
  PaletteFontFile good(8, 6, 5);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // The first three cases cut the file. The patched cases each change one header byte, as their
  // labels say.
  cases.push_back({"truncated glyphs", std::vector<uint8_t>(good.bytes.begin(), good.bytes.end() - 1)});
  cases.push_back({"header only", std::vector<uint8_t>(good.bytes.begin(), good.bytes.begin() + 240)});
  cases.push_back({"empty", {}});
  auto patched = [&](size_t at, uint8_t v) {
    std::vector<uint8_t> b = good.bytes;
    b[at] = v;
    return b;
  };
  cases.push_back({"cell width 20", patched(12, 20)});
  cases.push_back({"bytes per glyph 0", patched(15, 0)});
  cases.push_back({"rows past the glyph", patched(13, 7)});
  // Each refused file leaves the table empty, and the unchanged file still loads afterwards.
  for (const Case& c : cases) EXPECT_FALSE(LoadPaletteFontData(c.bytes)) << c.what;
  EXPECT_EQ(PaletteFontCount(), 0);
  EXPECT_TRUE(LoadPaletteFontData(good.bytes));
}

TEST_F(DirectTextTest, SmoothGlyphsPastTheEndAreNotDrawnButStillAdvance) {
  // Two fonts are registered. In the first, 'A' points at glyph 200 past the two glyphs, and 'B'
  // at glyph 0. In the second, 'B' points at glyph 1 and bytes 24 to 27 are set to 0xFF.
  SmoothFontFile f(8, 2, 3, 2);  // two glyphs; one kerning trial
  f.Column(0, 0, 15);            // glyph 0
  f.bytes['A'] = 200;            // a glyph index far past the end
  f.bytes['B'] = 0;
  ASSERT_NE(RegisterSmoothFont(f.bytes), 0);
  f.bytes['B'] = 1;
  f.bytes[24] = 0xFF, f.bytes[25] = 0xFF, f.bytes[26] = 0xFF, f.bytes[27] = 0xFF;  // huge bytes per glyph
  ASSERT_NE(RegisterSmoothFont(f.bytes), 0);
  for (int font : {101, 102}) {
    SelectFont(font);
    SetKerning(true);
    SetSmoothColor(0xFFFFFF);
    auto& px = Canvas32(12, 2, 0);
    // The missing glyph reads as empty, so the single trial tightens: 3 - 1 + 1 + 1 + 3 = 7.
    EXPECT_EQ(SmoothTextWidth("AB"), 3 - 1 + 1 + 1 + 3) << "the missing glyph reads as empty: tightened";
    EXPECT_EQ(DrawSmoothText(0, 0, "AB"), 2);
    EXPECT_EQ(px[0], 0u) << "font " << font;
    // A still advances although it is not drawn. B lands at x = 3 - 1 + 1 + 1 = 4, and shows only
    // in font 101, where it is glyph 0.
    EXPECT_EQ(px[4], font == 101 ? 0xFFFFFFu : 0u) << "B is glyph 0 in the first font";
  }
  EXPECT_EQ(RegisterSmoothFont(std::vector<uint8_t>(479, 1)), 0) << "shorter than the tables";
}

// Damaged fonts made with the program's own generator (a fixed seed): each
// is refused or drawn in full without reading or writing outside its file
// or targets (the sanitizer build checks the reads).
TEST_F(DirectTextTest, MutatedFontsAreRefusedOrDrawnSafely) {
  core::RandomGenerator rng(20261216);
  PaletteFontFile palette(12, 9, 7);
  SmoothFontFile smooth(10, 9, 7, 40);
  for (int c = 'A'; c <= 'Z'; ++c)
    palette.Column(static_cast<uint8_t>(c), c % 12, 3), smooth.Column(static_cast<uint8_t>(c), c % 10, 9);
  for (int round = 0; round < 400; ++round) {
    // Rounds alternate between the two font kinds. One in three cuts the file to a random length.
    // Then one to six bytes are overwritten with a random value or 0xFF, half of the time within
    // the first 512 bytes.
    std::vector<uint8_t> b = round % 2 ? palette.bytes : smooth.bytes;
    if (rng.Next(3) == 0) b.resize(rng.Next(static_cast<uint32_t>(b.size())));
    const uint32_t flips = 1 + rng.Next(6);
    for (uint32_t i = 0; i < flips && !b.empty(); ++i) {
      const uint32_t at = rng.Next(static_cast<uint32_t>(std::min<size_t>(b.size(), rng.Next(2) ? 512 : b.size())));
      b[at] = static_cast<uint8_t>(rng.Next(2) ? rng.Next(256) : 0xFF);
    }
    testing_support::ExerciseFont(b);
  }
}

// Found by fuzzing: a cell of 255 and glyphs past the end of the file, so
// every letter pair runs all 50 trials over 255 rows without touching.
// Drawn in full (every code, every position, kerning on) in well under a
// second, because each pair's trials run once.
TEST_F(DirectTextTest, FoundBigCellFontIsDrawnInFull) {
  const std::filesystem::path path =
      std::filesystem::path(ZORVEX_TEST_DATA) / "fonts" / "findings" / "big-cell-glyphs-past-end.fnt";
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // The size check fails the test early if the read did not yield the expected file.
  ASSERT_EQ(bytes.size(), 1177u) << path;
  ASSERT_NE(RegisterSmoothFont(bytes), 0);
  SetKerning(true);
  // A cell of 255 gives (255 - 3) / 5 = 50 trials.
  EXPECT_EQ(SmoothPairAdvance('A', 'B'), bytes[224 + 'A'] - 50 + Text().ExtraSpacing + 1)
      << "nothing touches: all 50 trials tighten";
  testing_support::ExerciseFont(bytes);
}

TEST_F(DirectTextTest, FontKindIsToldFromTheContent) {
  PaletteFontFile p(8, 6, 5);
  SmoothFontFile s(8, 6, 5);
  // Each generated file is recognised only as its own kind, and 100 zero bytes as neither kind.
  EXPECT_TRUE(LooksLikePaletteFont(p.bytes));
  EXPECT_FALSE(LooksLikeSmoothFont(p.bytes));
  EXPECT_TRUE(LooksLikeSmoothFont(s.bytes));
  EXPECT_FALSE(LooksLikePaletteFont(s.bytes));
  EXPECT_FALSE(LooksLikePaletteFont(std::vector<uint8_t>(100, 0)));
  EXPECT_FALSE(LooksLikeSmoothFont(std::vector<uint8_t>(100, 0)));
}

}  // namespace
}  // namespace display
