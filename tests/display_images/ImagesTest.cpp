// SPDX-License-Identifier: GPL-3.0-or-later
// Decode image: the three BMP layouts with their own conversion, the generic
// copy of every other variant, JPEG, the near-black rule and damaged files.
#include <gtest/gtest.h>

#include <climits>

#include "../support/PixelArt.h"
#include "ImageFixtures.h"
#include "core/ReadResult.h"
#include "core/Ulog.h"
#include "display/DxImages.h"
#include "display/DxUse.h"
#include "display/UColors.h"

namespace {

using display::DecodeImage;
using display::ImageError;
using display::ImageKind;
using fixtures::Rgb;
using platform::PixelLayout;

// Every test runs once for each 16-bit pixel layout.
class DecodeTest : public ::testing::TestWithParam<PixelLayout> {
 protected:
  void SetUp() override {
    // Resets the log, display and colour state, then picks the pixel format that matches the
    // layout, so Px and Layout() agree with the decoder.
    core::SetExitMode(core::ExitMode::ThrowOnExit);
    core::ResetLog();
    display::ResetDisplay();
    display::ResetColors();
    (void)display::DetectPixelFormat(GetParam() == PixelLayout::k555 ? display::kFormat555 : display::kFormat565);
  }
  void TearDown() override { display::ResetColors(); }

