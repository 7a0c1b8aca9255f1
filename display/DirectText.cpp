// SPDX-License-Identifier: GPL-3.0-or-later
#include "display/DirectText.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "basics/Bytes.h"
#include "display/UColors.h"
#include "platform/Files.h"

namespace display {
namespace {

constexpr int kPaletteCodes = 224;  // codes 32..255
constexpr int kPaletteFirstCode = 32;
constexpr size_t kWordPad = 4;  // a row is read as a 32-bit word, even at the last glyph

// How far a pair tightens never changes for a loaded font, and a smooth font
// with a big cell can cost some 300,000 reads to work out one pair, so each
// pair is worked out once. A row of 256 pairs is allocated when its first
// character is first kerned: texts use few characters.
class KerningMemo {
 public:
  static constexpr int8_t kUnknown = -1;
  int8_t& operator()(uint8_t c1, uint8_t c2) {
    std::unique_ptr<int8_t[]>& row = rows_[c1];
    if (!row) {
      row = std::make_unique<int8_t[]>(256);
      std::memset(row.get(), kUnknown, 256);
    }
    return row[c2];
  }

 private:
  std::array<std::unique_ptr<int8_t[]>, 256> rows_;
};

struct PaletteFont {
  std::array<uint8_t, kPaletteHeaderBytes> header{};
  mutable KerningMemo kerning;
  std::vector<uint8_t> glyphs;  // 224 glyphs, then kWordPad zero bytes
  int cell = 0, height = 0, bytesPerGlyph = 0, rowBytes = 0;

  [[nodiscard]] int Advance(uint8_t c) const { return c < kPaletteFirstCode ? 0 : header[16 + c - kPaletteFirstCode]; }
  // The 32-bit little-endian word at the start of row r of c's glyph.
  [[nodiscard]] uint32_t Row(uint8_t c, int r) const {
    if (c < kPaletteFirstCode) return 0;
    const uint8_t* p =
        glyphs.data() + static_cast<size_t>(c - kPaletteFirstCode) * bytesPerGlyph + static_cast<size_t>(r) * rowBytes;
    return basics::LoadLe32(p);
  }
  // Pixel value (0..3) at column col of row r; columns outside the word are empty.
  [[nodiscard]] int Pixel(uint8_t c, int r, int col) const {
    if (col < 0 || col >= 16) return 0;
    return static_cast<int>(Row(c, r) >> (2 * col)) & 3;
  }
};

struct SmoothFont {
  std::vector<uint8_t> data;
  int height = 0, cell = 0, rowBytes = 0;
  uint32_t bytesPerGlyph = 0;
  std::array<uint64_t, 256> glyphAt{};  // offset of each code's glyph (may lie past the end)
  std::array<bool, 256> drawable{};     // every byte drawing reads lies inside the file
  mutable KerningMemo kerning;

  // Where a glyph's ink can meet its neighbour's, one 64-bit mask a row:
  // trailing has bit 63 - d when the column d from the right edge of its
  // advance has ink, leading bit j when its column j has; d, j < trials.
  // Worked out once per glyph (at most 2 x 255 x 8 bytes), so a pair costs
  // a pass over the rows rather than a read of both strips.
  struct Edges {
    std::vector<uint64_t> trailing, leading;
  };
  mutable std::array<std::unique_ptr<Edges>, 256> edges;
  [[nodiscard]] const Edges& EdgesOf(uint8_t c) const;

