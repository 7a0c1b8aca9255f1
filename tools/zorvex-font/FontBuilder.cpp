// SPDX-License-Identifier: GPL-3.0-or-later
#include "FontBuilder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "Cp1251.h"

namespace fonttool {
namespace {

constexpr int kFirstCode = 32;
// Codes 0..31 are never rendered. Glyph i always stands for code 32 + i.
constexpr int kCodes = 224;  // 32..255

// The members stay null when Open fails partway through, so the destructor releases only what was
// created, the face before the library.
struct Library {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

// One rendered glyph: 8-bit coverage with its placement against the pen and baseline.
struct Raster {
  int width = 0, height = 0;
  int left = 0, top = 0;  // bitmap_left, bitmap_top
  // The 26.6 advance is rounded to the nearest pixel. For example, 600/64 = 9.375 becomes (600 +
  // 32) >> 6 = 9.
  int advance = 0;        // whole pixels
  std::vector<uint8_t> gray;
  // Row-major with a stride of width. There is no bounds check.
  [[nodiscard]] uint8_t At(int x, int y) const { return gray[static_cast<size_t>(y) * width + x]; }
};

bool Open(Library& ft, const BuildRequest& r, std::string& error) {
  if (FT_Init_FreeType(&ft.lib) != 0) {
    error = "FreeType cannot start";
    return false;
  }
  if (FT_New_Face(ft.lib, r.fontFile.c_str(), 0, &ft.face) != 0) {
    error = "cannot open font " + r.fontFile;
    return false;
  }
  // The range test comes first, so FreeType is never asked for a size outside 4..64. A width of 0
  // asks for the same size as the height.
  if (r.pixelSize < 4 || r.pixelSize > 64 || FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(r.pixelSize)) != 0) {
    error = "font " + r.fontFile + " has no pixel size " + std::to_string(r.pixelSize) + " (4..64)";
    return false;
  }
  return true;
}

// Renders the character of code c in the code page, narrowed by xScale (1 = as designed).
Raster Render(FT_Face face, int codePage, uint8_t c, double xScale) {
  Raster out;
  const uint32_t u = codePage == 866 ? Cp866ToUnicode(c) : Cp1251ToUnicode(c);
  // A 16.16 fixed-point matrix that scales only x. For example, an xScale of 0.5 gives 32768.
  FT_Matrix m{FT_Fixed(std::lround(xScale * 65536)), 0, 0, 0x10000};
  FT_Set_Transform(face, &m, nullptr);
  // Index 0 is FreeType's missing glyph, so a code with no code point, or a character the face
  // lacks, gives an empty Raster.
  const FT_UInt gi = u ? FT_Get_Char_Index(face, u) : 0;
  if (!gi || FT_Load_Glyph(face, gi, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
    // The transform is cleared on both paths so that the next Render starts from an unscaled face.
    FT_Set_Transform(face, nullptr, nullptr);
    return out;  // no such character: an empty glyph
  }
  const FT_GlyphSlot g = face->glyph;
  out.width = int(g->bitmap.width);
  out.height = int(g->bitmap.rows);
  out.left = g->bitmap_left;
  out.top = g->bitmap_top;
  out.advance = int((g->advance.x + 32) >> 6);
  out.gray.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.gray[static_cast<size_t>(y) * out.width + x] = g->bitmap.buffer[y * g->bitmap.pitch + x];
  FT_Set_Transform(face, nullptr, nullptr);
  return out;
}

// Rows above and below the baseline that every glyph fits in.
void VerticalExtent(const std::vector<Raster>& glyphs, int& above, int& below) {
  // Empty glyphs, such as the space, are skipped so their zero top does not count. A glyph with
  // top 10 and height 13 reaches 3 rows below the baseline.
  above = below = 0;
  for (const Raster& g : glyphs) {
    if (g.gray.empty()) continue;
    above = std::max(above, g.top);
    below = std::max(below, g.height - g.top);
  }
}

}  // namespace

std::vector<uint8_t> BuildPaletteFont(const BuildRequest& request, std::string& error) {
  // Palette fonts default to code page 866 and 16-pixel cells.
  const int page = request.codePage != 0 ? request.codePage : 866;
  Library ft;
  if (!Open(ft, request, error)) return {};
  const int cell = request.cell ? request.cell : 16;
  if (cell < 4 || cell > 16) {
    error = "palette cells are 4 to 16 pixels wide";
    return {};
  }
  constexpr int kBorder = 1;  // outline on each side; the shadow adds one more right and below
  std::vector<Raster> glyphs;
  for (int c = kFirstCode; c < 256; ++c) {
    Raster g = Render(ft.face, page, static_cast<uint8_t>(c), 1.0);
    // This leaves room for one outline column on each side plus the shadow column. A 16-pixel cell
    // leaves 13, and a glyph 15 wide is rendered again at 13/15 of its width.
    const int room = cell - 2 * kBorder - 1;
    if (g.width > room) g = Render(ft.face, page, static_cast<uint8_t>(c), double(room) / g.width);
    if (g.width > room) g.width = room;  // rounding: the last column goes
    glyphs.push_back(std::move(g));
  }
  int above = 0, below = 0;
  VerticalExtent(glyphs, above, below);
  // The height adds one outline row above and below plus the shadow row to the ink rows.
  const int height = above + below + 2 * kBorder + 1;
  const int rowBytes = cell / 4;
  // The glyph size is stored in the single header byte file[15], so it must stay at or below 255.
  // A 16-pixel cell with 20 rows takes 80 bytes.
  if (height * rowBytes > 255) {
    error = "glyphs of " + std::to_string(height) + " rows do not fit 255 bytes; use a smaller size";
    return {};
  }
  const int bytesPerGlyph = height * rowBytes;
  // A 240-byte header is followed by 224 glyphs. Bytes 12, 13 and 15 hold the cell, the height and
  // the glyph size, and bytes 16..239 hold the advance of each code 32..255.
  std::vector<uint8_t> file(240 + static_cast<size_t>(kCodes) * bytesPerGlyph, 0);
  file[12] = static_cast<uint8_t>(cell);
  file[13] = static_cast<uint8_t>(height);
  file[15] = static_cast<uint8_t>(bytesPerGlyph);
  const int baseline = kBorder + above;
  for (int i = 0; i < kCodes; ++i) {
    const Raster& g = glyphs[static_cast<size_t>(i)];
    // Body, then outline around it, then the shadow below-right of both.
    std::vector<uint8_t> v(static_cast<size_t>(cell) * height, 0);
    auto at = [&](int x, int y) -> uint8_t& { return v[static_cast<size_t>(y) * cell + x]; };
    // A negative left bearing is clamped, so ink never starts left of the outline column.
    const int x0 = kBorder + std::max(0, g.left);
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const int tx = x0 + x, ty = baseline - g.top + y;
        // Coverage of 112 or more out of 255 counts as body (value 1). Fainter pixels are dropped,
        // because the palette font has no partial coverage.
        if (g.At(x, y) >= 112 && tx < cell && ty >= 0 && ty < height) at(tx, ty) = 1;
      }
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < cell; ++x) {
        if (at(x, y)) continue;
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) {
            const int nx = x + dx, ny = y + dy;
            // Only body pixels (1) are tested, so outline pixels set during this pass never spread
            // the outline further.
            near = nx >= 0 && ny >= 0 && nx < cell && ny < height && at(nx, ny) == 1;
          }
        if (near) at(x, y) = 2;
      }
    // Row 0 and column 0 are skipped because they have no up-left neighbour. A shadow pixel (3) is
    // never a source, so the shadow is exactly one pixel deep.
    for (int y = height - 1; y >= 1; --y)
      for (int x = cell - 1; x >= 1; --x)
        if (!at(x, y) && (at(x - 1, y - 1) == 1 || at(x - 1, y - 1) == 2)) at(x, y) = 3;
    int inkRight = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < cell; ++x)
        if (at(x, y) == 1 || at(x, y) == 2) inkRight = std::max(inkRight, x + 1);
    const int code = kFirstCode + i;
    int advance = std::max(g.advance, inkRight);
    // For example, a space with an advance of 5 is stored as 3 and drawn 5 wide. An advance of 1
    // would give -1, so it stays 1.
    if (code == ' ') advance = std::max(1, g.advance - 2);  // the loader widens the space by 2
    file[16 + static_cast<size_t>(i)] = static_cast<uint8_t>(std::min(advance, cell));
    uint8_t* glyph = file.data() + 240 + static_cast<size_t>(i) * bytesPerGlyph;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < cell; ++x) glyph[y * rowBytes + x / 4] |= static_cast<uint8_t>(at(x, y) << (2 * (x % 4)));
  }
  return file;
}