  // The display's own colour conversion; per the gamma test, it agrees with the decoder's own BMP
  // conversions.
  static uint16_t Px(int r, int g, int b) { return display::RgbToPixel(r, g, b); }
  // What the platform's own copy makes of a colour: channels cut, no gamma.
  static uint16_t Platform(uint32_t rgb) {
    // A 1x1 surface run through the platform's 32-bit copy in the current layout.
    platform::Surface s = platform::Surface::Create(1, 1);
    platform::Bitmap32ToSurface(&rgb, s, display::Layout());
    return s.Row(0)[0];
  }
  static platform::Surface Bmp(const std::vector<uint8_t>& bytes) { return DecodeImage(bytes, ImageKind::Bmp); }
};

INSTANTIATE_TEST_SUITE_P(Layouts, DecodeTest, ::testing::Values(PixelLayout::k555, PixelLayout::k565),
                         [](const auto& info) { return info.param == PixelLayout::k555 ? "555" : "565"; });

TEST_P(DecodeTest, Bmp24NearBlackBecomesTheKeyAndOnlyThat) {
  // (12,12,12) and (0,0,0) must come out as 0, while a single channel at 13 keeps the colour.
  const fixtures::RgbLegend colours{{'k', {12, 12, 12}}, {'r', {13, 0, 0}},      {'b', {0, 0, 13}},
                                    {'g', {12, 13, 12}}, {'w', {255, 255, 255}}, {'0', {0, 0, 0}}};
  platform::Surface s = Bmp(fixtures::Bmp24({"krb", "gw0"}, colours));
  const testsupport::Legend legend{
      {'K', 0}, {'r', Px(13, 0, 0)}, {'b', Px(0, 0, 13)}, {'g', Px(12, 13, 12)}, {'w', Px(255, 255, 255)}};
  EXPECT_ART(s, legend, "Krb", "gwK");
  // Drawn with the black key, the near-black pixels are holes.
  s.SetColorKey(0, 0);
  platform::Surface under = platform::Surface::Create(3, 2);
  under.Fill(0x1234);
  // With the key in use, pixels of value 0 leave the 0x1234 fill underneath.
  under.BltFast(0, 0, s, nullptr, platform::UseKey::Yes);
  EXPECT_EQ(under.Row(0)[0], 0x1234);
  EXPECT_EQ(under.Row(0)[1], Px(13, 0, 0));
  EXPECT_EQ(under.Row(1)[2], 0x1234);
}

TEST_P(DecodeTest, Bmp24TopDownAndLongHeadersGiveTheSamePicture) {
  const std::vector<uint32_t> values{0xFF0000, 0x00FF00, 0x0000FF, 0x808080};  // top row first, 0xRRGGBB
  for (int header : {40, 108, 124}) {
    for (bool topDown : {false, true}) {
      fixtures::BmpDesc desc;
      desc.width = 2;
      // A negative height marks a top-down file, and PackRows writes the rows in the matching
      // order.
      desc.height = topDown ? -2 : 2;
      desc.headerSize = header;
      desc.data = fixtures::PackRows(2, 2, 24, values, topDown);
      platform::Surface s = Bmp(fixtures::BuildBmp(desc));
      const testsupport::Legend legend{
          {'r', Px(255, 0, 0)}, {'g', Px(0, 255, 0)}, {'b', Px(0, 0, 255)}, {'m', Px(128, 128, 128)}};
      EXPECT_ART(s, legend, "rg", "bm") << "header " << header << (topDown ? " top-down" : "");
    }
  }
}

TEST_P(DecodeTest, GammaAppliesToOwnConversionsButNotToThePlatformCopy) {
  // With gamma 10 set, a 24-bit file goes through the decoder's own conversion, matches Px and
  // differs from the platform copy. A 32-bit file goes through the platform copy and gets no
  // gamma.
  display::SetGammaTable(display::MakeGammaCurve(10));
  platform::Surface own = Bmp(fixtures::Bmp24({"m"}, {{'m', {128, 128, 128}}}));
  EXPECT_EQ(own.Row(0)[0], Px(128, 128, 128));
  EXPECT_NE(own.Row(0)[0], Platform(0x808080));
  fixtures::BmpDesc desc;
  desc.width = 1;
  desc.height = 1;
  desc.bpp = 32;
  desc.data = fixtures::PackRows(1, 1, 32, {0x808080});
  EXPECT_EQ(Bmp(fixtures::BuildBmp(desc)).Row(0)[0], Platform(0x808080));
}

TEST_P(DecodeTest, Palette8LooksUpEveryEntryWithoutTheNearBlackRule) {
  fixtures::BmpDesc desc;
  desc.width = 4;
  desc.height = 1;
  desc.bpp = 8;
  // Index 0 is near-black but stays a colour here, and index 7 is past the 3 entries, so it
  // decodes to 0.
  desc.palette = {{12, 12, 12}, {255, 0, 0}, {0, 255, 0}};  // entries 3..255 missing: black
  desc.data = fixtures::PackRows(4, 1, 8, {0, 1, 2, 7});
  platform::Surface s = Bmp(fixtures::BuildBmp(desc));
  EXPECT_EQ(s.Row(0)[0], Px(12, 12, 12));
  EXPECT_EQ(s.Row(0)[1], Px(255, 0, 0));
  EXPECT_EQ(s.Row(0)[2], Px(0, 255, 0));
  EXPECT_EQ(s.Row(0)[3], 0);
}

TEST_P(DecodeTest, Rle8AndCoreHeaderCountAsPalette8) {
  // RLE8, bottom-up: bottom row = 2 x index 1 + absolute [1, 2, 0] (padded); top row = delta 2, 3 x index 2.
  fixtures::BmpDesc rle;
  rle.width = 5;
  rle.height = 2;
  rle.bpp = 8;
  rle.compression = 1;
  rle.palette = {{0, 0, 255}, {255, 0, 0}, {0, 255, 0}};
  // The bytes read as: run 2 of index 1; absolute 1,2,0 plus a pad byte; end of line; delta 2,0;
  // run 3 of index 2; end of bitmap. The skipped top-left pixels come out as entry 0, blue.
  rle.data = {2, 1, 0, 3, 1, 2, 0, 0, 0, 0, 0, 2, 2, 0, 3, 2, 0, 1};
  const testsupport::Legend legend{{'b', Px(0, 0, 255)}, {'r', Px(255, 0, 0)}, {'g', Px(0, 255, 0)}};
  EXPECT_ART(Bmp(fixtures::BuildBmp(rle)), legend, "bbggg", "rrrgb");

  fixtures::BmpDesc core;
  core.headerSize = 12;
  core.width = 2;
  core.height = 1;
  core.bpp = 8;
  // A core header with 256 three-byte entries; index 5 is red and index 9 is green.
  core.palette.assign(256, Rgb{0, 255, 0});
  core.palette[5] = {255, 0, 0};
  core.data = fixtures::PackRows(2, 1, 8, {5, 9});
  EXPECT_ART(Bmp(fixtures::BuildBmp(core)), legend, "rg");
}

TEST_P(DecodeTest, Rgb555UsesTheMiddleOfEachLevelAndIgnoresBit15) {
  for (uint32_t compression : {0u, 3u}) {
    fixtures::BmpDesc desc;
    desc.width = 4;
    desc.height = 1;
    desc.bpp = 16;
    desc.compression = compression;
    desc.masks = {0x7C00, 0x03E0, 0x001F};
    // Each 5-bit level maps to its middle: 31 gives 31*8+4 = 252, 0 gives 4, and 16 (0x4210) gives
    // 132. 0x801F has bit 15 set, yet it decodes as pure blue 31.
    desc.data = fixtures::PackRows(4, 1, 16, {0x7FFF, 0x0000, 0x801F, 0x4210});
    platform::Surface s = Bmp(fixtures::BuildBmp(desc));
    EXPECT_EQ(s.Row(0)[0], Px(252, 252, 252));
    EXPECT_EQ(s.Row(0)[1], Px(4, 4, 4));
    EXPECT_EQ(s.Row(0)[2], Px(4, 4, 252));
    EXPECT_EQ(s.Row(0)[3], Px(132, 132, 132));
  }
}

TEST_P(DecodeTest, OtherVariantsGoThroughThePlatformCopy) {
  struct Case {
    const char* what;
    fixtures::BmpDesc desc;
    std::vector<uint32_t> expected;  // 0x00RRGGBB per pixel
  };
  auto make = [](int bpp, uint32_t compression, std::vector<Rgb> palette, std::array<uint32_t, 3> masks,
                 std::vector<uint32_t> values) {
    fixtures::BmpDesc s;
    s.width = static_cast<int>(values.size());
    s.height = 1;
    s.bpp = bpp;
    s.compression = compression;
    s.palette = std::move(palette);
    s.masks = masks;
    s.data = fixtures::PackRows(s.width, 1, bpp, values);
    return s;
  };
  // Every expected pixel is compared against Platform rather than Px, so the gamma set below must
  // leave them untouched.
  const std::vector<Case> cases = {
      {"32-bit", make(32, 0, {}, {}, {0x00C08040, 0x00050505}), {0xC08040, 0x050505}},
      {"32-bit fields", make(32, 3, {}, {0x0000FF00, 0x00FF0000, 0xFF000000}, {0x4080C000}), {0xC08040}},
      {"565 fields",
       make(16, 3, {}, {0xF800, 0x07E0, 0x001F}, {0xF800, 0x07E0, 0x0010}),
       {0xFF0000, 0x00FF00, 0x000084}},
      {"4-bit", make(4, 0, {{1, 2, 3}, {200, 100, 50}}, {}, {1, 0, 1}), {0xC86432, 0x010203, 0xC86432}},
      {"1-bit", make(1, 0, {{0, 0, 0}, {255, 255, 255}}, {}, {1, 0, 0, 1, 1}), {0xFFFFFF, 0, 0, 0xFFFFFF, 0xFFFFFF}},
  };
  display::SetGammaTable(display::MakeGammaCurve(10));
  for (const Case& c : cases) {
    platform::Surface s = Bmp(fixtures::BuildBmp(c.desc));
    ASSERT_EQ(s.Width(), static_cast<int>(c.expected.size())) << c.what;
    for (size_t x = 0; x < c.expected.size(); ++x)
      EXPECT_EQ(s.Row(0)[x], Platform(c.expected[x])) << c.what << " pixel " << x;
  }
}

// Each damage is refused, and the error names the byte where it lies: the
// header field that is wrong, or where the data ran out.
TEST_P(DecodeTest, DamagedBmpNamesItsByteAndNeverReadsPastTheData) {
  // A 2x2 24-bit file of 14+40+16 = 70 bytes; `with` overwrites a little-endian field at a given
  // offset.
  const std::vector<uint8_t> good = fixtures::Bmp24({"ab", "ba"}, {{'a', {1, 2, 3}}, {'b', {200, 200, 200}}});
  auto with = [&](size_t at, uint32_t v, int bytes) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    return b;
  };
  fixtures::BmpDesc rleNoEnd;
  rleNoEnd.width = 2;
  rleNoEnd.height = 1;
  rleNoEnd.bpp = 8;
  rleNoEnd.compression = 1;
  rleNoEnd.palette = {{1, 1, 1}};
  // A run of 2 of index 0, then end of line, with no end-of-bitmap marker, so the error falls at
  // the end of the data.
  rleNoEnd.data = {2, 0, 0, 0};
  const std::vector<uint8_t> rle = fixtures::BuildBmp(rleNoEnd);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint64_t byte;  // where the error says the damage is
  };
  // The offsets follow BuildBmp's layout: 10 pixel offset, 14 header size, 18 width, 22 height, 28
  // bits per pixel, 30 compression.
  const std::vector<Case> cases = {
      {"empty", {}, 0},
      {"signature only", {'B', 'M'}, 2},
      {"not a bmp", with(0, 'X', 1), 0},
      {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 30), 30},
      {"pixels cut", std::vector<uint8_t>(good.begin(), good.end() - 1), good.size() - 1},
      {"width 0", with(18, 0, 4), 18},
      {"width 5000", with(18, 5000, 4), 18},
      {"height INT_MIN", with(22, 0x80000000u, 4), 22},
      {"height -100000", with(22, static_cast<uint32_t>(-100000), 4), 22},
      {"7 bits", with(28, 7, 2), 28},
      {"embedded jpeg", with(30, 4, 4), 30},
      {"header size 20", with(14, 20, 4), 14},
      {"offset past end", with(10, 1000000, 4), 10},
      {"rle without end", rle, rle.size()},
  };
  // Each case must throw ImageError; a successful decode counts as a failure.
  for (const Case& c : cases) {
    try {
      (void)Bmp(c.bytes);
      ADD_FAILURE() << c.what << ": decoded";
    } catch (const ImageError& e) {
      EXPECT_EQ(e.error().place, core::ReadError::Place::Byte) << c.what;
      EXPECT_EQ(e.error().at, c.byte) << c.what << ": " << e.what();
      EXPECT_FALSE(e.error().reason.empty()) << c.what;
    }
  }
}