  [[nodiscard]] int Advance(uint8_t c) const { return data[224 + c]; }
  // How many columns kerning tries: (cell - 3) / 5, at most 50 as the cell is a byte.
  [[nodiscard]] int KerningTrials() const { return (cell - 3) / 5; }
};
static_assert((255 - 3) / 5 <= 63, "a smooth glyph's edge fits a 64-bit mask");

struct FontTables {
  std::vector<std::unique_ptr<PaletteFont>> palette;
  std::vector<std::unique_ptr<SmoothFont>> smooth;
};

FontTables g_fonts;
TextState g_text;

const PaletteFont* CurrentPaletteFont() {
  const int n = g_text.CurrentPalette;
  return n >= 1 && n <= static_cast<int>(g_fonts.palette.size()) ? g_fonts.palette[n - 1].get() : nullptr;
}

const SmoothFont* CurrentSmoothFont() {
  const int n = g_text.CurrentSmooth;
  return n >= 1 && n <= static_cast<int>(g_fonts.smooth.size()) ? g_fonts.smooth[n - 1].get() : nullptr;
}

// The checks that make a palette font safe to draw from; null when refused.
std::unique_ptr<PaletteFont> ParsePalette(std::span<const uint8_t> file) {
  if (file.size() < static_cast<size_t>(kPaletteHeaderBytes)) return nullptr;
  auto font = std::make_unique<PaletteFont>();
  std::copy_n(file.begin(), kPaletteHeaderBytes, font->header.begin());
  font->cell = font->header[12];
  font->height = font->header[13];
  font->bytesPerGlyph = font->header[15];
  font->rowBytes = font->cell / 4;
  if (font->bytesPerGlyph == 0 || font->cell > kPaletteMaxCell) return nullptr;
  if (font->height * font->rowBytes > font->bytesPerGlyph) return nullptr;  // rows would run into the next glyph
  const size_t glyphBytes = static_cast<size_t>(kPaletteCodes) * font->bytesPerGlyph;
  if (file.size() < kPaletteHeaderBytes + glyphBytes) return nullptr;
  font->glyphs.assign(file.begin() + kPaletteHeaderBytes, file.begin() + kPaletteHeaderBytes + glyphBytes);
  font->glyphs.resize(glyphBytes + kWordPad, 0);
  return font;
}

std::unique_ptr<SmoothFont> ParseSmooth(std::vector<uint8_t> file) {
  if (file.size() < static_cast<size_t>(kSmoothGlyphStart) || file.size() > kMaxSmoothFontBytes) return nullptr;
  auto font = std::make_unique<SmoothFont>();
  font->data = std::move(file);
  const std::vector<uint8_t>& d = font->data;
  font->height = d[20];
  font->cell = d[21];
  font->rowBytes = font->cell / 2;
  font->bytesPerGlyph = basics::LoadLe32(&d[24]);
  for (int c = 0; c < 256; ++c) {
    const uint64_t at = kSmoothGlyphStart + static_cast<uint64_t>(d[c]) * font->bytesPerGlyph;
    font->glyphAt[c] = at;
    const int adv = d[224 + c];
    if (font->height == 0 || adv == 0) {
      font->drawable[c] = true;  // nothing is read
      continue;
    }
    const uint64_t end = at + static_cast<uint64_t>(font->height - 1) * font->rowBytes + (adv + 1) / 2;
    font->drawable[c] = end <= d.size();
  }
  return font;
}

// ---- Blending ----------------------------------------------------------------

// d + ((s - d) * a >> 4) on all four bytes at once. The sum d * (16 - a) + s * a
// equals 16 d + (s - d) a and is never negative, so each byte gets a 16-bit
// lane: bytes 0 and 2 in lanes 0 and 1, bytes 1 and 3 in lanes 2 and 3.
constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
inline uint64_t Spread(uint32_t v) { return (static_cast<uint64_t>(v) | static_cast<uint64_t>(v) << 24) & kLanes; }
inline uint32_t Gather(uint64_t v) { return static_cast<uint32_t>(v | v >> 24); }
inline uint32_t Blend(uint32_t d, uint64_t sTimesA, uint32_t a) {
  return Gather(((Spread(d) * (16 - a) + sTimesA) >> 4) & kLanes);
}

// The 16-bit variants widen the pixel to 8-bit channels (channel << 3, the
// 565 green by its upper five bits), blend, and pack like the solid colour.
struct Writer32 {
  using Pixel = uint32_t;
  static Pixel Solid(uint32_t rgb) { return rgb; }
  static uint32_t Widen(Pixel p) { return p; }
  static Pixel Pack(uint32_t rgb) { return rgb; }
};
struct Writer565 {
  using Pixel = uint16_t;
  static Pixel Pack(uint32_t rgb) {
    return static_cast<Pixel>(((rgb >> 19) & 0x1F) << 11 | ((rgb >> 10) & 0x3F) << 5 | ((rgb >> 3) & 0x1F));
  }
  static Pixel Solid(uint32_t rgb) { return Pack(rgb); }
  static uint32_t Widen(Pixel p) {
    return (static_cast<uint32_t>(p >> 11) & 0x1F) << 19 | (static_cast<uint32_t>(p >> 6) & 0x1F) << 11 |
           (static_cast<uint32_t>(p) & 0x1F) << 3;
  }
};
struct Writer555 {
  using Pixel = uint16_t;
  static Pixel Pack(uint32_t rgb) {
    return static_cast<Pixel>(((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F));
  }
  static Pixel Solid(uint32_t rgb) { return Pack(rgb); }
  static uint32_t Widen(Pixel p) {
    return (static_cast<uint32_t>(p >> 10) & 0x1F) << 19 | (static_cast<uint32_t>(p >> 5) & 0x1F) << 11 |
           (static_cast<uint32_t>(p) & 0x1F) << 3;
  }
};

// The clip as far as it lies inside the target.
struct Bounds {
  int left, top, right, bottom;
};
Bounds DrawBounds() {
  const ClipRect& c = g_text.Clip;
  const TextTarget& t = g_text.Target;
  return {std::max(c.left, 0), std::max(c.top, 0), std::min(c.right, t.width), std::min(c.bottom, t.height)};
}

// ---- Glyph writers -------------------------------------------------------------

template <typename Pixel>
void PaletteGlyph(const PaletteFont& f, int x, int y, uint8_t c, const Bounds& b) {
  int w = f.Advance(c);
  if (x + w <= b.left || x >= b.right) return;
  int skip = 0;
  if (x < b.left) {
    skip = b.left - x;
    w -= skip;
    x = b.left;
  }
  if (x + w >= b.right) w = b.right - x;
  if (skip >= 16 || w <= 0) return;  // the word holds 16 pixels
  const TextTarget& t = g_text.Target;
  const Pixel colors[4] = {0, static_cast<Pixel>(g_text.PaletteColors[0]), static_cast<Pixel>(g_text.PaletteColors[1]),
                           static_cast<Pixel>(g_text.PaletteColors[2])};
  const int r0 = std::max(0, -y), r1 = std::min(f.height, t.height - y);
  for (int r = r0; r < r1; ++r) {
    uint32_t word = f.Row(c, r) >> (2 * skip);
    Pixel* dst = reinterpret_cast<Pixel*>(t.pixels + static_cast<ptrdiff_t>(y + r) * t.pitch) + x;
    for (int col = 0; col < w && word != 0; ++col, word >>= 2) {
      const uint32_t v = word & 3;
      if (v) dst[col] = colors[v];
    }
  }
}

// Whole-glyph rejection shared by the smooth writers (against the clip itself).
bool SmoothRejected(const SmoothFont& f, int x, int y) {
  const ClipRect& c = g_text.Clip;
  return x >= c.right || y >= c.bottom || x < c.left - f.cell || y < c.top - f.height;
}

template <typename W>
void SmoothGlyph(const SmoothFont& f, int x, int y, uint8_t c, const Bounds& b) {
  if (SmoothRejected(f, x, y) || !f.drawable[c]) return;
  const int adv = f.Advance(c);
  const int c0 = std::max(0, b.left - x), c1 = std::min(adv, b.right - x);
  const int r0 = std::max(0, b.top - y), r1 = std::min(f.height, b.bottom - y);
  if (c0 >= c1 || r0 >= r1) return;
  const TextTarget& t = g_text.Target;
  const uint32_t s = g_text.SmoothColor;
  const uint64_t sLanes = Spread(s);
  uint64_t sTimes[16];
  for (uint32_t a = 0; a < 16; ++a) sTimes[a] = sLanes * a;
  const typename W::Pixel solid = W::Solid(s);
  const uint8_t* glyph = f.data.data() + f.glyphAt[c];
  for (int r = r0; r < r1; ++r) {
    const uint8_t* src = glyph + static_cast<size_t>(r) * f.rowBytes;
    auto* dst = reinterpret_cast<typename W::Pixel*>(t.pixels + static_cast<ptrdiff_t>(y + r) * t.pitch) + x;
    for (int col = c0; col < c1; ++col) {
      const uint8_t byte = src[col >> 1];
      const uint32_t a = (col & 1) ? byte >> 4 : byte & 15;
      if (a == 0) continue;
      dst[col] = a == 15 ? solid : W::Pack(Blend(W::Widen(dst[col]), sTimes[a], a));
    }
  }
}

void MaskGlyph(const SmoothFont& f, int x, int y, uint8_t c, const Bounds& b) {
  if (SmoothRejected(f, x, y) || !f.drawable[c]) return;
  const int adv = f.Advance(c);
  const int c0 = std::max(0, b.left - x), c1 = std::min(adv, b.right - x);
  const int r0 = std::max(0, b.top - y), r1 = std::min(f.height, b.bottom - y);
  const TextTarget& t = g_text.Target;
  const uint8_t* glyph = f.data.data() + f.glyphAt[c];
  for (int r = r0; r < r1; ++r) {
    const uint8_t* src = glyph + static_cast<size_t>(r) * f.rowBytes;
    uint8_t* dst = t.pixels + static_cast<ptrdiff_t>(y + r) * t.pitch + x;
    for (int col = c0; col < c1; ++col) {
      const uint8_t byte = src[col >> 1];
      dst[col] = static_cast<uint8_t>(((col & 1) ? byte >> 4 : byte & 15) * 16);
    }
  }
}

// ---- Metrics -------------------------------------------------------------------

int PairAdvance(FontKind kind, uint8_t c1, uint8_t c2) {
  return kind == FontKind::Palette ? PalettePairAdvance(c1, c2) : SmoothPairAdvance(c1, c2);
}

int AloneAdvance(FontKind kind, uint8_t c) {
  if (kind == FontKind::Palette) {
    const PaletteFont* f = CurrentPaletteFont();
    return f ? f->Advance(c) : 0;
  }
  const SmoothFont* f = CurrentSmoothFont();
  return f ? f->Advance(c) : 0;
}

// Advance of character i (0-based) of text: with the next one, or alone if last.
int AdvanceAt(FontKind kind, const std::string& text, size_t i) {
  const auto c = static_cast<uint8_t>(text[i]);
  return i + 1 < text.size() ? PairAdvance(kind, c, static_cast<uint8_t>(text[i + 1])) : AloneAdvance(kind, c);
}

int SumOfAdvances(FontKind kind, std::string_view text) {
  if (text.empty()) return 0;
  int x = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    x += PairAdvance(kind, static_cast<uint8_t>(text[i]), static_cast<uint8_t>(text[i + 1]));
  return x + AloneAdvance(kind, static_cast<uint8_t>(text.back()));
}

bool IsBreakPunctuation(char c) { return c == '!' || c == '+' || c == ',' || c == '-' || c == '.' || c == '='; }

}  // namespace

const TextState& Text() { return g_text; }

void SetKerning(bool on) { g_text.KerningOn = on; }
void SetPaletteColors(const std::array<uint32_t, 3>& pixels) { g_text.PaletteColors = pixels; }
void SetPaletteColor(int index, uint32_t pixel) {
  if (index >= 0 && index < static_cast<int>(g_text.PaletteColors.size()))
    g_text.PaletteColors[static_cast<size_t>(index)] = pixel;
}
void SetSmoothColor(uint32_t rgb) { g_text.SmoothColor = rgb; }
void SetCurrentSmooth(int index) { g_text.CurrentSmooth = index; }
void SetClipEdges(int left, int top, int right, int bottom) {
  g_text.Clip.left = left, g_text.Clip.top = top, g_text.Clip.right = right, g_text.Clip.bottom = bottom;
}

ScopedTextStyle::ScopedTextStyle()
    : paletteColors_(g_text.PaletteColors),
      smoothColor_(g_text.SmoothColor),
      extraSpacing_(g_text.ExtraSpacing),
      kerningOn_(g_text.KerningOn),
      currentPalette_(g_text.CurrentPalette),
      currentSmooth_(g_text.CurrentSmooth) {}

ScopedTextStyle::~ScopedTextStyle() {
  g_text.PaletteColors = paletteColors_;
  g_text.SmoothColor = smoothColor_;
  g_text.ExtraSpacing = extraSpacing_;
  g_text.KerningOn = kerningOn_;
  g_text.CurrentPalette = currentPalette_;
  g_text.CurrentSmooth = currentSmooth_;
}

// ---- Fonts ---------------------------------------------------------------------

bool LoadPaletteFontData(std::span<const uint8_t> file) {
  if (g_fonts.palette.size() >= kMaxPaletteFonts) return false;
  std::unique_ptr<PaletteFont> font = ParsePalette(file);
  if (!font) return false;
  font->header[16] = static_cast<uint8_t>(font->header[16] + 2);  // the space is 2 pixels wider
  g_fonts.palette.push_back(std::move(font));
  g_text.CurrentPalette = static_cast<int>(g_fonts.palette.size());
  return true;
}

bool LoadPaletteFont(std::string_view gamePath) {
  if (g_fonts.palette.size() >= kMaxPaletteFonts) return false;
  const auto bytes =
      platform::ReadWholeFile(gamePath, kPaletteHeaderBytes + static_cast<size_t>(kPaletteCodes) * 255 + (1 << 16));
  return bytes && LoadPaletteFontData(*bytes);
}

int RegisterSmoothFont(std::vector<uint8_t> file) {
  if (g_fonts.smooth.size() >= kMaxSmoothFonts) return 0;
  std::unique_ptr<SmoothFont> font = ParseSmooth(std::move(file));
  if (!font) return 0;
  g_fonts.smooth.push_back(std::move(font));
  g_text.CurrentSmooth = static_cast<int>(g_fonts.smooth.size());
  return kSmoothFontBase + g_text.CurrentSmooth;
}

int LoadSmoothFont(std::string_view gamePath) {
  auto bytes = platform::ReadWholeFile(gamePath, kMaxSmoothFontBytes);
  return bytes ? RegisterSmoothFont(std::move(*bytes)) : 0;
}

int PaletteFontCount() { return static_cast<int>(g_fonts.palette.size()); }
int SmoothFontCount() { return static_cast<int>(g_fonts.smooth.size()); }

void SelectFont(int number) {
  if (number > kSmoothFontBase && number - kSmoothFontBase <= SmoothFontCount()) {
    g_text.CurrentSmooth = number - kSmoothFontBase;
  } else if (number >= 1 && number <= PaletteFontCount()) {
    g_text.CurrentPalette = number;
  }
}

int PaletteFontHeight() {
  const PaletteFont* f = CurrentPaletteFont();
  return f ? f->height : 0;
}

int SmoothFontHeight() {
  const SmoothFont* f = CurrentSmoothFont();
  return f ? f->height : 0;
}

bool LooksLikePaletteFont(std::span<const uint8_t> file) {
  return ParsePalette(file) != nullptr && file.size() == kPaletteHeaderBytes + kPaletteCodes * size_t{file[15]};
}

bool LooksLikeSmoothFont(std::span<const uint8_t> file) {
  if (file.size() < static_cast<size_t>(kSmoothGlyphStart) || file.size() > kMaxSmoothFontBytes) return false;
  const uint32_t bpg = basics::LoadLe32(&file[24]);
  if (bpg == 0 || file[20] == 0) return false;
  const uint64_t glyphs = (file.size() - kSmoothGlyphStart) / bpg;
  for (int c = 32; c < 256; ++c)
    if (c < 224 && file[c] >= glyphs) return false;  // a drawn code points past the glyphs
  return (file.size() - kSmoothGlyphStart) % bpg == 0;
}

// ---- Target and clip -------------------------------------------------------------

void SetTextTarget(void* firstPixel, int width, int height, int pitch, int bytesPerPixel) {
  g_text.Target = {static_cast<uint8_t*>(firstPixel), width, height, pitch, bytesPerPixel};
  ClipRect& c = g_text.Clip;
  c.right = std::min(c.right, width);
  c.bottom = std::min(c.bottom, height);
  c.left = std::max(c.left, 0);
  c.top = std::max(c.top, 0);
}

void PushClip(int left, int top, int right, int bottom, int mode) {
  g_text.ClipStack[static_cast<size_t>(g_text.ClipDepth)] = g_text.Clip;
  g_text.Clip = {left, top, right, bottom, mode};
  if (g_text.ClipDepth < kClipStackSize - 1) ++g_text.ClipDepth;
}

void PopClip() {
  if (g_text.ClipDepth == 0) return;
  --g_text.ClipDepth;
  g_text.Clip = g_text.ClipStack[static_cast<size_t>(g_text.ClipDepth)];
}

void SetExtraSpacing(uint8_t spacing) { g_text.ExtraSpacing = spacing; }

// ---- Metrics -----------------------------------------------------------------------

bool IsKerningLetter(uint8_t c) {
  if ((c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || c >= 0xC0 || c == 0xA8 || c == 0xB8) return true;
  switch (c) {
    case 0x28:
    case 0x29:
    case 0x2F:
    case 0x3F:
    case 0x40:
    case 0x5B:
    case 0x5D:
    case 0x7B:
    case 0x7D: return true;
    default: return false;
  }
}

int PalettePairAdvance(uint8_t c1, uint8_t c2) {
  const PaletteFont* f = CurrentPaletteFont();
  if (!f) return g_text.ExtraSpacing;
  const int adv = f->Advance(c1);
  if (!g_text.KerningOn || !IsKerningLetter(c1) || !IsKerningLetter(c2)) return adv + g_text.ExtraSpacing;
  int8_t& memo = f->kerning(c1, c2);
  if (memo == KerningMemo::kUnknown) {
    const int trials = f->cell > 8 ? 2 : 1;
    int t = 0;
    for (int k = 1; k <= trials; ++k) {
      int total = 0;
      for (int r = 0; r < f->height; ++r) {
        for (int j = 0; j < k; ++j) {
          const int a = f->Pixel(c1, r, adv - k + j), b = f->Pixel(c2, r, j);
          if (a && b) total += 8 - a - b;
        }
      }
      if (total >= 16) break;
      t = k;
    }
    memo = static_cast<int8_t>(t);
  }
  return adv - memo + g_text.ExtraSpacing;
}

namespace {

// What two touching coverages a and b add to a trial: 32 - a - b, or
// nothing when either is empty. Indexed a << 4 | b.
constexpr std::array<uint8_t, 256> kTouchWeight = [] {
  std::array<uint8_t, 256> w{};
  for (int a = 1; a < 16; ++a)
    for (int b = 1; b < 16; ++b) w[static_cast<size_t>(a << 4 | b)] = static_cast<uint8_t>(32 - a - b);
  return w;
}();

// The coverage (0..15) of column col of row r of c; 0 left of the glyph and
// past the end of the file. Columns come two to a byte, low nibble first; a
// column past the cell reads on into the bytes after the row, as drawing does.
int CoverageAt(const SmoothFont& f, uint8_t c, int r, int col) {
  if (col < 0) return 0;
  const uint64_t at = f.glyphAt[c] + static_cast<uint64_t>(r) * f.rowBytes + static_cast<uint64_t>(col) / 2;
  if (at >= f.data.size()) return 0;
  return (col & 1) ? f.data[at] >> 4 : f.data[at] & 15;
}

}  // namespace

const SmoothFont::Edges& SmoothFont::EdgesOf(uint8_t c) const {
  std::unique_ptr<Edges>& e = edges[c];
  if (e) return *e;
  e = std::make_unique<Edges>();
  const int trials = KerningTrials();
  const int adv = Advance(c);
  e->trailing.assign(static_cast<size_t>(height), 0);
  e->leading.assign(static_cast<size_t>(height), 0);
  for (int r = 0; r < height; ++r) {
    uint64_t trailing = 0, leading = 0;
    for (int d = 0; d < trials; ++d) {
      if (CoverageAt(*this, c, r, adv - 1 - d)) trailing |= uint64_t{1} << (63 - d);
      if (CoverageAt(*this, c, r, d)) leading |= uint64_t{1} << d;
    }
    e->trailing[static_cast<size_t>(r)] = trailing;
    e->leading[static_cast<size_t>(r)] = leading;
  }
  return *e;
}

namespace {

// How far a smooth pair tightens. Trial k lays column j (j < k) of c2 on
// column adv - k + j of c1, that is on the column k - 1 - j from c1's right
// edge; with the ink of both edges as bit masks (Edges), the touching
// columns of a row are one AND, and only they are read for their coverage.
// No row touches before the trial p + q + 1, p and q being how far c1's and
// c2's ink stand back from the facing edges, so the trials start there:
// glyphs whose facing ink never meets cost one pass over the rows.
int SmoothTightening(const SmoothFont& f, uint8_t c1, uint8_t c2, int adv) {
  const int trials = f.KerningTrials();
  if (trials <= 0) return 0;
  // A glyph that starts past the end of the file has no ink: nothing can touch.
  if (f.glyphAt[c1] >= f.data.size() || f.glyphAt[c2] >= f.data.size()) return trials;
  const SmoothFont::Edges& left = f.EdgesOf(c1);
  const SmoothFont::Edges& right = f.EdgesOf(c2);
  int first = trials + 1;
  for (int r = 0; r < f.height; ++r) {
    const uint64_t a = left.trailing[static_cast<size_t>(r)], b = right.leading[static_cast<size_t>(r)];
    if (a && b) first = std::min(first, __builtin_clzll(a) + __builtin_ctzll(b) + 1);
  }
  if (first > trials) return trials;  // nothing ever touches
  const int limit = f.height / 2 + 15;
  int t = first - 1;
  for (int k = first; k <= trials; ++k) {
    int total = 0;
    for (int r = 0; r < f.height && total < limit; ++r) {
      const uint64_t a = left.trailing[static_cast<size_t>(r)], b = right.leading[static_cast<size_t>(r)];
      // Bit j: c2's column j and c1's column k - 1 - j from the edge (bit 63 - (k - 1 - j) of a) both have ink.
      for (uint64_t meet = b & (a >> (64 - k)); meet; meet &= meet - 1) {
        const int j = __builtin_ctzll(meet);
        total += kTouchWeight[static_cast<size_t>(CoverageAt(f, c1, r, adv - k + j) << 4 | CoverageAt(f, c2, r, j))];
      }
    }
    if (total >= limit) break;
    t = k;
  }
  return t;
}

}  // namespace

int SmoothPairAdvance(uint8_t c1, uint8_t c2) {
  const SmoothFont* f = CurrentSmoothFont();
  if (!f) return g_text.ExtraSpacing;
  const int adv = f->Advance(c1);
  if (!g_text.KerningOn || !IsKerningLetter(c1) || !IsKerningLetter(c2)) return adv + g_text.ExtraSpacing;
  int8_t& memo = f->kerning(c1, c2);
  if (memo == KerningMemo::kUnknown) memo = static_cast<int8_t>(SmoothTightening(*f, c1, c2, adv));
  return adv - memo + g_text.ExtraSpacing + 1;
}

int PaletteTextWidth(std::string_view text) { return SumOfAdvances(FontKind::Palette, text) + 1; }
int SmoothTextWidth(std::string_view text) { return SumOfAdvances(FontKind::Smooth, text); }

int FitLine(int x, std::string& text, FontKind kind) {
  const int right = g_text.Clip.right;
  const int mode = g_text.Clip.mode;
  const size_t length = text.size();
  // Positions count from 1 as in the description of the modes.
  auto at = [&](size_t pos) { return static_cast<uint8_t>(text[pos - 1]); };
  size_t i = 1, cut = 0;
  while (i <= length && x < right) {
    if (mode == 0) {
      cut = i;
    } else if (mode == 1) {
      if (i > 1 && at(i - 1) > 32) cut = i - 1;
    } else if (mode == 2) {
      if (i > 1 && (at(i) == ' ' || IsBreakPunctuation(static_cast<char>(at(i - 1))))) cut = i - 1;
    }
    x += AdvanceAt(kind, text, i - 1);
    ++i;
  }
  if (x < right) return static_cast<int>(length);
  int result = static_cast<int>(cut);
  if (mode == 2 && (cut == 0 || i - cut > 8)) {
    --i;
    // Going back past the first character leaves nothing: not even the hyphen fits.
    while (i >= 1 && x + PairAdvance(kind, at(i), '-') >= right) {
      x -= AdvanceAt(kind, text, i - 1);
      --i;
    }
    if (i == 0) {
      text.clear();
      return 0;
    }
    if (i + 1 > text.size()) text.resize(i + 1);
    text[i] = '-';
    cut = i + 1;
    result = static_cast<int>(i);
  }
  text.resize(std::min(cut, text.size()));
  return result;
}

// ---- Drawing ----------------------------------------------------------------------

int DrawPaletteText(int x, int y, std::string_view text) {
  std::string t(text);
  const int result = FitLine(x, t, FontKind::Palette);
  const PaletteFont* f = CurrentPaletteFont();
  const TextTarget& target = g_text.Target;
  if (!f || !target.pixels) return result;
  const Bounds b = DrawBounds();
  for (size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<uint8_t>(t[i]);
    switch (target.bytesPerPixel) {
      case 1: PaletteGlyph<uint8_t>(*f, x, y, c, b); break;
      case 2: PaletteGlyph<uint16_t>(*f, x, y, c, b); break;
      case 4: PaletteGlyph<uint32_t>(*f, x, y, c, b); break;
      default: break;
    }
    if (i + 1 < t.size()) x += PalettePairAdvance(c, static_cast<uint8_t>(t[i + 1]));
  }
  return result;
}

int DrawPaletteTextCentred(int x, int y, std::string_view text) {
  return DrawPaletteText(x - PaletteTextWidth(text) / 2, y, text);
}

namespace {

template <typename Glyph>
int DrawSmoothWith(int x, int y, std::string_view text, Glyph glyph) {
  const SmoothFont* f = CurrentSmoothFont();
  if (text.empty() || !f) return 0;
  std::string t(text);
  const int result = FitLine(x, t, FontKind::Smooth);
  if (!g_text.Target.pixels) return result;
  const Bounds b = DrawBounds();
  for (size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<uint8_t>(t[i]);
    glyph(*f, x, y, c, b);
    if (i + 1 < t.size()) x += SmoothPairAdvance(c, static_cast<uint8_t>(t[i + 1]));
  }
  return result;
}

}  // namespace

int DrawSmoothText(int x, int y, std::string_view text) {
  switch (g_text.Target.bytesPerPixel) {
    case 4: return DrawSmoothWith(x, y, text, SmoothGlyph<Writer32>);
    case 2:
      return Is555() ? DrawSmoothWith(x, y, text, SmoothGlyph<Writer555>)
                     : DrawSmoothWith(x, y, text, SmoothGlyph<Writer565>);
    default: return DrawSmoothWith(x, y, text, [](const SmoothFont&, int, int, uint8_t, const Bounds&) {});
  }
}

int DrawSmoothMaskText(int x, int y, std::string_view text) {
  if (g_text.Target.bytesPerPixel != 1)  // coverage bytes only go into a byte target
    return DrawSmoothWith(x, y, text, [](const SmoothFont&, int, int, uint8_t, const Bounds&) {});
  return DrawSmoothWith(x, y, text, MaskGlyph);
}

void DrawPaletteTextOnSurface(platform::Surface& s, int x, int y, int font, std::string_view text, bool centred) {
  if (!s) return;
  const platform::SurfaceLock lock(s);
  SelectFont(font);
  SetTextTarget(lock.Pixels(), s.Width(), s.Height(), s.Pitch(), 2);
  g_text.ExtraSpacing = 1;
  g_text.KerningOn = true;
  if (centred)
    DrawPaletteTextCentred(x, y, text);
  else
    DrawPaletteText(x, y, text);
}

int DrawSmoothTextOnSurface(platform::Surface& s, int x, int y, int font, uint32_t mainColor, uint32_t shadowColor,
                            std::string_view text, int alignment) {
  if (!s) return 0;
  const platform::SurfaceLock lock(s);
  g_text.CurrentSmooth = font;
  SetTextTarget(lock.Pixels(), s.Width(), s.Height(), s.Pitch(), 2);
  g_text.SmoothColor = shadowColor;
  g_text.KerningOn = false;
  int x0 = x;
  if (alignment == kAlignCenter)
    x0 = x - SmoothTextWidth(text) / 2;
  else if (alignment == kAlignRight)
    x0 = x - SmoothTextWidth(text);
  x0 = std::max(x0, g_text.Clip.left);
  DrawSmoothText(x0 + 1, y + 1, text);
  g_text.SmoothColor = mainColor;
  return DrawSmoothText(x0, y, text);
}

void ResetText() {
  g_fonts = FontTables{};
  g_text = TextState{};
}

}  // namespace display
