// SPDX-License-Identifier: GPL-3.0-or-later
// zorvex-render end to end: a script in a game folder to PNG and BMP, a
// variable from the command line, and a fatal end reported with status 1.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../support/FontFiles.h"
#include "../support/RunTool.h"
#include "../support/TempDir.h"
#include "display/filters.h"
#include "platform/Surface.h"

namespace {

using testing_support::ToolRun;

ToolRun Render(const std::string& args) { return testing_support::RunTool("zorvex-render", args); }

// The PNG as 0xRRGGBB values, row after row; empty if it cannot be read.
std::vector<uint32_t> ReadPng(const std::string& path, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  std::vector<uint32_t> out;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) out.push_back(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  return out;
}

TEST(RenderToolTest, RendersAScriptWithAVariableToPngAndBmp) {
  testsupport::TempDir dir;
  dir.Write("game/Modes/Main/tile.lay", "WIDTH=3 HEIGHT=2 FILL=$VAR1\nWIDTH=1 HEIGHT=1 FILL=0000FFH X=2 Y=1\n");
  const std::string game = (dir.Path() / "game").string();
  const std::string png = (dir.Path() / "tile.png").string();
  const ToolRun r = Render("--dir " + game + " --var 1=FF0000H modes\\\\main\\\\tile " + png);
  ASSERT_EQ(r.status, 0) << r.output;
  int w = 0, h = 0;
  const std::vector<uint32_t> pixels = ReadPng(png, w, h);
  ASSERT_EQ(w, 3);
  ASSERT_EQ(h, 2);
  EXPECT_EQ(pixels, (std::vector<uint32_t>{0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0x0000FF}));
  EXPECT_FALSE(dir.Exists("game/Log.txt"));

  const std::string bmp = (dir.Path() / "tile.BMP").string();
  ASSERT_EQ(Render("--dir " + game + " --var 1=00FF00H modes/main/tile.lay " + bmp).status, 0);
  const std::string bytes = dir.Read("tile.BMP");
  ASSERT_EQ(bytes.size(), 54u + 2 * 12);
  EXPECT_EQ(bytes.substr(0, 2), "BM");
  EXPECT_EQ(static_cast<uint8_t>(bytes[54 + 2]), 0x00);  // bottom row first: blue pixel 2 is last
  EXPECT_EQ(static_cast<uint8_t>(bytes[54 + 1]), 0xFF);  // pixel 0 of the bottom row: green
  EXPECT_EQ(static_cast<uint8_t>(bytes[54 + 6]), 0xFF);  // pixel 2: blue byte first
}

// --stats: the work budget's use, also when the budget stops the picture.
TEST(RenderToolTest, StatsPrintTheWorkBudgetsUse) {
  testsupport::TempDir dir;
  dir.Write("tile.lay", "WIDTH=10 HEIGHT=10 FILL=FF0000H\n");
  const std::string out = (dir.Path() / "x.png").string();
  const ToolRun r = Render("--stats --dir " + dir.Path().string() + " tile " + out);
  ASSERT_EQ(r.status, 0) << r.output;
  // HEIGHT 9 units a pixel, FILL 4, the blit 8, the picture 8; WIDTH 1.
  EXPECT_NE(r.output.find("tile: work 2903 of 48000000000 (0.000% of the budget), "), std::string::npos) << r.output;
}

TEST(RenderToolTest, AFatalEndPrintsTheReportAndExitsWithOne) {
  testsupport::TempDir dir;
  dir.Write("bad.lay", "WIDTH=abc HEIGHT=4\n");
  const std::string out = (dir.Path() / "x.png").string();
  const ToolRun r = Render("--dir " + dir.Path().string() + " bad " + out);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("An error occured during execution of command: HEIGHT=4 BLT"), std::string::npos);
  EXPECT_FALSE(dir.Exists("x.png"));
  EXPECT_FALSE(dir.Exists("Error.rep"));
  const ToolRun logged = Render("--log --dir " + dir.Path().string() + " bad " + out);
  EXPECT_EQ(logged.status, 1);
  EXPECT_NE(logged.output.find("Processing bad.lay"), std::string::npos) << logged.output;
  EXPECT_EQ(Render("--dir " + dir.Path().string() + " missing " + out).status, 1);
  EXPECT_EQ(Render("only-one-argument").status, 2);
  EXPECT_EQ(Render("--var 0=x a b").status, 2);
}

// ---- Effects, rendered as the asset authors render them -----------------------

