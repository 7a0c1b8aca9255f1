// SPDX-License-Identifier: GPL-3.0-or-later
// The asset tree under build/game, checked the way the game uses it: every
// picture name the main screen and the cursor ask for is rendered by
// zorvex-render (loose files, extension probing and graphics.dat included),
// and the art keeps the promises the screen relies on (tile margins that
// match an empty cell, moving animation frames, no accidental holes).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../support/RunTool.h"
#include "game/MainAssist.h"
#include "platform/Surface.h"
#include "screens/KeyTable.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGame = ZORVEX_GAME_DIR;
const fs::path kBin = ZORVEX_BIN_DIR;

// A rendered picture, 8-bit channels as the 16-bit surface widened them.
struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  [[nodiscard]] const uint8_t* At(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
  [[nodiscard]] bool Black(int x, int y) const { return At(x, y)[0] == 0 && At(x, y)[1] == 0 && At(x, y)[2] == 0; }
};

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

// Reads the 24-bit bottom-up BMP that zorvex-render writes.
std::optional<Picture> ReadBmp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || b[28] != 24) return std::nullopt;
  Picture p;
  p.w = int(Le32(b, 18));
  p.h = int(Le32(b, 22));
  const size_t stride = (size_t(p.w) * 3 + 3) & ~size_t(3), offset = Le32(b, 10);
  if (p.w <= 0 || p.h <= 0 || p.w > 4096 || p.h > 4096 || offset + stride * p.h > b.size()) return std::nullopt;
  p.rgb.resize(size_t(p.w) * p.h * 3);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) {
      const uint8_t* s = &b[offset + stride * (p.h - 1 - y) + size_t(x) * 3];
      uint8_t* d = &p.rgb[(size_t(y) * p.w + x) * 3];
      d[0] = s[2], d[1] = s[1], d[2] = s[0];
    }
  return p;
}

// Renders a picture name in the game folder; nothing when the game would
// have stopped or no picture came out.
std::optional<Picture> Render(const std::string& name, const std::map<int, int>& vars = {}) {
  static int serial = 0;
  const fs::path out = fs::temp_directory_path() /
                       ("zorvex-assets-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".bmp");
  std::string cmd = "\"" + (kBin / "zorvex-render").string() + "\" --dir \"" + kGame.string() + "\"";
  for (const auto& [n, v] : vars) cmd += " --var " + std::to_string(n) + "=" + std::to_string(v);
  cmd += " '" + name + "' \"" + out.string() + "\" 2>&1";
  const testing_support::ToolRun run = testing_support::RunCommand(cmd);
  std::optional<Picture> pic;
  if (run.status == 0) pic = ReadBmp(out);
  if (!pic) ADD_FAILURE() << name << " does not render: " << run.output;
  fs::remove(out);
  return pic;
}

struct Button {
  int x, y, w, h, hotKey, transparent;
};

std::vector<Button> ReadButtons() {
  std::ifstream in(kGame / "Modes" / "main" / "buttons.inf");
  std::string line;
  std::getline(in, line);
  int count = 0;
  std::istringstream(line) >> count;
  std::vector<Button> out;
  for (int i = 0; i < count && std::getline(in, line); ++i) {
    Button b{};
    std::istringstream(line) >> b.x >> b.y >> b.w >> b.h >> b.hotKey >> b.transparent;
    out.push_back(b);
  }
  return out;
}

// Frame variables the main screen sets for kind k, frame f.
std::map<int, int> FrameVars(int k, int f) {
  if (k == 1 || k == 3) return {{1, 2 * f}, {2, 2 * f + 15}};
  if (k == 2 || k == 4) return {{1, 14 - 2 * f}, {2, 29 - 2 * f}};
  if (k == 5 || k == 6) return {{1, 2 * f}, {2, 2 * f + 31}};
  return {{1, 14 - 2 * f}, {2, 45 - 2 * f}};
}

int Diff(const uint8_t* a, const uint8_t* b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

bool HasBlack(const Picture& p) {
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x)
      if (p.Black(x, y)) return true;
  return false;
}

TEST(AssetTree, ButtonsFileMatchesTheScreen) {
  const std::vector<Button> buttons = ReadButtons();
  ASSERT_EQ(buttons.size(), 7u) << "commands 1..7 of the main screen";
  const int hotKeys[7] = {0x71, 0x73, 0x74, 0, 0, 0, 0x08};  // F2, F4, F5, -, -, -, Backspace
  for (size_t i = 0; i < buttons.size(); ++i) {
    const Button& b = buttons[i];
    SCOPED_TRACE("button " + std::to_string(i + 1));
    EXPECT_EQ(b.hotKey, hotKeys[i]);
    EXPECT_EQ(b.transparent, 0) << "pictures carry their background";
    EXPECT_GE(b.x, 0);
    EXPECT_LE(b.x + b.w, 200) << "the button column left of the board";
    EXPECT_LE(b.y + b.h, 600);
    for (size_t j = 0; j < i; ++j) {
      const Button& o = buttons[j];
      EXPECT_TRUE(b.y >= o.y + o.h || o.y >= b.y + b.h) << "overlaps button " << j + 1;
    }
  }
}

TEST(AssetTree, MainScreenPicturesRenderAtTheirSizes) {
  const auto image = Render("modes\\main\\Image");
  ASSERT_TRUE(image);
  EXPECT_EQ(image->w, 800);
  EXPECT_EQ(image->h, 600);
  EXPECT_FALSE(HasBlack(*image)) << "near-black in the background would be a transparent hole";
  const std::vector<Button> buttons = ReadButtons();
  for (size_t i = 0; i < buttons.size(); ++i)
    for (const char* stem : {"but", "defbut", "prbut"}) {
      const std::string name = "modes\\main\\" + std::string(stem) + std::to_string(i + 1);
      const auto pic = Render(name);
      ASSERT_TRUE(pic) << name;
      EXPECT_EQ(pic->w, buttons[i].w) << name;
      EXPECT_EQ(pic->h, buttons[i].h) << name;
      EXPECT_FALSE(HasBlack(*pic)) << name;
    }
  const auto red = Render("modes\\main\\RedFigure");
  ASSERT_TRUE(red);
  EXPECT_EQ(red->w, 48);
  EXPECT_EQ(red->h, 48);
}

TEST(AssetTree, StillTilesMatchAnEmptyInnerCell) {
  const auto image = Render("modes\\main\\Image");
  ASSERT_TRUE(image);
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE("kind " + std::to_string(k));
    const auto tile = Render("modes\\main\\block", {{1, k}});
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->w, 48);
    ASSERT_EQ(tile->h, 48);
    EXPECT_FALSE(HasBlack(*tile)) << "still tiles are drawn without a colour key";
    // Row and column 47 survive the game's 47 x 47 erase: they must be the
    // empty cell's own pixels, here against cell (3, 3) of the background.
    for (int i = 0; i < 48; ++i) {
      EXPECT_LE(Diff(tile->At(47, i), image->At(209 + 144 + 47, 50 + 144 + i)), 12) << "column 47, row " << i;
      EXPECT_LE(Diff(tile->At(i, 47), image->At(209 + 144 + i, 50 + 144 + 47)), 12) << "row 47, column " << i;
    }
  }
}

