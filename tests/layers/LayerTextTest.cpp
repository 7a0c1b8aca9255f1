// SPDX-License-Identifier: GPL-3.0-or-later
// The text commands of layer scripts on hand-made fonts: DIRECT and PRINT in
// palette and smooth fonts, alignment, the text layer's box, JUSTIFY, and the
// line failing on an impossible layer.
#include <gtest/gtest.h>

#include "../support/FontFiles.h"
#include "LayerFixture.h"
#include "display/DirectText.h"
#include "layers/LoadSurface.h"
#include "layers/PictureCache.h"

namespace {

using display::RgbToPixel;
using layers::LoadSurface;
using testing_support::PaletteFontFile;
using testing_support::SmoothFontFile;

class LayerTextTest : public layers_test::LayerFixture {
 protected:
  void SetUp() override {
    LayerFixture::SetUp();
    display::ResetText();
    // Palette font 1: 1 row, advance 3. A = values 1 2 3, B = 1 . ., blank 3 + 2.
    PaletteFontFile p(8, 1, 3);
    p.Pixel('A', 0, 0, 1).Pixel('A', 1, 0, 2).Pixel('A', 2, 0, 3).Pixel('B', 0, 0, 1);
    ASSERT_TRUE(display::LoadPaletteFontData(p.bytes));
    // Smooth font 1: 1 row, advance 2. A = coverage 15 then 8.
    SmoothFontFile s(4, 1, 2);
    s.Coverage('A', 0, 0, 15).Coverage('A', 1, 0, 8);
    ASSERT_EQ(display::RegisterSmoothFont(s.bytes), 101);
  }
  void TearDown() override {
    display::ResetText();
    LayerFixture::TearDown();
  }
  static testsupport::Legend Colours() {
    return {{'R', RgbToPixel(255, 0, 0)},
            {'G', RgbToPixel(0, 255, 0)},
            {'B', RgbToPixel(0, 0, 255)},
            {'W', RgbToPixel(255, 255, 255)},
            {'K', 0},
            {'.', RgbToPixel(0, 0, 128)}};
  }
  // A navy canvas of w x 1 whose later lines blit nothing visible (a black layer, TRANSPBLACK).
  static std::string Navy(int w) {
    return "WIDTH=" + std::to_string(w) + " HEIGHT=1 FILL=000080H\nFILL=0 TRANSPBLACK\n";
  }
};

TEST_F(LayerTextTest, DirectDrawsThePaletteValuesInTheThreeColours) {
  Write("t.lay", Navy(8) + "TEXT=AB FONT=1 TEXTCOLOR=FF0000H,00FF00H,0000FFH X=1 DIRECT TRANSPBLACK");
  EXPECT_ART(LoadSurface("t.lay"), Colours(), ".RGB.R..");
}

TEST_F(LayerTextTest, DirectAlignsOnX1) {
  // "AB" is 3 + 1 + 3 + 1 = 8 wide: CENTER starts at X1 - 4, RIGHT at X1 - 8.
  struct Case {
    const char* align;
    const char* art;
  };
  for (const Case& c : {Case{"", "..........RGB.R....."}, Case{"ALIGN=CENTER ", "......RGB.R........."},
                        Case{"ALIGN=RIGHT ", "..RGB.R............."}, Case{"ALIGN=JUSTIFY ", "..........RGB.R....."}}) {
    layers::EmptySurfaceCache();
    Write("a.lay", Navy(20) + "TEXT=AB TEXTCOLOR=FF0000H,00FF00H,0000FFH X=10 " + c.align + "DIRECT TRANSPBLACK");
    EXPECT_ART(LoadSurface("a.lay"), Colours(), c.art) << c.align;
  }
}

TEST_F(LayerTextTest, DirectSpacingKerningAndBlanks) {
  // SPACING=3: A advances 3 + 3, the blank (3 + 2) + 3, so B stands at 14.
  Write("s.lay", Navy(20) + "TEXT=A_B TEXTCOLOR=FF0000H,00FF00H,0000FFH SPACING=3 DIRECT TRANSPBLACK");
  EXPECT_ART(LoadSurface("s.lay"), Colours(), "RGB...........R.....");
  // KERNING: one trial (cell 8); A's last column (3) meets B's first (1):
  // 8 - 3 - 1 = 4 is below 16, so B moves 1 to the left, onto x = 3.
  Write("k.lay", Navy(12) + "TEXT=AB TEXTCOLOR=FF0000H,00FF00H,0000FFH KERNING DIRECT TRANSPBLACK");
  EXPECT_ART(LoadSurface("k.lay"), Colours(), "RGBR........");
}

TEST_F(LayerTextTest, DirectWithSmoothFontsBlendsCoverageAndFontZeroDrawsNothing) {
  Write("m.lay",
        "WIDTH=4 HEIGHT=1 FILL=0\nFILL=0 TRANSPBLACK\nTEXT=A FONT=-1 TEXTCOLOR=FF8040H X=1 DIRECT TRANSPBLACK");
  const platform::Surface s = LoadSurface("m.lay");
  EXPECT_EQ(Wide(s.Row(0)[1]), Wide(RgbToPixel(0xFF, 0x80, 0x40)));
  EXPECT_EQ(Wide(s.Row(0)[2]), Wide(RgbToPixel(0x7F, 0x40, 0x20))) << "coverage 8 over black";
  EXPECT_EQ(s.Row(0)[0], 0);
  layers::EmptySurfaceCache();
  Write("z.lay", "WIDTH=4 HEIGHT=1 FILL=0\nFILL=0 TRANSPBLACK\nTEXT=A FONT=0 TEXTCOLOR=FF8040H DIRECT TRANSPBLACK");
  EXPECT_ART(LoadSurface("z.lay"), Colours(), "KKKK");
}

TEST_F(LayerTextTest, PrintMakesATransparentTextLayerOfTheTextsSize) {
  // The layer is w("AB") = 8 by 1; TEXTCOLOR's third colour 0 is left out with the background.
  Write("p.lay", Navy(12) + "TEXT=AB TEXTCOLOR=FF0000H,00FF00H,0 X=2 PRINT");
  EXPECT_ART(LoadSurface("p.lay"), Colours(), "..RG..R.....");
}

TEST_F(LayerTextTest, PrintCentredWithoutABoxCentresOnX1) {
  Write("c.lay", Navy(20) + "TEXT=AB TEXTCOLOR=FF0000H,00FF00H,0000FFH X=10 ALIGN=CENTER PRINT");
  EXPECT_ART(LoadSurface("c.lay"), Colours(), "......RGB.R.........");
}

TEST_F(LayerTextTest, PrintIntoABoxPlacesTheTextByItsOffset) {
  // Box X1..X2 = 2..13 (12 wide) after ALIGN=RIGHT moves X1 by w = 8 from 10:
  // the layer goes from 2 and the text sits at SX2 - w = 11 - 8 = 3 inside it.
  Write("b.lay", Navy(20) + "TEXT=AB TEXTCOLOR=FF0000H,00FF00H,0000FFH X1=10 X2=21 Y1=0 Y2=0 ALIGN=RIGHT PRINT");
  EXPECT_ART(LoadSurface("b.lay"), Colours(), ".....RGB.R..........");
}

TEST_F(LayerTextTest, PrintWithASmoothFontWritesCoverageIntoTheMaskOfAWhiteLayer) {
  // Earlier opacity in the box is lost: the mask there is 0 outside the glyphs.
  Write("w.lay", "WIDTH=6 HEIGHT=1 FILL=0\nTEXT=A FONT=-1 X=1 PRINT\n");
  const platform::Surface s = LoadSurface("w.lay");
  // Mask 240 and 128 move black towards white by 240/256 and 128/256.
  EXPECT_EQ(Wide(s.Row(0)[1]), Wide(RgbToPixel(239, 239, 239)));
  EXPECT_EQ(Wide(s.Row(0)[2]), Wide(RgbToPixel(127, 127, 127)));
  EXPECT_EQ(s.Row(0)[3], 0) << "the layer is 2 + 2 wide: mask 0 beyond the glyph";
  EXPECT_EQ(s.Row(0)[0], 0);
}

TEST_F(LayerTextTest, JustifyWithABoxSpreadsTheBlanks) {
  // "A B A" is 3+1 + 5+1 + 3+1 + 5+1 + 3 + 1 = 24 wide; the box 0..29 leaves
  // 6 pixels for the two blanks, 3 each.
  Write("j.lay", Navy(30) + "TEXT=A_B_A TEXTCOLOR=FF0000H,00FF00H,0000FFH X1=0 X2=29 ALIGN=JUSTIFY DIRECT TRANSPBLACK");
  const std::string art = "RGB" + std::string(10, '.') + "R" + std::string(12, '.') + "RGB.";
  EXPECT_ART(LoadSurface("j.lay"), Colours(), art);
}

TEST_F(LayerTextTest, TextPanelCentresTitlesInFontOneAndLinesInFontTwo) {
  PaletteFontFile second(8, 1, 3);
  second.Pixel('B', 0, 0, 1).Pixel('B', 1, 0, 1);
  ASSERT_TRUE(display::LoadPaletteFontData(second.bytes));
  // Title "AB" in font 1, kerned (the surface operation turns kerning on): 3 +
  // 3 + 1 = 7 wide, so it starts at 5 - 3. Value 2 takes the panel colour,
  // value 3 the colour left from before (0 here). "B" in font 2 starts at 5 - 2.
  Write("panel.txt", "10 4\n0 0 128\n255 0 0\n255 255 255\n5 1\n!AB\n5 2\nB\n");
  EXPECT_ART(LoadSurface("panel"), Colours(), "RRRRRRRRRR", "R.W.KW...R", "R..WW....R", "RRRRRRRRRR");
}

// Extreme coordinates and font numbers: corner arithmetic wraps as 32-bit
// integers, "glyph rows that fall outside the canvas are not drawn", and a
// font number that names no font draws nothing. Each line renders what its
// reference renders (none: the navy canvas untouched); a PRINT with an
// alignment renders as the PRINT at the wrapped X1 it computes
// ("Align 2: X1 := X1 - half(w(Text))").
TEST_F(LayerTextTest, ExtremeCoordinatesAndFontsDrawWhatLandsOnTheCanvasOnly) {
  struct Case {
    const char* line;
    const char* reference;  // nullptr: nothing drawn
  };
  const Case cases[] = {
      {"TEXT=AB X1=2147483647 DIRECT NOBLT", nullptr},
      {"TEXT=AB X1=-2147483648 ALIGN=RIGHT DIRECT NOBLT", nullptr},
      {"TEXT=AB X1=-2147483648 ALIGN=CENTER DIRECT NOBLT", nullptr},
      {"TEXT=AB Y1=2147483647 DIRECT NOBLT", nullptr},
      {"TEXT=AB Y1=-2147483648 FONT=-1 DIRECT NOBLT", nullptr},
      {"TEXT=A_B X1=-2147483648 X2=2147483647 ALIGN=JUSTIFY DIRECT NOBLT", nullptr},
      {"TEXT=A_B X1=2147483647 X2=-2147483648 ALIGN=JUSTIFY DIRECT NOBLT", nullptr},
      {"TEXT=A_B X1=0 X2=2147483647 ALIGN=JUSTIFY DIRECT NOBLT", "TEXT=A DIRECT NOBLT"},
      {"TEXT=A FONT=-2147483648 DIRECT NOBLT", nullptr},
      {"TEXT=A FONT=2147483647 DIRECT NOBLT", "TEXT=A DIRECT NOBLT"},
      {"TEXT=A SPACING=-2147483648 DIRECT NOBLT", "TEXT=A SPACING=0 DIRECT NOBLT"},
      {"TEXT=A FONT=-2147483648 PRINT", nullptr},
      {"TEXT=A X1=2147483647 Y1=2147483647 PRINT", nullptr},
      {"TEXT=A X1=-2147483648 ALIGN=CENTER PRINT", "TEXT=A X1=2147483647 PRINT"},
      {"TEXT=A X1=-2147483648 ALIGN=RIGHT FONT=-1 PRINT", "TEXT=A X1=2147483646 FONT=-1 PRINT"},
      {"TEXT=A X1=2147483647 Y1=-2147483648 X2=-2147483648 Y2=-2147483648 FONT=-1 PRINT", nullptr},
  };
  for (const Case& c : cases) {
    Write("x.lay", Navy(4) + c.line);
    Write("r.lay", Navy(4) + (c.reference ? c.reference : ""));
    layers::EmptySurfaceCache();
    const platform::Surface got = LoadSurface("x.lay"), want = LoadSurface("r.lay");
    ASSERT_TRUE(got && want) << c.line;
    for (int x = 0; x < 4; ++x) EXPECT_EQ(got.Row(0)[x], want.Row(0)[x]) << c.line << " at " << x;
  }
}

// Blank lines in a panel's text pairs. "An empty text line is skipped", and
// "an empty line between two coordinate lines is skipped together with its
// position". A blank line where a position is expected is skipped on its own
// and named in the log, so the lines after it still draw.
TEST_F(LayerTextTest, BlankLinesOfATextPanelNeverDropTheLinesAfterThem) {
  PaletteFontFile second(8, 1, 3);
  second.Pixel('B', 0, 0, 1).Pixel('B', 1, 0, 1);
  ASSERT_TRUE(display::LoadPaletteFontData(second.bytes));
  const std::string head = "10 4\n0 0 128\n255 0 0\n255 255 255\n";
  struct Case {
    const char* body;
    const char* same;         // the panel it draws like
    std::vector<int> logged;  // lines named in the log
  };
  const Case cases[] = {
      {"5 1\n!AB\n\n5 2\nB\n", "5 1\n!AB\n5 2\nB\n", {7}},
      {"5 1\n!AB\n   \n5 2\r\nB", "5 1\n!AB\n5 2\nB\n", {7}},
      {"\r\n\r\n5 1\r\n!AB\r\n5 2\r\nB\r\n", "5 1\n!AB\n5 2\nB\n", {5, 6}},
      {"5 1\n!AB\n5 2\nB\n\n\n", "5 1\n!AB\n5 2\nB\n", {9, 10}},
      {"5 1\n\n5 2\nB\n", "5 2\nB\n", {}},
      {"5 1\n!AB\n5 2\n", "5 1\n!AB\n", {}},
  };
  for (const Case& c : cases) {
    Write("p.txt", head + c.body);
    Write("q.txt", head + c.same);
    dir_.Write("Log.txt", "");
    layers::EmptySurfaceCache();
    const platform::Surface got = LoadSurface("p"), want = LoadSurface("q");
    ASSERT_TRUE(got && want) << c.body;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 10; ++x) EXPECT_EQ(got.Row(y)[x], want.Row(y)[x]) << c.body << " at " << x << "," << y;
    std::string expected;
    for (int line : c.logged)
      expected +=
          "Text panel p.txt, line " + std::to_string(line) + ": blank where a position was expected, skipped\r\n";
    const std::string log = Log();
    std::string named;
    for (size_t at = log.find("Text panel "); at != std::string::npos; at = log.find("Text panel ", at + 1))
      named += log.substr(at, log.find("\r\n", at) + 2 - at);
    EXPECT_EQ(named, expected) << c.body;
  }
}

TEST_F(LayerTextTest, AnImpossibleTextLayerFailsTheLine) {
  Write("f.lay", Navy(4) + "TEXT=A X1=5 X2=1 Y1=0 Y2=0 PRINT");
  // The message names what was left of the line after the failing token.
  EXPECT_EQ(EndMessage([] { (void)LoadSurface("f.lay"); }), "An error occured during execution of command: BLT ");
}

}  // namespace