namespace effects {

// A 32-bit value as the 5-6-5 picture shows it.
uint32_t Shown(uint32_t v) {
  platform::Surface s = platform::Surface::Create(1, 1);
  platform::Bitmap32ToSurface(&v, s, platform::PixelLayout::k565);
  uint32_t out = 0;
  platform::SurfaceToBitmap32(s, &out, platform::PixelLayout::k565);
  return out & 0xFFFFFF;
}

// c + (colour - c) * v / 255 per channel.
uint32_t Tint(uint32_t c, uint32_t colour, int v) {
  uint32_t out = 0;
  for (int s = 0; s <= 16; s += 8) {
    const int a = (c >> s) & 0xFF, b = (colour >> s) & 0xFF;
    out |= static_cast<uint32_t>(a + (b - a) * v / 255) << s;
  }
  return out;
}

// Renders script as "fx.lay" and returns its pixels (shown values).
std::vector<uint32_t> RenderScript(const std::string& script, int& w, int& h) {
  testsupport::TempDir dir;
  dir.Write("game/fx.lay", script);
  const std::string png = (dir.Path() / "fx.png").string();
  const ToolRun r = Render("--dir " + (dir.Path() / "game").string() + " fx " + png);
  EXPECT_EQ(r.status, 0) << r.output;
  return ReadPng(png, w, h);
}

std::vector<uint32_t> ShownAll(const std::vector<uint32_t>& v) {
  std::vector<uint32_t> out;
  for (uint32_t p : v) out.push_back(Shown(p));
  return out;
}

}  // namespace effects

TEST(RenderToolTest, BlurredPixelSpreadsAQuarterToItsNeighbours) {
  int w = 0, h = 0;
  const std::vector<uint32_t> got = effects::RenderScript(
      "WIDTH=5 HEIGHT=5 FILL=000000H\nWIDTH=1 HEIGHT=1 FILL=FFFFFFH X=2 Y=2\nALL BLUR(0/4)=1 RUNBLUR=B NOBLT\n", w, h);
  ASSERT_EQ(w, 5);
  std::vector<uint32_t> want(25, 0);
  for (int i : {7, 11, 13, 17}) want[i] = 0x3F3F3F;
  EXPECT_EQ(got, effects::ShownAll(want));

  // SoftBlur of white: 251 inside, the border kept.
  const std::vector<uint32_t> soft =
      effects::RenderScript("WIDTH=3 HEIGHT=3 FILL=FFFFFFH\nALL BLUR(4/8)=1 RUNBLUR=B NOBLT\n", w, h);
  want.assign(9, 0xFFFFFF);
  want[4] = 0xFBFBFB;
  EXPECT_EQ(soft, effects::ShownAll(want));
}

TEST(RenderToolTest, EmbossLightsTheMaskEdges) {
  int w = 0, h = 0;
  const std::vector<uint32_t> got = effects::RenderScript(
      "WIDTH=16 HEIGHT=16 FILL=808080H\nZEROALPHA NOBLT\nWIDTH=6 HEIGHT=6 FILL=FFFFFFH X=5 Y=5 ALPHA\n"
      "ALL EMBOSS=1,1,1 RUNEMBOSS=120,0 NOBLT\n",
      w, h);
  ASSERT_EQ(w, 16);
  std::vector<uint32_t> canvas(256, 0x808080);
  std::vector<uint8_t> mask(256, 0);
  for (int y = 5; y < 11; ++y)
    for (int x = 5; x < 11; ++x) mask[y * 16 + x] = 255;
  display::ReliefShade(display::Image32{reinterpret_cast<uint8_t*>(canvas.data()), 16, 16, 64},
                       display::MaskView{mask.data(), 16, 16, 16, 1}, 2, 2, 12, 12, {1, 1, 1, 1, 120, 0});
  EXPECT_EQ(got, effects::ShownAll(canvas));
  EXPECT_NE(got[5 * 16 + 5], got[8 * 16 + 8]);  // the lit corner differs from the flat middle
}

TEST(RenderToolTest, ShadowInItsColourAndTheColourEffects) {
  int w = 0, h = 0;
  const std::vector<uint32_t> got = effects::RenderScript(
      "WIDTH=12 HEIGHT=10 FILL=FFFFFFH\nZEROALPHA NOBLT\nWIDTH=4 HEIGHT=3 FILL=FFFFFFH X=2 Y=2 ALPHA\n"
      "X=2 Y=2 SHADOWX=3 SHADOWY=2 BLUR(0/4)=1 SHADOW=203040H NOBLT\n",
      w, h);
  ASSERT_EQ(w, 12);
  std::vector<uint32_t> want(120, 0xFFFFFF);
  for (int y = 4; y < 7; ++y)
    for (int x = 5; x < 9; ++x) {
      const bool inner = y == 5 && (x == 6 || x == 7);  // one neighbour pass: 4 x (255 / 4)
      want[y * 12 + x] = effects::Tint(0xFFFFFF, 0x203040, inner ? 252 : 255);
    }
  EXPECT_EQ(got, effects::ShownAll(want));

  const std::vector<uint32_t> colours = effects::RenderScript(
      "WIDTH=4 HEIGHT=1 FILL=FF0000H\nWIDTH=1 HEIGHT=1 FILL=FF0000H GRAYSCALE\n"
      "WIDTH=1 HEIGHT=1 FILL=000000H X=1 DUOTONE1\nWIDTH=1 HEIGHT=1 FILL=FF0000H X=2 SHIFTCOLORS\n",
      w, h);
  EXPECT_EQ(colours, effects::ShownAll({0x4F4F4F, 0x001F3F, 0x007F7F, 0xFF0000}));
  // After a BLT the whole canvas is made grey.
  const std::vector<uint32_t> canvas =
      effects::RenderScript("WIDTH=2 HEIGHT=1 FILL=FFFFFFH\nWIDTH=1 HEIGHT=1 FILL=FF0000H BLT GRAYSCALE\n", w, h);
  EXPECT_EQ(canvas, effects::ShownAll({0x4F4F4F, 0xFFFFFF}));
}