// WCAG relative luminance of an 8-bit sRGB colour, and the contrast of two.
double RelativeLuminance(const uint8_t* rgb) {
  auto linear = [](uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}
double Contrast(const uint8_t* a, const uint8_t* b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The hint ring, drawn by the game over each real tile and over the empty
// cell, stands out from every pixel it covers by at least 3 : 1.
TEST(AssetTree, TheHintRingStandsOutOnEveryTileAndTheEmptyCell) {
  const auto image = Render("modes\\main\\Image");
  ASSERT_TRUE(image);
  Picture empty;
  empty.w = empty.h = 48;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const uint8_t* px = image->At(209 + 144 + x, 50 + 144 + y);  // cell (3, 3)
      empty.rgb.insert(empty.rgb.end(), px, px + 3);
    }
  for (int k = 0; k <= 8; ++k) {
    SCOPED_TRACE(k == 0 ? std::string("the empty cell") : "kind " + std::to_string(k));
    std::optional<Picture> tile = k == 0 ? std::optional<Picture>(empty) : Render("modes\\main\\block", {{1, k}});
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->w, 48);
    platform::Surface cell = platform::Surface::Create(48, 48);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const uint8_t* px = tile->At(x, y);
        cell.Row(y)[x] = static_cast<uint16_t>((px[0] >> 3) << 11 | (px[1] >> 2) << 5 | px[2] >> 3);
      }
    game::DrawHintRing(cell, 0, 0, platform::PixelLayout::k565);
    double worst = 1e9;
    int ring = 0;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const uint16_t p = cell.Row(y)[x];
        const uint8_t drawn[3] = {static_cast<uint8_t>((p >> 11) << 3 | (p >> 11) >> 2),
                                  static_cast<uint8_t>(((p >> 5) & 63) << 2 | ((p >> 5) & 63) >> 4),
                                  static_cast<uint8_t>((p & 31) << 3 | (p & 31) >> 2)};
        const bool edge = x < 3 || y < 3 || x >= 45 || y >= 45;
        if (!edge) {
          EXPECT_EQ(std::memcmp(drawn, tile->At(x, y), 3), 0) << "the tile inside the ring stays: " << x << "," << y;
          continue;
        }
        ++ring;
        worst = std::min(worst, Contrast(drawn, tile->At(x, y)));
      }
    EXPECT_EQ(ring, 48 * 48 - 42 * 42);
    EXPECT_GE(worst, 3.0);
    RecordProperty("worst_contrast_" + std::to_string(k), std::to_string(worst));
  }
}

