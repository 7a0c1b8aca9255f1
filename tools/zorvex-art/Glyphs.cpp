// SPDX-License-Identifier: GPL-3.0-or-later
#include "Glyphs.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <stdexcept>
#include <string>

namespace art {

// Owns the FreeType library and face. The destructor frees the face before the library it came
// from, and skips either handle that was never opened.
struct Font::Face {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~Face() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

// face_ is built first, so if a later step throws, its destructor still frees whatever was opened.
// A width of 0 makes FreeType use the pixel height for both axes.
Font::Font(const std::string& path, int pixelHeight) : face_(std::make_unique<Face>()) {
  if (FT_Init_FreeType(&face_->lib) != 0) throw std::runtime_error("FreeType cannot start");
  if (FT_New_Face(face_->lib, path.c_str(), 0, &face_->face) != 0) throw std::runtime_error("cannot open font " + path);
  if (FT_Set_Pixel_Sizes(face_->face, 0, FT_UInt(pixelHeight)) != 0)
    throw std::runtime_error("font " + path + " has no size " + std::to_string(pixelHeight));
}

Font::~Font() = default;

namespace {

// Kerning between two glyph indices, in whole pixels.
int Kerning(FT_Face face, FT_UInt left, FT_UInt right) {
  // left == 0 means there is no previous glyph, as at the start of the text. FreeType gives
  // kerning in 26.6 fixed point, so >> 6 keeps whole pixels.
  if (!left || !FT_HAS_KERNING(face)) return 0;
  FT_Vector k;
  if (FT_Get_Kerning(face, left, right, FT_KERNING_DEFAULT, &k) != 0) return 0;
  return int(k.x >> 6);
}

// The code points of UTF-8 text; a byte that starts no valid sequence stands
// for itself, as plain ASCII and Latin-1 captions always did.
std::u32string CodePoints(const std::string& text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    // Lead bytes F0 to F7 expect three continuation bytes, E0 to EF two, and C2 to DF one. Any
    // other byte, including a stray continuation byte, is taken alone.
    const size_t extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
    bool valid = extra > 0;
    char32_t u = extra == 3 ? c & 0x07u : extra == 2 ? c & 0x0Fu : c & 0x1Fu;
    for (size_t k = 1; valid && k <= extra; ++k) {
      valid = i + k < text.size() && (byte(i + k) & 0xC0) == 0x80;
      if (valid) u = (u << 6) | (byte(i + k) & 0x3Fu);
    }
    // On a bad sequence only the lead byte is used up, kept as its own code point. For example,
    // byte E9 followed by 'x' gives U+00E9 and then 'x'.
    out += valid ? u : char32_t{c};
    i += valid ? extra + 1 : 1;
  }
  return out;
}

}  // namespace

int Font::TextWidth(const std::string& text, int tracking) const {
  FT_Face f = face_->face;
  int pen = 0;
  FT_UInt prev = 0;
  const std::u32string points = CodePoints(text);
  for (const char32_t ch : points) {
    const FT_UInt gi = FT_Get_Char_Index(f, ch);
    pen += Kerning(f, prev, gi);
    // A glyph that fails to load adds no advance, but it still takes part in kerning with its
    // neighbours.
    if (FT_Load_Glyph(f, gi, FT_LOAD_DEFAULT) == 0) pen += int(f->glyph->advance.x >> 6);
    prev = gi;
  }
  // Tracking is added once per gap between code points, so empty text measures 0. Three letters
  // with tracking 4 add 8.
  return pen + tracking * std::max(0, int(points.size()) - 1);
}

int Font::Ascent() const { return int(face_->face->size->metrics.ascender >> 6); }

int Font::CapHeight() const {
  FT_Face f = face_->face;
  // Cap height is the top bearing of 'H'; if that glyph cannot be loaded, the ascent is returned
  // instead.
  if (FT_Load_Char(f, 'H', FT_LOAD_DEFAULT) != 0) return Ascent();
  return int(f->glyph->metrics.horiBearingY >> 6);
}

void Font::Draw(Mask& m, const std::string& text, int x, int baseline, int tracking) const {
  FT_Face f = face_->face;
  int pen = x;
  FT_UInt prev = 0;
  for (const char32_t ch : CodePoints(text)) {
    const FT_UInt gi = FT_Get_Char_Index(f, ch);
    pen += Kerning(f, prev, gi);
    prev = gi;
    if (FT_Load_Glyph(f, gi, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = f->glyph;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned row = 0; row < bm.rows; ++row)
      for (unsigned col = 0; col < bm.width; ++col) {
        // Bitmap pixel (col, row) lands at the pen plus the glyph's left bearing, bitmap_top rows
        // above the baseline. Pixels outside m are dropped.
        const int tx = pen + g->bitmap_left + int(col), ty = baseline - g->bitmap_top + int(row);
        if (tx < 0 || ty < 0 || tx >= m.Width() || ty >= m.Height()) continue;
        const float a = bm.buffer[row * unsigned(bm.pitch) + col] / 255.f;
        m.Ref(tx, ty) = std::min(1.f, m.Ref(tx, ty) + a);
      }
    // The pen moves by the whole-pixel advance plus tracking. A glyph that fails to render skips
    // this, so the next glyph starts at the same pen.
    pen += int(g->advance.x >> 6) + tracking;
  }
}

}  // namespace art
