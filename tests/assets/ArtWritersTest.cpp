// SPDX-License-Identifier: GPL-3.0-or-later
// The art generator's writers and shapes: the bytes of the files the game
// reads, the near-black rules that decide what turns transparent, and the
// coverage of shapes whose edges fall on pixel borders.
#include <gtest/gtest.h>

#include <jpeglib.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Raster.h"
#include "Shapes.h"
#include "Writers.h"

namespace {

namespace fs = std::filesystem;
using namespace art;

std::vector<uint8_t> Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

fs::path Temp(const std::string& name) {
  return fs::temp_directory_path() / ("zorvex-art-test-" + std::to_string(::getpid()) + "-" + name);
}

TEST(ArtWriters, Bmp24IsBottomUpBgrWithPaddedRows) {
  Image img(3, 2);
  img.Ref(0, 0) = {200, 100, 50};  // top row
  img.Ref(2, 1) = {1, 2, 3};       // near-black, bottom row
  const fs::path lift = Temp("lift.bmp"), key = Temp("key.bmp");
  WriteBmp(lift, img, Black::Lift);
  WriteBmp(key, img, Black::Transparent);
  const std::vector<uint8_t> a = Slurp(lift), b = Slurp(key);
  ASSERT_EQ(a.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
  EXPECT_EQ(Le32(a, 10), 54u);
  EXPECT_EQ(Le32(a, 18), 3u);
  EXPECT_EQ(Le32(a, 22), 2u);
  EXPECT_EQ(a[28], 24);
  // Bottom row first: pixel (2, 1) is the third pixel of the file's first row.
  EXPECT_EQ(std::vector<uint8_t>(a.begin() + 54 + 6, a.begin() + 54 + 9), (std::vector<uint8_t>{24, 2, 1}))
      << "opaque pictures lift blue clear of the near-black rule";
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54 + 6, b.begin() + 54 + 9), (std::vector<uint8_t>{0, 0, 0}))
      << "keyed pictures get exact black";
  EXPECT_EQ(std::vector<uint8_t>(a.begin() + 66, a.begin() + 69), (std::vector<uint8_t>{50, 100, 200}));
  fs::remove(lift);
  fs::remove(key);
}

TEST(ArtWriters, GreyBmpHasAPaletteAndKeepsLowValuesBlack) {
  Image img(2, 1);
  img.Ref(0, 0) = {128, 128, 128};
  img.Ref(1, 0) = {12, 12, 12};
  const fs::path p = Temp("grey.bmp");
  WriteGreyBmp(p, img);
  const std::vector<uint8_t> b = Slurp(p);
  ASSERT_EQ(b.size(), 54u + 1024 + 4);
  EXPECT_EQ(b[28], 8);
  EXPECT_EQ(Le32(b, 10), 54u + 1024);
  EXPECT_EQ(Le32(b, 54 + 4 * 200), 0x00C8C8C8u) << "palette entry 200 is grey 200";
  EXPECT_EQ(b[54 + 1024], 128);
  EXPECT_EQ(b[54 + 1024 + 1], 0);
  fs::remove(p);
}

TEST(ArtWriters, JpegNeverDecodesToNearBlack) {
  // Black (lifted to the blue floor) next to thin bright lines: ringing
  // would dip under the limit.
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if ((x / 3) % 4 == 0 || (y / 5) % 3 == 0) img.Ref(x, y) = {255, 255, 255};
  const fs::path p = Temp("edge.jpg");
  WriteJpeg(p, img, 92);
  std::vector<uint8_t> data = Slurp(p);
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, data.data(), static_cast<unsigned long>(data.size()));
  ASSERT_EQ(jpeg_read_header(&d, TRUE), JPEG_HEADER_OK);
  d.out_color_space = JCS_RGB;
  d.dct_method = JDCT_IFAST;
  jpeg_start_decompress(&d);
  std::vector<uint8_t> row(64 * 3);
  int nearBlack = 0;
  while (d.output_scanline < d.output_height) {
    JSAMPROW rp = row.data();
    jpeg_read_scanlines(&d, &rp, 1);
    for (int x = 0; x < 64; ++x) nearBlack += row[3 * x] <= 12 && row[3 * x + 1] <= 12 && row[3 * x + 2] <= 12;
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  EXPECT_EQ(nearBlack, 0);
  fs::remove(p);
}

TEST(ArtShapes, EdgesOnPixelBordersAreCrisp) {
  // Rectangle from 2 to 8: pixels 2..7 are inside, 1 and 8 outside.
  const Field f(10, 10, RoundRect(2.f, 2.f, 8.f, 8.f, 0.f));
  const Mask m = f.Fill();
  const struct {
    int x, y;
    float want;
  } cases[] = {{1, 5, 0.f}, {2, 5, 1.f}, {7, 5, 1.f}, {8, 5, 0.f}, {5, 1, 0.f}, {5, 2, 1.f}, {0, 0, 0.f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(m.At(c.x, c.y), c.want) << c.x << "," << c.y;
  // Half a pixel in: half covered.
  const Mask half = Field(10, 10, RoundRect(2.5f, 2.f, 8.f, 8.f, 0.f)).Fill();
  EXPECT_FLOAT_EQ(half.At(2, 5), 0.5f);
}

TEST(ArtShapes, ArrowPolygonPointsWhereItIsTurned) {
  // The tip is the vertex farthest along the direction.
  const float pi = 3.14159265f;
  const struct { float angle, dx, dy; } cases[] = {{0.f, 1, 0}, {pi, -1, 0}, {-pi / 2, 0, -1}, {pi / 2, 0, 1}};
  for (const auto& c : cases) {
    const Polygon p = ArrowPolygon(24.f, 24.f, 1.f, c.angle);
    const Vec tip = p[3];
    EXPECT_NEAR((tip.x - 24.f) * c.dx + (tip.y - 24.f) * c.dy, 16.2f, 0.01f) << c.angle;
  }
}

}  // namespace