TEST_P(DecodeTest, JpegDecodesAtFullScaleWithTheNearBlackRule) {
  platform::Surface s = DecodeImage(fixtures::FlatJpeg(24, 8, {200, 100, 50}), ImageKind::Jpeg);
  ASSERT_EQ(s.Width(), 24);
  ASSERT_EQ(s.Height(), 8);
  const uint16_t want = Px(200, 100, 50);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) {
      const uint16_t got = s.Row(y)[x];
      // A level of rounding in the lossy code is allowed per channel.
      EXPECT_LE(std::abs((got & 31) - (want & 31)), 1);
      EXPECT_LE(std::abs((got >> 11) - (want >> 11)), 1);
    }
  platform::Surface grey =
      DecodeImage(fixtures::EncodeJpeg(8, 8, std::vector<uint8_t>(64, 255), 100, true), ImageKind::Jpeg);
  EXPECT_EQ(grey.Row(7)[7], Px(255, 255, 255));
  // A flat (8,8,8) picture falls under the near-black rule, so every pixel becomes 0.
  platform::Surface dark = DecodeImage(fixtures::FlatJpeg(8, 8, {8, 8, 8}), ImageKind::Jpeg);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_EQ(dark.Row(y)[x], 0);
}

TEST_P(DecodeTest, DamagedJpegThrowsCleanly) {
  std::vector<uint8_t> jpeg = fixtures::FlatJpeg(32, 32, {10, 200, 30});
  std::vector<uint8_t> huge = jpeg;
  // Finds the SOF0 marker and sets its 16-bit height to 0xFFFF, giving 65535 rows.
  for (size_t i = 0; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {  // SOF0: height at +5, width at +7
      huge[i + 5] = 0xFF;
      huge[i + 6] = 0xFF;
      break;
    }
  const std::vector<std::pair<const char*, std::vector<uint8_t>>> cases = {
      {"empty", {}},
      {"garbage", std::vector<uint8_t>(100, 0x55)},
      {"header cut", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20)},
      {"65535 rows", huge},
  };
  for (const auto& [what, bytes] : cases) {
    try {
      (void)DecodeImage(bytes, ImageKind::Jpeg);
      ADD_FAILURE() << what << ": decoded";
    } catch (const ImageError& e) {
      // The byte the decoder had reached, within the data.
      EXPECT_EQ(e.error().place, core::ReadError::Place::Byte) << what;
      // The reported byte may equal the size when the decoder reached the end of the data.
      EXPECT_LE(e.error().at, bytes.size()) << what;
    }
  }
  // A scan cut short is filled in by libjpeg, as the platform decoder does.
  std::vector<uint8_t> rgb;
  // A busy picture makes the cut-off third hold real scan data; the cut also removes the end
  // marker.
  for (int i = 0; i < 64 * 64; ++i) rgb.insert(rgb.end(), {uint8_t(i * 7), uint8_t(i / 64 * 4), uint8_t(i % 64 * 4)});
  std::vector<uint8_t> busy = fixtures::EncodeJpeg(64, 64, rgb);
  std::vector<uint8_t> cut(busy.begin(), busy.end() - static_cast<long>(busy.size() / 3));
  platform::Surface s = DecodeImage(cut, ImageKind::Jpeg);
  EXPECT_EQ(s.Width(), 64);
  EXPECT_EQ(s.Height(), 64);
}