std::vector<uint8_t> BuildSmoothFont(const BuildRequest& request, std::string& error) {
  // Smooth fonts default to code page 1251, and the cell is derived from the widest ink or
  // advance.
  const int page = request.codePage != 0 ? request.codePage : 1251;
  Library ft;
  if (!Open(ft, request, error)) return {};
  std::vector<Raster> glyphs;
  int widest = 0;
  for (int c = kFirstCode; c < 256; ++c) {
    Raster g = Render(ft.face, page, static_cast<uint8_t>(c), 1.0);
    widest = std::max({widest, std::max(0, g.left) + g.width, g.advance});
    glyphs.push_back(std::move(g));
  }
  // The default cell is the widest glyph rounded up to even. For example, 13 becomes 14.
  int cell = request.cell ? request.cell : widest + (widest & 1);
  if (cell < 2 || cell > 254) {
    error = "smooth cells are 2 to 254 pixels wide";
    return {};
  }
  // Two pixels share each byte, so an explicit odd cell is widened too: 253 becomes 254. The range
  // is checked first, which keeps the result at 254 or less.
  cell += cell & 1;
  int above = 0, below = 0;
  VerticalExtent(glyphs, above, below);
  const int height = above + below;
  if (height < 1 || height > 255) {
    error = "glyph height " + std::to_string(height) + " is outside 1..255";
    return {};
  }
  const int rowBytes = cell / 2;
  const uint32_t bytesPerGlyph = static_cast<uint32_t>(height * rowBytes);
  // There are 480 header bytes. The glyph index of each code c is at byte c, and the advance of
  // each code c is at byte 224 + c, so codes 32..255 fill bytes 256..479. The glyphs follow.
  std::vector<uint8_t> file(480 + static_cast<size_t>(kCodes) * bytesPerGlyph, 0);
  // Glyph i holds code 32 + i. The tables overlap: bytes 20, 21, 24..27 are
  // the header, and the indices of codes 224..255 double as the advances of
  // the never-drawn codes 0..31.
  for (int c = kFirstCode; c < 256; ++c) file[static_cast<size_t>(c)] = static_cast<uint8_t>(c - kFirstCode);
  file[20] = static_cast<uint8_t>(height);
  file[21] = static_cast<uint8_t>(cell);
  // The glyph size is stored little-endian. For example, 600 becomes 58 02 00 00.
  for (int k = 0; k < 4; ++k) file[24 + static_cast<size_t>(k)] = static_cast<uint8_t>(bytesPerGlyph >> (8 * k));
  for (int i = 0; i < kCodes; ++i) {
    const Raster& g = glyphs[static_cast<size_t>(i)];
    uint8_t* glyph = file.data() + 480 + static_cast<size_t>(i) * bytesPerGlyph;
    const int x0 = std::max(0, g.left);
    int inkRight = 0;
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x) {
        const int tx = x0 + x, ty = above - g.top + y;
        // Coverage 0..255 is rounded to a 4-bit alpha. For example, 255 gives 15, 128 gives 8, and
        // 8 gives 0, so that pixel is skipped.
        const int a = (g.At(x, y) * 15 + 127) / 255;
        if (a == 0 || tx >= cell || ty < 0 || ty >= height) continue;
        // An even x goes into the low nibble and an odd x into the high nibble of byte x / 2.
        glyph[ty * rowBytes + tx / 2] |= static_cast<uint8_t>(a << (4 * (tx % 2)));
        inkRight = std::max(inkRight, tx + 1);
      }
    // The advance is capped at the cell, which keeps it within one byte since the cell is at most
    // 254.
    file[224 + static_cast<size_t>(kFirstCode + i)] =
        static_cast<uint8_t>(std::min(cell, std::max(g.advance, inkRight)));
  }
  return file;
}

}  // namespace fonttool