// The selection's outline against the real pictures: a table of the colours
// each band meets and their contrast. The outer band meets the board (the
// empty cell, the gaps between tiles: every tile's outermost pixels); the
// inner band meets the tile's own colour (each kind's mean colour). Each
// ratio is at least 3 : 1. And whatever lies at the cell's edge, one of the
// two bands stands out from every pixel of it by 3 : 1 or more, the two
// being far apart from each other.
TEST(AssetTree, TheSelectionOutlineContrastsWithEveryTileColourAndTheBoard) {
  const uint8_t outer[3] = {game::kSelectionOuter.r, game::kSelectionOuter.g, game::kSelectionOuter.b};
  const uint8_t inner[3] = {game::kSelectionInner.r, game::kSelectionInner.g, game::kSelectionInner.b};
  EXPECT_GE(Contrast(outer, inner), 9.0) << "the two bands";
  const auto image = Render("modes\\main\\Image");
  ASSERT_TRUE(image);
  std::ostringstream table;
  table << "colour met            band    ratio\n";
  auto row = [&](const std::string& what, const uint8_t* colour, const uint8_t* band, const char* bandName) {
    const double ratio = Contrast(colour, band);
    char line[120];
    std::snprintf(line, sizeof line, "%-14s %3d %3d %3d  %-6s %5.2f\n", what.c_str(), colour[0], colour[1], colour[2],
                  bandName, ratio);
    table << line;
    EXPECT_GE(ratio, 3.0) << what << " against the " << bandName << " band";
  };
  // The board: an empty inner cell's pixels (cell (3, 3)), taken one by one where they meet the outer band.
  double worstBoard = 1e9;
  const uint8_t* worstBoardPixel = nullptr;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const uint8_t* px = image->At(209 + 144 + x, 50 + 144 + y);
      if (Contrast(px, outer) < worstBoard) worstBoard = Contrast(px, outer), worstBoardPixel = px;
    }
  row("board (worst)", worstBoardPixel, outer, "outer");
  for (int k = 1; k <= 8; ++k) {
    const auto tile = Render("modes\\main\\block", {{1, k}});
    ASSERT_TRUE(tile);
    // What lies outside a selected neighbour: this tile's outermost pixels.
    double worstEdge = 1e9;
    const uint8_t* worstEdgePixel = nullptr;
    long sum[3] = {0, 0, 0};
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const uint8_t* px = tile->At(x, y);
        for (int c = 0; c < 3; ++c) sum[c] += px[c];
        const double best = std::max(Contrast(px, outer), Contrast(px, inner));
        EXPECT_GE(best, 3.0) << "kind " << k << ": one band or the other stands out from " << x << "," << y;
        if ((x == 0 || y == 0 || x == 47 || y == 47) && Contrast(px, outer) < worstEdge)
          worstEdge = Contrast(px, outer), worstEdgePixel = px;
      }
    const uint8_t mean[3] = {static_cast<uint8_t>(sum[0] / (48 * 48)), static_cast<uint8_t>(sum[1] / (48 * 48)),
                             static_cast<uint8_t>(sum[2] / (48 * 48))};
    row("tile " + std::to_string(k), mean, inner, "inner");
    row("tile " + std::to_string(k) + " edge", worstEdgePixel, outer, "outer");
  }
  RecordProperty("selection_outline_contrast", table.str());
  std::printf("%s", table.str().c_str());
}

TEST(AssetTree, InnerCellsOfTheBackgroundAreAlike) {
  // Every still tile carries one empty cell in its corners, so all 36
  // cells must look the same (up to JPEG noise around their edges).
  const auto image = Render("modes\\main\\Image");
  ASSERT_TRUE(image);
  for (int cy = 1; cy <= 6; ++cy)
    for (int cx = 1; cx <= 6; ++cx) {
      long total = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
          total += Diff(image->At(209 + 48 * cx + x, 50 + 48 * cy + y), image->At(209 + 144 + x, 50 + 144 + y));
      EXPECT_LE(double(total) / (48 * 48), 2.0) << "cell " << cx << "," << cy << " differs from cell 3,3";
    }
}

