// SPDX-License-Identifier: GPL-3.0-or-later
// Whole scripts through LoadSurface: layer creation, variables and
// parameters, comments, the background, nesting and every failure.
#include <gtest/gtest.h>

#include "LayerFixture.h"
#include "layers/LoadSurface.h"
#include "layers/PictureCache.h"

namespace {

using display::RgbToPixel;
using layers::LoadSurface;

// Each test writes its scripts and pictures as files, runs LoadSurface on them and then checks the
// picture as letter art, the log or the message the run ends with.
class ScriptRunTest : public layers_test::LayerFixture {
 protected:
  // The picture as art with one letter per expected colour.
  static testsupport::Legend Colours() {
    // K is the raw pixel value 0, not a colour passed through RgbToPixel like the others.
    return {{'R', RgbToPixel(255, 0, 0)},
            {'G', RgbToPixel(0, 255, 0)},
            {'B', RgbToPixel(0, 0, 255)},
            {'W', RgbToPixel(255, 255, 255)},
            {'K', 0},
            {'M', RgbToPixel(255, 0, 255)}};
  }
  // A 4 x 4 blue BMP with a red top-left pixel.
  void WriteBluePicture(const std::string& name) {
    // The single red pixel makes mirroring and copies visible: it must end up exactly where the
    // expected art puts its R.
    WriteBytes(name, fixtures::Bmp24({"rbbb", "bbbb", "bbbb", "bbbb"}, {{'r', {255, 0, 0}}, {'b', {0, 0, 255}}}));
  }
  // Returns what the fixture's EndMessage captures while LoadSurface runs; the failure tests
  // compare it with the text of Error.rep.
  std::string Fails(const std::string& name) {
    return EndMessage([&] { (void)LoadSurface(name); });
  }
};

TEST_F(ScriptRunTest, WidthHeightFillMakeALayerAndItsCanvas) {
  Write("t.lay", "WIDTH=3 HEIGHT=2 FILL=FF0000H");
  EXPECT_ART(LoadSurface("t.lay"), Colours(), "RRR", "RRR");
  // The first line's size makes the 4 x 4 canvas, so the second line's 2 x 2 blue layer covers
  // only its top-left corner.
  Write("u.lay", "WIDTH=4 HEIGHT=4 FILL=FF0000H\nWIDTH=2 HEIGHT=2 FILL=0000FFH");
  EXPECT_ART(LoadSurface("u.lay"), Colours(), "BBRR", "BBRR", "RRRR", "RRRR");
  // A layer that shrinks and grows again is white in its new area.
  Write("v.lay", "WIDTH=4 HEIGHT=1 FILL=FF0000H\nWIDTH=2\nWIDTH=3 X=1");
  // Worked through: the 4 x 1 red layer is drawn; WIDTH=2 draws its two red pixels again; WIDTH=3
  // X=1 draws red, red and a new white pixel at x = 1, 2 and 3, giving RRRW.
  EXPECT_ART(LoadSurface("v.lay"), Colours(), "RRRW");
}

TEST_F(ScriptRunTest, FillPassesThroughGammaAndStaysInsideTheDeclaredLayer) {
  // The fill goes through the gamma table installed here; the test expects 808080H to come out as
  // 128 grey with this curve.
  display::SetGammaTable(display::MakeGammaCurve(10));
  Write("g.lay", "WIDTH=1 HEIGHT=1 FILL=808080H");
  platform::Surface s = LoadSurface("g.lay");
  EXPECT_EQ(s.Row(0)[0], RgbToPixel(128, 128, 128));
  // Restores the default colours so that the fills below are checked without that curve.
  display::ResetColors();
  WriteBluePicture("big.bmp");
  // On the third line the layer is still 2 x 2 from the second line, so the green fill covers only
  // that corner of the reloaded picture, hiding its red pixel, while the rest stays blue.
  Write("f.lay", "SRC=big.bmp\nWIDTH=2 HEIGHT=2 FILL=FF0000H\nSRC=big.bmp FILL=00FF00H");
  EXPECT_ART(LoadSurface("f.lay"), Colours(), "GGBB", "GGBB", "BBBB", "BBBB");
}

TEST_F(ScriptRunTest, FillStartsAtTheGivenCornerAndTheBltTakesTheSameRectangle) {
  // The fill covers the 3 x 1 area from (1,1) to the end of the layer, and the BLT copies that
  // same rectangle to the top-left of the white 4 x 2 canvas, giving three red pixels in the top
  // row.
  Write("s.lay", "WIDTH=4 HEIGHT=2 SX1=1 SY1=1 FILL=FF0000H");
  EXPECT_ART(LoadSurface("s.lay"), Colours(), "RRRW", "WWWW");
}

TEST_F(ScriptRunTest, NestedScriptsLogInsideTheirParent) {
  Write("child.lay", "WIDTH=1 HEIGHT=1");
  Write("main.lay", "SRC=child.lay");
  (void)LoadSurface("main.lay");
  const std::string log = Log();
  const size_t outer = log.find("\r\nProcessing main.lay\r\n");
  const size_t inner = log.find("\r\nProcessing child.lay\r\nLoadSurface takes: ");
  ASSERT_NE(outer, std::string::npos);
  ASSERT_NE(inner, std::string::npos);
  EXPECT_LT(outer, inner);
  // The child's entry ends 24 characters before its own "LoadSurface takes: ", so a search from
  // inner + 30 starts inside that one and can only find a later timing line, the parent's.
  EXPECT_NE(log.find("\r\nLoadSurface takes: ", inner + 30), std::string::npos);
}

TEST_F(ScriptRunTest, CommentsAndBlankLinesAndTheLog) {
  // Lines starting with # or ; are skipped even when they contain BLT, runs of CR LF give no
  // layers, and a commented last line changes nothing.
  Write("c.lay", "# WIDTH=9 BLT\r\n; HEIGHT=9\r\n\r\n\r\nWIDTH=2 HEIGHT=1 FILL=FF0000H\r\n#FILL=0000FFH");
  EXPECT_ART(LoadSurface("c.lay"), Colours(), "RR");
  EXPECT_TRUE(Logged("Processing c.lay"));
  EXPECT_NE(Log().find("\r\nLoadSurface takes: "), std::string::npos);
}

TEST_F(ScriptRunTest, FlipXAfterSrcMirrorsThePicture) {
  WriteBluePicture("p.bmp");
  Write("m.lay", "SRC=p.bmp FLIPX");
  // FLIPX turns the top row around, so the red corner moves from the left to the right.
  EXPECT_ART(LoadSurface("m.lay"), Colours(), "BBBR", "BBBB", "BBBB", "BBBB");
}

TEST_F(ScriptRunTest, AlphaLineThenTranspAlphaLine) {
  // The black layer is drawn first, then the grey fill with ALPHA, then the white fill with
  // TRANSPALPHA; both pixels are expected at exactly 127 grey.
  Write("a.lay", "WIDTH=2 HEIGHT=1 FILL=000000H\nFILL=808080H ALPHA\nFILL=FFFFFFH TRANSPALPHA");
  platform::Surface s = LoadSurface("a.lay");
  EXPECT_EQ(s.Row(0)[0], RgbToPixel(127, 127, 127));
  EXPECT_EQ(s.Row(0)[1], RgbToPixel(127, 127, 127));
}

TEST_F(ScriptRunTest, VariableInAName) {
  // The variable is set before the load, so $VAR1 in the SRC name turns into tile5.lay.
  layers::SetLayerVar(1, "5");
  Write("tile5.lay", "WIDTH=1 HEIGHT=1 FILL=00FF00H");
  Write("main.lay", "SRC=tile$VAR1.lay");
  EXPECT_ART(LoadSurface("main.lay"), Colours(), "G");
}

TEST_F(ScriptRunTest, ParametersMakeSeparateEntriesAndAreRestored) {
  Write("child.lay", "WIDTH=1 HEIGHT=1 FILL=$VAR1");
  Write("main.lay", "WIDTH=3 HEIGHT=1\nSRC=child(1=FF0000H)\nSRC=child(1=0000FFH) X=1\nSRC=child X=2");
  // Set after the files are written but before the load: only the plain SRC=child on the last line
  // reads it, giving the green third pixel.
  layers::SetLayerVar(1, "00FF00H");
  EXPECT_ART(LoadSurface("main.lay"), Colours(), "RBG");
  // Each parameter set holds only while its child runs; afterwards variable 1 again has the value
  // set before the load.
  EXPECT_EQ(layers::LayerVar(1), "00FF00H");
  const layers::tcashedsurfaces& cache = layers::SurfaceCache();
  // The cache key is the SRC text with its parameters, so the same file gives three separate
  // entries.
  ASSERT_EQ(cache.count, 3);
  EXPECT_EQ(cache.names[0], "child(1=FF0000H)");
  EXPECT_EQ(cache.names[1], "child(1=0000FFH)");
  EXPECT_EQ(cache.names[2], "child");
  // Asked for again without parameters: the first production, whatever the variables hold.
  layers::SetLayerVar(1, "FF00FFH");
  Write("again.lay", "SRC=child");
  // The plain name is served from the cache, so the child is green even though variable 1 now
  // holds magenta.
  EXPECT_ART(LoadSurface("again.lay"), Colours(), "G");
}

TEST_F(ScriptRunTest, ParametersCanNestThePictureInItself) {
  WriteBluePicture("p.bmp");
  Write("x.lay", "SRC=$VAR2");
  // The outer x.lay gets "x.lay(2=p.bmp)" as variable 2, the inner one gets "p.bmp"; the variables
  // differ at each level, so this is not a picture loading itself, and the result is the plain
  // picture.
  Write("top.lay", "SRC=x.lay(2=x.lay(2=p.bmp))");
  EXPECT_ART(LoadSurface("top.lay"), Colours(), "RBBB", "BBBB", "BBBB", "BBBB");
}

TEST_F(ScriptRunTest, NoBackgroundReturnsNothingButStillLoadsSources) {
  WriteBluePicture("p.bmp");
  // No background surface is set here: the run returns an empty surface, FILL=nonsense raises no
  // error, and the cache holds one entry.
  Write("bg.lay", "SRC=BACKGROUND\nWIDTH=5 HEIGHT=5\nSRC=p.bmp FILL=nonsense");
  EXPECT_FALSE(LoadSurface("bg.lay"));
  EXPECT_EQ(layers::SurfaceCache().count, 1);
  EXPECT_TRUE(Logged("Processing bg.lay"));
  // With a background, the layer is the background picture.
  platform::Surface bg = platform::Surface::Create(2, 1);
  bg.Row(0)[0] = RgbToPixel(255, 0, 255);
  bg.Row(0)[1] = RgbToPixel(0, 255, 0);
  // From here on LoadSurface finds this picture as the background for SRC=BACKGROUND.
  display::Dx().BackgroundSurface = bg;
  Write("bg2.lay", "SRC=BACKGROUND");
  EXPECT_ART(LoadSurface("bg2.lay"), Colours(), "MG");
  // Only the source rectangle is copied, to the same place of a white layer.
  platform::Surface wide = platform::Surface::Create(4, 1);
  wide.Row(0)[0] = RgbToPixel(255, 0, 255);
  wide.Row(0)[1] = RgbToPixel(0, 255, 0);
  wide.Row(0)[2] = RgbToPixel(255, 0, 0);
  wide.Row(0)[3] = RgbToPixel(0, 0, 255);
  display::Dx().BackgroundSurface = wide;
  Write("bg3.lay", "SX1=1 SX2=2 SRC=BACKGROUND BLT\nX=2");
  // Only green and red, the pixels at positions 1 and 2 of the background, reach the canvas; the
  // magenta and blue outside SX1..SX2 never appear.
  EXPECT_ART(LoadSurface("bg3.lay"), Colours(), "GRWW");
}

TEST_F(ScriptRunTest, LineFailures) {
  // Each pair is a script and what follows the failing command: "WIDTH=abc HEIGHT=4" fails at
  // WIDTH and reports "HEIGHT=4 BLT ", while a failure in the final BLT itself leaves nothing
  // after it.
  const std::pair<const char*, const char*> cases[] = {
      {"WIDTH=abc HEIGHT=4", "HEIGHT=4 BLT "},
      {"WIDTH=2 HEIGHT=$VARz", "BLT "},
      {"WIDTH=100000", "BLT "},
      {"HEIGHT=-5 FILL=0", "FILL=0 BLT "},
      {"WIDTH=2 HEIGHT=2 FILL=GGH", "BLT "},
      {"GLOW=1,x", "BLT "},
      {"EMBOSS=", "BLT "},
      {"TEXTCOLOR=1,nope", "BLT "},
      {"WIDTH=4 HEIGHT=4\nWIDTH=2 HEIGHT=2 ALL TILE SCALEY=0 BLT", ""},
  };
  for (const auto& [script, rest] : cases) {
    Write("bad.lay", script);
    const std::string expected = std::string("An error occured during execution of command: ") + rest;
    EXPECT_EQ(Fails("bad.lay"), expected) << script;
    // Error.rep holds the same message followed by CR LF.
    EXPECT_EQ(dir_.Read("Error.rep"), expected + "\r\n") << script;
  }
  EXPECT_TRUE(Logged("Unhandled exception, program aborted! See error.rep file. "));
  EXPECT_TRUE(Logged("DxClose launched"));
}

TEST_F(ScriptRunTest, ANestedFailureEndsWithItsOwnMessage) {
  Write("child.lay", "FILL=zz Y=7");
  Write("main.lay", "SRC=child.lay X=1");
  // The message quotes the rest of the child's failing line, not the parent's "X=1 BLT ".
  EXPECT_EQ(Fails("main.lay"), "An error occured during execution of command: Y=7 BLT ");
}

TEST_F(ScriptRunTest, ConversionFailures) {
  // These messages join their parts with "\n\r", in that order.
  const std::string head = "Error during surface preparing (conversion).\n\r";
  Write("comments.lay", "# only\r\n; comments\r\n");
  // A script of only comments and an empty script end with the same message: no line ever gave the
  // canvas a size.
  EXPECT_EQ(Fails("comments.lay"), head + "Background is damaged!\n\rSurface is not created!");
  Write("empty.lay", "");
  EXPECT_EQ(Fails("empty.lay"), head + "Background is damaged!\n\rSurface is not created!");
  Write("zero.lay", "WIDTH=0 HEIGHT=5");
  EXPECT_EQ(Fails("zero.lay"), head + "Background is (0,5)\n\rSurface is not created!");
  EXPECT_EQ(dir_.Read("Error.rep"), head + "Background is (0,5)\n\rSurface is not created!\r\n");
  EXPECT_TRUE(Logged("Unhandled exception, program aborted! See error.rep file. "));
}

TEST_F(ScriptRunTest, ASourceWithoutBackgroundStopsWithError) {
  Write("nobg.lay", "SRC=BACKGROUND");
  Write("main.lay", "SRC=nobg.lay");
  // The nested load fails for lack of a background, the log names the file, and the run ends with
  // just "Error".
  EXPECT_EQ(Fails("main.lay"), "Error");
  EXPECT_TRUE(Logged("Can't load image surface: nobg.lay"));
}

TEST_F(ScriptRunTest, ScriptsThatLoadThemselvesFailTheLine) {
  Write("self.lay", "SRC=self.lay X=4");
  // A script that loads itself directly ends with the rest of the SRC line; a.lay through b.lay is
  // caught the same way, at b's line.
  EXPECT_EQ(Fails("self.lay"), "An error occured during execution of command: X=4 BLT ");
  EXPECT_TRUE(Logged("Picture loads itself: self.lay"));
  Write("a.lay", "SRC=b");
  Write("b.lay", "WIDTH=1\nSRC=a.lay Y=1");
  EXPECT_EQ(Fails("a.lay"), "An error occured during execution of command: Y=1 BLT ");
  // Even through a parameter the variables repeat at the second round.
  Write("p.lay", "SRC=p(1=x)");
  // p(1=x) starts p.lay with the same variable again, so the second round has the same name and
  // variables and fails; the line leaves only "BLT ".
  EXPECT_EQ(Fails("p.lay"), "An error occured during execution of command: BLT ");
}

TEST_F(ScriptRunTest, NestedBigCanvasesStopAtABudget) {
  for (int i = 0; i < 8; ++i)
    Write("big" + std::to_string(i) + ".lay", "WIDTH=4096 HEIGHT=4096\nSRC=big" + std::to_string(i + 1) + ".lay X=1");
  // Nested runs share the request's work budget (and the memory budget).
  EXPECT_EQ(Fails("big0.lay").rfind("An error occured during execution of command: ", 0), 0u);
  // Each level asks for a 4096 x 4096 canvas, and the shared budget runs out long before the
  // eighth.
  EXPECT_NE(Log().find("budget exceeded"), std::string::npos) << Log();
  // After the failure every working pixel is handed back: the counter is zero.
  EXPECT_EQ(display::WorkingPixelsInUse(), 0u);
}

TEST_F(ScriptRunTest, NestingIsLimited) {
  for (int i = 0; i < 40; ++i) Write("n" + std::to_string(i) + ".lay", "SRC=n" + std::to_string(i + 1) + ".lay");
  Write("n40.lay", "WIDTH=1 HEIGHT=1");
  EXPECT_EQ(Fails("n0.lay"), "An error occured during execution of command: BLT ");
  // The chain reaches n40.lay, but the log names n32.lay, the thirty-third file, as the one
  // refused.
  EXPECT_NE(Log().find("Pictures nested too deeply: n32.lay"), std::string::npos);
}

}  // namespace
