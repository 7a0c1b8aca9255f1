// SPDX-License-Identifier: GPL-3.0-or-later
// Link pictures and text panels are charged to the work and memory budgets
// as scripts are: what they charge, and how they are refused past a budget
// or past their size limit, naming the file and the record or line.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "LayerFixture.h"
#include "layers/LayerRun.h"
#include "layers/LoadSurface.h"

namespace {

using layers::kWorkLinkPixel;
using layers::kWorkLinkRecord;
using layers::kWorkPanelGlyph;
using layers::kWorkPanelLine;
using layers::kWorkPictureClear;
using layers::LoadSurface;

class LinkPanelBudgetTest : public layers_test::LayerFixture {
 protected:
  void SetUp() override {
    LayerFixture::SetUp();
    WriteBytes("b.bmp", fixtures::Bmp24({"RRRR", "RRRR", "RRRR", "RRRR"}, {{'R', {255, 0, 0}}}));
  }
  std::string Fails(const std::string& name) {
    return EndMessage([&] { (void)LoadSurface(name); });
  }
  static constexpr const char* kPanelHead = "8 8\n0 0 128\n255 0 0\n255 255 255\n";
};

// Each record costs its lookup, plus its pixels when it lies inside the new
// picture (whether or not the piece is large enough); the picture's clearing counts too.
TEST_F(LinkPanelBudgetTest, LinkPictureChargesRecordsAndCopiedPixels) {
  Write("l.lnk",
        "8 8\n"
        "0 0 0 0 4 4 b.bmp\n"    // 16 pixels
        "4 4 1 1 2 3 b.bmp\n"    // 6 pixels
        "6 6 0 0 4 4 b.bmp\n"    // sticks out of the new picture: nothing copied, nothing charged
        "0 4 2 2 4 4 b.bmp\n");  // sticks out of the piece only: charged, as it could not be known before
  ASSERT_TRUE(LoadSurface("l.lnk"));
  EXPECT_EQ(layers::ScriptWorkDone(), 4 * kWorkLinkRecord + (16 + 6 + 16) * kWorkLinkPixel + 64 * kWorkPictureClear);
}

// Past the budget the file, the record and its line are named, and no piece
// was made: every record is charged before anything is drawn.
TEST_F(LinkPanelBudgetTest, LinkPicturePastTheWorkBudgetNamesFileRecordAndLine) {
  Write("l.lnk",
        "8 8\n"
        "0 0 0 0 4 4 b.bmp\n"
        "\n"
        "4 4 0 0 4 4 b.bmp\n"
        "0 4 0 0 4 4 b.bmp\n");
  layers::SetScriptWorkLimit(2 * kWorkLinkRecord + 40 * kWorkLinkPixel);  // two records fit, not three
  EXPECT_EQ(Fails("l.lnk"), "An exception occured during loading of image: l.lnk");
  EXPECT_TRUE(Logged("l.lnk: line 5: record 3: work budget exceeded")) << Log();
  EXPECT_NE(Log().find("Layer script work budget exceeded: l.lnk"), std::string::npos) << Log();
  EXPECT_EQ(layers::SurfaceCache().count, 0);
}

// The lines read and the glyphs drawn count; the line past the budget is named.
TEST_F(LinkPanelBudgetTest, TextPanelChargesLinesAndGlyphsAndNamesTheLinePastTheBudget) {
  const std::string panel = std::string(kPanelHead) + "4 1\n!Ab\n\n4 4\nxyz\n";
  Write("p.txt", panel);
  ASSERT_TRUE(LoadSurface("p.txt"));
  // Lines 5 to 9 are read (the blank one too) and the two texts drawn: 2 + 3 glyphs.
  const int64_t whole = 64 * kWorkPictureClear + 5 * kWorkPanelLine + 5 * kWorkPanelGlyph;
  EXPECT_EQ(layers::ScriptWorkDone(), whole);
  layers::ResetLoader();
  layers::SetScriptWorkLimit(whole - 1);  // the last glyph does not fit
  EXPECT_EQ(Fails("p.txt"), "An exception occured during loading of image: p.txt");
  EXPECT_TRUE(Logged("p.txt: line 9: work budget exceeded")) << Log();
}

// A bad number in a panel names its line; a panel or link picture longer than
// its limit is refused before any of it is read as records or lines.
TEST_F(LinkPanelBudgetTest, BadLinesAndOversizedFilesAreNamed) {
  struct Case {
    const char* name;
    std::string text;
    const char* logged;
  };
  const std::string longText(layers::kMaxPictureTextBytes + 1, '\n');
  const Case cases[] = {
      {"n.txt", std::string(kPanelHead) + "4 1\nA\nx 2\nB\n", "n.txt: line 7: "},
      {"n.lnk", "8 8\n0 0 0 0 4 4 b.bmp\n\n1 1 0 0 y 4 b.bmp\n", "n.lnk: line 4: record 2: "},
      {"h.txt", "8 x\n0 0 128\n255 0 0\n255 255 255\n", "h.txt: line 1: "},
      {"big.txt", std::string(kPanelHead) + longText, "big.txt: longer than the limit of 131072 bytes"},
      {"big.lnk", "8 8\n" + longText, "big.lnk: longer than the limit of 131072 bytes"},
  };
  for (const Case& c : cases) {
    Write(c.name, c.text);
    EXPECT_EQ(Fails(c.name), std::string("An exception occured during loading of image: ") + c.name);
    EXPECT_NE(Log().find(std::string("\r\n") + c.logged), std::string::npos) << c.name << "\n" << Log();
  }
}

// The picture being built holds its bytes in the picture memory budget: one
// that does not fit is refused before it is made.
TEST_F(LinkPanelBudgetTest, NewPicturesTakeTheirBytesFromThePictureMemoryBudget) {
  Write("l.lnk", "64 64\n0 0 0 0 4 4 b.bmp\n");
  Write("p.txt", "64 64\n0 0 128\n255 0 0\n255 255 255\n");
  const size_t nearlyAll = display::kPictureMemoryBudget - 64 * 64 * 2 + 1;
  display::TakePictureMemory(nearlyAll, "test");
  for (const auto& [name, logged] :
       {std::pair{"l.lnk", "link picture l.lnk"}, std::pair{"p.txt", "text panel p.txt"}}) {
    EXPECT_EQ(Fails(name), std::string("An exception occured during loading of image: ") + name);
    EXPECT_NE(Log().find(std::string("Picture memory budget exceeded: ") + logged), std::string::npos) << Log();
  }
  display::GivePictureMemory(nearlyAll);
  const size_t before = display::PictureMemoryInUse();
  ASSERT_TRUE(LoadSurface("p.txt"));
  EXPECT_EQ(display::PictureMemoryInUse(), before);  // given back once handed on
}

}  // namespace
