// zorvex-render end to end: a script in a game folder to PNG and BMP, a
// variable from the command line, and a fatal end reported with status 1.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../support/TempDir.h"

namespace {

struct ToolRun {
  int status = -1;
  std::string output;  // standard output and error
};

ToolRun Render(const std::string& args) {
  const std::string command = std::string(ZORVEX_BIN_DIR) + "/zorvex-render " + args + " 2>&1";
  ToolRun r;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
  const int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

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

}  // namespace
