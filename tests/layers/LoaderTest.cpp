// SPDX-License-Identifier: GPL-3.0-or-later
// LoadSurface: name resolution and probing, the archives, link pictures,
// text panels and the failures of loading.
#include <gtest/gtest.h>

#include "LayerFixture.h"
#include "layers/LoadSurface.h"
#include "resources/data5pack.h"

namespace {

using display::RgbToPixel;
using layers::LoadSurface;

// Adds to the layer fixture a letter legend for the expected art, a wrapper that returns the
// message a failed load ends the program with, and a writer for archives.
class LoaderTest : public layers_test::LayerFixture {
 protected:
  // K maps to the pixel value 0, so black in the expected art compares as zero rather than through
  // RgbToPixel.
  static testsupport::Legend Colours() {
    return {{'R', RgbToPixel(255, 0, 0)},
            {'G', RgbToPixel(0, 255, 0)},
            {'B', RgbToPixel(0, 0, 255)},
            {'W', RgbToPixel(255, 255, 255)},
            {'K', 0},
            {'Y', RgbToPixel(255, 255, 0)}};
  }
  // Any surface the load returns is dropped; only the end message, as EndMessage reports it, is
  // kept.
  std::string Fails(const std::string& name) {
    return EndMessage([&] { (void)LoadSurface(name); });
  }
  static std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
  // Packs the entries with BuildArchive, passing true as its second argument, and writes the
  // result at the path as raw bytes.
  void WriteArchive(const std::string& path, const std::vector<resources::PackedEntry>& entries) {
    WriteBytes(path, resources::BuildArchive(entries, true));
  }
};

// A bare name is tried with extensions in turn; .lay is found before .bmp, so the green p.bmp is
// never used and p comes out red.
TEST_F(LoaderTest, ProbesExtensionsInOrderOnLooseFilesOnly) {
  Write("p.lay", "WIDTH=1 HEIGHT=1 FILL=FF0000H");
  WriteBytes("p.bmp", fixtures::Bmp24({"g"}, {{'g', {0, 255, 0}}}));
  EXPECT_ART(LoadSurface("p"), Colours(), "R");
  EXPECT_TRUE(Logged("Processing p.lay"));
  EXPECT_ART(LoadSurface("P(1=whatever)"), Colours(), "R");  // case and parameters do not matter here
  Write("x.jpeg.txt", "1 1\n255 255 0\n255 255 0\n0 0 0\n");
  EXPECT_ART(LoadSurface("x.jpeg"), Colours(), "Y");  // a four-letter extension is no extension
  // The name uses backslashes and lower case, while the file sits in Sub/Pic.BMP, so separators
  // are converted and case on disk does not matter.
  WriteBytes("Sub/Pic.BMP", fixtures::Bmp24({"b"}, {{'b', {0, 0, 255}}}));
  EXPECT_ART(LoadSurface("sub\\pic"), Colours(), "B");
}

// A name not found loose is looked up in its folder's graphics.dat, and the entry's stored type
// picks the decoder. Once a loose file of that name exists it wins, and game.dat at the top serves
// names with no folder.
TEST_F(LoaderTest, ArchiveEntriesByTypeAndLooseFilesWin) {
  const std::string script = "WIDTH=2 HEIGHT=1 FILL=00FF00H";
  const std::vector<uint8_t> jpeg = fixtures::FlatJpeg(8, 8, {0, 0, 255});
  WriteArchive("modes/main/graphics.dat", {resources::PackData("block", resources::kTypeLay, Bytes(script)),
                                           resources::PackData("photo", resources::kTypeJpg, jpeg)});
  EXPECT_ART(LoadSurface("modes\\main\\block"), Colours(), "GG");
  EXPECT_TRUE(Logged("Processing modes\\main\\block.dat"));
  platform::Surface photo = LoadSurface("modes\\main\\photo.bmp");  // the entry's type decides
  EXPECT_EQ(photo.Width(), 8);
  Write("modes/main/block.lay", "WIDTH=1 HEIGHT=1 FILL=FF0000H");
  EXPECT_ART(LoadSurface("modes\\main\\block"), Colours(), "R");
  WriteArchive("game.dat", {resources::PackData("top", resources::kTypeLay, Bytes(script))});
  EXPECT_ART(LoadSurface("top"), Colours(), "GG");
  // With neither a loose file nor an entry, the end message names the .dat form of the name.
  EXPECT_EQ(Fails("modes\\main\\nothing"), "Resource file modes\\main\\nothing.dat not found!");
  EXPECT_TRUE(Logged("Resource file modes\\main\\nothing.dat not found!"));
}

// Content that matches no format, and an extension with no decoder, both end with Unknown image
// format, which is also written to Error.rep with a CRLF.
TEST_F(LoaderTest, UnknownKindsStopWithTheirMessage) {
  Write("thing.dat", "WIDTH=1 HEIGHT=1");
  EXPECT_EQ(Fails("thing"), "Unknown image format");
  EXPECT_TRUE(Logged("Unknown image format"));
  EXPECT_EQ(dir_.Read("Error.rep"), "Unknown image format\r\n");
  Write("pic.png", "x");
  EXPECT_EQ(Fails("pic.png"), "Unknown image format");
}

TEST_F(LoaderTest, DamagedFilesStopWithTheLoadingMessage) {
  std::vector<uint8_t> bmp = fixtures::Bmp24({"rr", "rr"}, {{'r', {255, 0, 0}}});
  // Dropping 3 bytes cuts into the pixel rows: two 2-pixel rows of 6 bytes are each padded to 8,
  // giving 16 bytes from byte 54, but the file now ends at byte 67.
  bmp.resize(bmp.size() - 3);
  WriteBytes("cut.bmp", bmp);
  std::vector<uint8_t> jpeg = fixtures::FlatJpeg(8, 8, {1, 2, 3});
  jpeg.resize(30);
  WriteBytes("cut.jpg", jpeg);
  Write("bad.lnk", "10 10\n0 0 0 0 x y pic\n");
  Write("big.lnk", "100000 10\n");
  Write("short.txt", "4 4\n1 2 3\n");
  // Missing .lnk and .txt files end with the loading message, unlike a bare name that is not found
  // anywhere.
  for (const char* name : {"cut.bmp", "cut", "cut.jpg", "gone.lnk", "gone.txt", "bad.lnk", "big.lnk", "short.txt"}) {
    std::string shown = name;
    if (shown == "cut") shown = "cut.jpg";  // .jpg is probed before .bmp
    EXPECT_EQ(Fails(name), "An exception occured during loading of image: " + shown) << name;
  }
  // The log says why, naming the file and, for a decoder, the byte.
  EXPECT_TRUE(Logged("cut.bmp: byte 67: pixel data is truncated: 16 bytes from byte 54, the file ends first")) << Log();
  EXPECT_NE(Log().find("\r\ncut.jpg: byte "), std::string::npos) << Log();
  EXPECT_TRUE(Logged("big.lnk: picture size 100000x10 out of range")) << Log();
  EXPECT_TRUE(Logged("short.txt: a text panel needs four lines, it has 2")) << Log();
}

// A damaged picture that a script asks for ends the program from the
// picture's own load: the log names the picture and its byte.
TEST_F(LoaderTest, ADamagedPictureAScriptAsksForIsNamedWithItsByte) {
  std::vector<uint8_t> bmp = fixtures::Bmp24({"rr", "rr"}, {{'r', {255, 0, 0}}});
  // Byte 28 of the BMP header holds the bits per pixel; 7 is refused, and the log names that byte.
  bmp[28] = 7;  // bits per pixel
  WriteBytes("worn.bmp", bmp);
  // The script's source is worn.bmp, so the end message names the picture rather than uses.lay.
  Write("uses.lay", "WIDTH=2 HEIGHT=2\r\n\r\nSRC=worn.bmp\r\n");
  EXPECT_EQ(Fails("uses.lay"), "An exception occured during loading of image: worn.bmp");
  EXPECT_TRUE(Logged("worn.bmp: byte 28: 7 bits per pixel not supported")) << Log();
}

// Records give target x and y, source x and y, width, height and file, and are copied in order
// over earlier ones. For example, 3 0 1 1 1 1 puts a.bmp's blue at (3, 0). Blanks around the file
// name and trailing blank lines are accepted.
TEST_F(LoaderTest, LinkPictureCopiesKeyedRectanglesThatFit) {
  WriteBytes("a.bmp", fixtures::Bmp24({"RK", "GB"},
                                      {{'R', {255, 0, 0}}, {'K', {5, 5, 5}}, {'G', {0, 255, 0}}, {'B', {0, 0, 255}}}));
  WriteBytes("y.bmp", fixtures::Bmp24({"YYYY", "YYYY", "YYYY", "YYYY"}, {{'Y', {255, 255, 0}}}));
  Write("l.lnk",
        "4 3\r\n"
        "0 0 0 0 4 3 y.bmp\r\n"
        "1 1 0 0 2 2   a.bmp  \r\n"  // black (5, 5, 5 became the key) is not copied
        "3 0 1 1 1 1 a.bmp\r\n"
        "3 2 0 0 2 1 a.bmp\r\n"  // sticks out of the new picture: nothing
        "0 0 1 1 2 2 a.bmp\r\n"  // sticks out of the source: nothing
        "\r\n\r\n");
  EXPECT_ART(LoadSurface("l"), Colours(), "YYYB", "YRYY", "YGBY");
  // A record that names its own file is caught and logged instead of being loaded again.
  Write("loop.lnk", "1 1\n0 0 0 0 1 1 loop.lnk\n");
  EXPECT_EQ(Fails("loop.lnk"), "An exception occured during loading of image: loop.lnk");
  EXPECT_TRUE(Logged("Picture loads itself: loop.lnk"));
}

// The first colour line fills the panel and the second frames it; only those two colours show in
// this 4x3 picture.
TEST_F(LoaderTest, TextPanelIsFilledAndFramed) {
  Write("panel.txt", "4 3\r\n0 0 255\r\n255 0 0\r\n255 255 255\r\n2 1\r\n!Title\r\n\r\n\r\n2 2\r\nline\r\n");
  EXPECT_ART(LoadSurface("panel"), Colours(), "RRRR", "RBBR", "RRRR");
  EXPECT_EQ(display::Dx().DrawColor, 0x0000FFu);  // the frame's colour, red in the low byte
}

}  // namespace