TEST(AssetTree, EveryAnimationFrameRendersAndMoves) {
  for (int k = 1; k <= 8; ++k) {
    const std::string script = "modes\\main\\block" + std::to_string(k) + ".lay";
    std::vector<Picture> frames;
    for (int f = 0; f < 8; ++f) {
      const auto pic = Render(script, FrameVars(k, f));
      ASSERT_TRUE(pic) << script << " frame " << f;
      ASSERT_EQ(pic->w, 48);
      ASSERT_EQ(pic->h, 48);
      frames.push_back(*pic);
    }
    for (int f = 0; f < 8; ++f) {
      const Picture &a = frames[size_t(f)], &b = frames[size_t((f + 1) % 8)];
      int changed = 0;
      for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) changed += Diff(a.At(x, y), b.At(x, y)) > 8;
      EXPECT_GT(changed, 20) << script << ": frames " << f << " and " << (f + 1) % 8 << " look the same";
    }
  }
}

TEST(AssetTree, EveryArchiveEntryIsFoundByItsOwnName) {
  // The game finds an archive entry by the first name that contains the
  // query: "block" must not reach "block1", nor "tile1" a "tile10".
  std::ifstream in(kGame / "Modes" / "main" / "graphics.dat", std::ios::binary);
  const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(b.size(), 16u);
  ASSERT_EQ(b[0], 0x94);
  ASSERT_EQ(b[1], 0x80);
  const size_t count = b[10];
  ASSERT_GE(b.size(), 16 + 32 * count);
  std::vector<std::string> names;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* e = &b[16 + 32 * i + 18];
    std::string name(reinterpret_cast<const char*>(e + 1), std::min<size_t>(e[0], 13));
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    names.push_back(name);
  }
  for (const char* want : {"BLOCK", "TILE1", "LIT1", "MASK1", "ARROW1", "FLOW1", "FLOW5", "FLOW7", "REDFIGURE"})
    EXPECT_NE(std::find(names.begin(), names.end(), want), names.end()) << want << " is packed";
  for (size_t i = 0; i < names.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      EXPECT_EQ(names[j].find(names[i]), std::string::npos) << names[i] << " would find " << names[j];
}

TEST(AssetTree, CursorPicturesAndHotspots) {
  for (const char* file : {"mouse1.bmp", "hand.bmp"})
    EXPECT_TRUE(fs::is_regular_file(kGame / "Mouse" / file)) << "the game looks for loose cursor files";
  std::ifstream in(kGame / "Mouse" / "mouse.inf");
  std::map<int, std::pair<int, int>> hot;
  for (int index, x, y; in >> index >> x >> y;) hot[index] = {x, y};
  ASSERT_TRUE(hot.count(1) && hot.count(0)) << "hotspots of the arrow (1) and the hand (0)";
  const std::pair<int, std::string> cursors[] = {{1, "Mouse\\mouse1.bmp"}, {0, "Mouse\\hand.bmp"}};
  for (const auto& [index, name] : cursors) {
    const auto pic = Render(name);
    ASSERT_TRUE(pic);
    const auto [x, y] = hot[index];
    ASSERT_TRUE(x >= 0 && y >= 0 && x < 48 && y < 48) << name;
    EXPECT_FALSE(pic->Black(x, y)) << name << ": the hotspot is on the pointer's tip";
    EXPECT_TRUE(pic->Black(47, 47)) << name << ": black around the pointer is transparent";
  }
}

}  // namespace

namespace {

// The main screen's buttons name, as their hot keys, the keys the key table
// binds to their commands: a button and its key never disagree.
TEST(MainButtonsTest, HotKeysAreTheKeyTablesKeysOfTheButtonsCommands) {
  std::ifstream in(std::string(ZORVEX_GAME_DIR) + "/Modes/main/buttons.inf");
  ASSERT_TRUE(in) << "the built Modes/main/buttons.inf";
  int count = 0;
  in >> count;
  in.ignore(1 << 16, '\n');
  std::map<int, int> hotKeys;  // button -> hot key
  for (int n = 1; n <= count; ++n) {
    int x = 0, y = 0, w = 0, h = 0, key = 0;
    in >> x >> y >> w >> h >> key;
    in.ignore(1 << 16, '\n');
    hotKeys[n] = key;
  }
  using screens::KeyCommand;
  const std::pair<int, KeyCommand> buttons[] = {{1, KeyCommand::kNewGame},
                                                {2, KeyCommand::kHiscores},
                                                {3, KeyCommand::kOptions},
                                                {4, KeyCommand::kLeave},
                                                {7, KeyCommand::kUndo}};
  for (const auto& [n, command] : buttons) EXPECT_EQ(hotKeys[n], screens::PlainKeyOf(command)) << "button " << n;
  EXPECT_EQ(hotKeys[5], 0);
  EXPECT_EQ(hotKeys[6], 0);
}

}  // namespace