// ---- Text -----------------------------------------------------------------

// The 565 picture's pixel of 0xRRGGBB as the PNG shows it: each channel cut
// to the display and widened again by repeating its high bits.
uint32_t Shown(uint32_t rgb) {
  const uint32_t r = (rgb >> 19) & 31, g = (rgb >> 10) & 63, b = (rgb >> 3) & 31;
  return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

TEST(RenderToolTest, PrintsAndDrawsTextInTheFontsOfTheGameFolder) {
  testsupport::TempDir dir;
  // Palette font 1: A is values 1, 2, 3 in its first columns. Smooth font 1
  // (rfont2, in the same folder): A is coverage 15 then 8.
  testing_support::PaletteFontFile palette(8, 1, 3);
  palette.Pixel('A', 0, 0, 1).Pixel('A', 1, 0, 2).Pixel('A', 2, 0, 3);
  testing_support::SmoothFontFile smooth(4, 1, 2);
  smooth.Coverage('A', 0, 0, 15).Coverage('A', 1, 0, 8);
  dir.Write("game/Fonts/font16.fnt", std::string(palette.bytes.begin(), palette.bytes.end()));
  dir.Write("game/Fonts/rfont2.fnt", std::string(smooth.bytes.begin(), smooth.bytes.end()));
  dir.Write("game/t.lay",
            "WIDTH=10 HEIGHT=2 FILL=000080H\n"
            "FILL=0 TRANSPBLACK\n"
            "TEXT=A TEXTCOLOR=FF0000H,00FF00H,0000FFH X=1 DIRECT TRANSPBLACK\n"
            "TEXT=A FONT=-1 TEXTCOLOR=FFFF00H X=5 DIRECT TRANSPBLACK\n"
            "TEXT=A TEXTCOLOR=FF0000H,00FF00H,0 X=1 Y=1 PRINT\n"
            "TEXT=A FONT=-1 X=5 Y=1 PRINT\n");
  const std::string png = (dir.Path() / "t.png").string();
  const ToolRun r = Render("--dir " + (dir.Path() / "game").string() + " t.lay " + png);
  ASSERT_EQ(r.status, 0) << r.output;
  int w = 0, h = 0;
  const std::vector<uint32_t> px = ReadPng(png, w, h);
  ASSERT_EQ(w, 10);
  ASSERT_EQ(h, 2);
  const uint32_t n = Shown(0x000080);
  // Row 0, DIRECT: the palette values in the three colours; the smooth A's
  // coverage 8 blends yellow halfway over navy: 0 + (255 * 8 >> 4), 128 + (-128 * 8 >> 4).
  // Row 1, PRINT: the palette layer leaves its third colour (0) out; the
  // smooth layer is white through the mask, 240 and 128 of 256 over navy.
  const std::vector<uint32_t> expected = {n,
                                          Shown(0xFF0000),
                                          Shown(0x00FF00),
                                          Shown(0x0000FF),
                                          n,
                                          Shown(0xFFFF00),
                                          Shown(0x7F7F40),
                                          n,
                                          n,
                                          n,
                                          n,
                                          Shown(0xFF0000),
                                          Shown(0x00FF00),
                                          n,
                                          n,
                                          Shown(0xEFEFF7),
                                          Shown(0x7F7FBF),
                                          n,
                                          n,
                                          n};
  EXPECT_EQ(px, expected);
}

TEST(RenderToolTest, AFolderWithoutFontsRendersPicturesWithoutText) {
  testsupport::TempDir dir;
  dir.Write("game/t.lay", "WIDTH=2 HEIGHT=1 FILL=FF0000H\nTEXT=A DIRECT\nTEXT=A FONT=-1 PRINT\n");
  const ToolRun r = Render("--dir " + (dir.Path() / "game").string() + " t.lay " + (dir.Path() / "t.png").string());
  EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