// A progressive JPEG whose last scan comes again and again costs a full pass
// over the picture per scan: past kMaxJpegScans scans it counts as damaged.
TEST_P(DecodeTest, EndlessScansOfAProgressiveJpegAreRefused) {
  std::vector<uint8_t> rgb;
  for (int i = 0; i < 32 * 32; ++i) rgb.insert(rgb.end(), {uint8_t(i * 5), uint8_t(i / 32 * 8), uint8_t(i % 32 * 8)});
  const std::vector<uint8_t> jpeg = fixtures::EncodeJpeg(32, 32, rgb, 90, false, true);
  size_t last = 0;
  int scans = 0;
  // Counts SOS markers (0xFFDA) and remembers where the last one starts.
  for (size_t i = 0; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) last = i, ++scans;
  ASSERT_GT(scans, 1);
  // The final two bytes are the end marker 0xFFD9; they are left out here and put back after the
  // repeats.
  const std::vector<uint8_t> lastScan(jpeg.begin() + static_cast<long>(last), jpeg.end() - 2);  // up to EOI
  auto withRepeats = [&](int repeats) {
    std::vector<uint8_t> out(jpeg.begin(), jpeg.end() - 2);
    for (int k = 0; k < repeats; ++k) out.insert(out.end(), lastScan.begin(), lastScan.end());
    out.insert(out.end(), {0xFF, 0xD9});
    return out;
  };
  // Adding kMaxJpegScans minus the existing scans gives exactly the limit, which must still
  // decode. One more repeat must be refused.
  const platform::Surface fits = DecodeImage(withRepeats(display::kMaxJpegScans - scans), ImageKind::Jpeg);
  EXPECT_EQ(fits.Width(), 32);
  try {
    (void)DecodeImage(withRepeats(display::kMaxJpegScans - scans + 1), ImageKind::Jpeg);
    FAIL() << "no limit";
  } catch (const ImageError& e) {
    EXPECT_EQ(e.error().reason, "more than 100 scans");
    EXPECT_EQ(e.error().place, core::ReadError::Place::Byte);
  }
}

}  // namespace
