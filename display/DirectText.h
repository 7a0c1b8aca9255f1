// SPDX-License-Identifier: GPL-3.0-or-later
// DirectText: the bitmap fonts. Every text on screen is drawn here, straight
// into the locked pixels of a surface or into a plain pixel buffer.
//
// Two kinds of font:
//  - palette fonts (up to 10, numbered 1..10 in load order): 2 bits a pixel,
//    values 1..3 drawn in PaletteColors[0..2], 0 transparent;
//  - smooth fonts (up to 20, numbered 1..20, selected as 101..120): 4 bits of
//    coverage a pixel, SmoothColor (0x00RRGGBB, no gamma) blended over what
//    is there.
// Glyphs are indexed by the single-byte code of the text as given: the
// game's palette fonts hold the DOS Cyrillic order (input fields convert their
// code page 1251 text), its smooth fonts the code page 1251 order.
//
// All state is global and shared by every caller (one thread): the text
// target, the clip rectangle with its line-break mode, a 32-entry clip stack,
// the colours, ExtraSpacing and KerningOn. A caller that needs another clip
// pushes it and pops it afterwards.
//
// Usage, low level (the layer scripts):
//   SetTextTarget(pixels, w, h, pitch, 4);        // narrows the clip to w x h
//   SelectFont(1);  SetPaletteColors({a, b, c});
//   DrawPaletteText(x, y, "Play");
// Usage, surface level (the screens):
//   DrawSmoothTextOnSurface(surface, 780, 40, 2, 0xFFE080, 0xFF0000, "Scores:", kAlignRight);
//
// Line fitting: every draw first fits the text between x and the clip's right
// edge: mode 0 keeps the crossing glyph (the writer clips it), mode 1 ends the
// text at the last non-blank before it, mode 2 breaks at blanks and after
// ! + , - . = and hyphenates a word without a break in its last 8 characters.
//
// Clipping: glyphs are cut by the clip rectangle horizontally (palette) or
// on all sides (smooth); whatever the clip says, nothing is ever written
// outside the text target, and palette rows outside the target are left out.
//
// Limits for hostile font files (nothing is ever read outside a file):
//  - palette: refused unless the file holds the 240-byte header and all
//    224 x bytes-per-glyph bytes of glyphs, with bytes per glyph 1..255,
//    cell width at most 16 and every glyph's rows inside its own bytes;
//    codes 0..31 have no glyph and advance 0.
//  - smooth: refused below 480 bytes or above kMaxSmoothFontBytes; a glyph
//    whose drawn bytes would lie past the end of the file is not drawn (its
//    advance still counts) and reads as empty for kerning.
//
// Kerning's cost: a pair is worked out once per loaded font and kept (a
// 256 x 256 byte table, a row made when its first character is first
// kerned); a smooth pair reads each glyph's ink edges, worked out once per
// glyph (two 64-bit masks a row: at most 1 MB per font of 255 rows), so a
// text's kerning costs about one pass over the glyph rows per new pair.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Surface.h"

namespace display {

inline constexpr int kMaxPaletteFonts = 10;
inline constexpr int kMaxSmoothFonts = 20;
inline constexpr int kSmoothFontBase = 100;  // smooth font n is selected as 100 + n
inline constexpr int kClipStackSize = 32;
inline constexpr int kPaletteHeaderBytes = 240;
inline constexpr int kPaletteMaxCell = 16;
inline constexpr int kSmoothGlyphStart = 480;
inline constexpr size_t kMaxSmoothFontBytes = size_t{16} << 20;

// Left and top inclusive, right and bottom exclusive; Mode is the line-break mode 0, 1 or 2.
struct ClipRect {
  int left = 0, top = 0, right = 800, bottom = 600;
  int mode = 0;
  bool operator==(const ClipRect&) const = default;
};

// Where text goes: the first pixel of a buffer and its shape.
struct TextTarget {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  int pitch = 0;          // bytes from one row to the next
  int bytesPerPixel = 4;  // 1, 2 or 4
};

// Which metrics a fit uses.
enum class FontKind { Palette, Smooth };

// Alignments of DrawSmoothTextOnSurface.
inline constexpr int kAlignLeft = 1, kAlignCenter = 2, kAlignRight = 3;

// The text state every caller shares; callers read it through Text() and
// change it through the setters below, so every write is one the display knows.
struct TextState {
  TextTarget Target;
  ClipRect Clip;
  std::array<ClipRect, kClipStackSize> ClipStack{};
  int ClipDepth = 0;
  std::array<uint32_t, 3> PaletteColors{};  // pixels in the target's width, for glyph values 1..3
  uint32_t SmoothColor = 0;                 // 0x00RRGGBB
  uint8_t ExtraSpacing = 1;
  bool KerningOn = false;
  int CurrentPalette = 0;  // 0 = none
  int CurrentSmooth = 0;   // 1..20; 0 = none; other values draw nothing
};

[[nodiscard]] const TextState& Text();

// ---- Style ------------------------------------------------------------------

void SetKerning(bool on);
// Pixels for glyph values 1..3 (index 0..2), in the target's width.
void SetPaletteColors(const std::array<uint32_t, 3>& pixels);
void SetPaletteColor(int index, uint32_t pixel);
void SetSmoothColor(uint32_t rgb);
// The smooth font by its table index as given: 1..20 draws, any other value
// (the scripts may ask for one) draws nothing. SelectFont is the checked way.
void SetCurrentSmooth(int index);
// Moves the clip's edges, keeping its line-break mode and the clip stack.
void SetClipEdges(int left, int top, int right, int bottom);

// The style (colours, spacing, kerning, current fonts) for one drawing; the
// previous style is put back at the end. Target and clip have their own scopes.
class ScopedTextStyle {
 public:
  ScopedTextStyle();
  ~ScopedTextStyle();
  ScopedTextStyle(const ScopedTextStyle&) = delete;
  ScopedTextStyle& operator=(const ScopedTextStyle&) = delete;

 private:
  std::array<uint32_t, 3> paletteColors_;
  uint32_t smoothColor_;
  uint8_t extraSpacing_;
  bool kerningOn_;
  int currentPalette_;
  int currentSmooth_;
};

// ---- Fonts ------------------------------------------------------------------

// The game's font files: palette fonts 1..4 as start-up loads them, smooth
// fonts 101..103 as the loading screen registers them.
inline constexpr std::array<const char*, 4> kPaletteFontFiles = {"Fonts\\font16.fnt", "Fonts\\font20.fnt",
                                                                 "Fonts\\font12.fnt", "Fonts\\font14.fnt"};
inline constexpr std::array<const char*, 3> kSmoothFontFiles = {"fonts\\rfont2.fnt", "fonts\\rfont3.fnt",
                                                                "fonts\\rfont4.fnt"};

// Loads a palette font file ("Fonts\font16.fnt"); it becomes current. A file
// that cannot be read or is refused, or an eleventh font, is ignored: false.
bool LoadPaletteFont(std::string_view gamePath);
// The same from bytes already in memory (tools and tests).
bool LoadPaletteFontData(std::span<const uint8_t> file);
// Registers a smooth font's whole file; it becomes current. Returns 101.. or
// 0 when the table is full or the data is refused.
int RegisterSmoothFont(std::vector<uint8_t> file);
// Reads a smooth font file whole and registers it; 0 when it cannot be read.
int LoadSmoothFont(std::string_view gamePath);

[[nodiscard]] int PaletteFontCount();
[[nodiscard]] int SmoothFontCount();

// Above 100: smooth font number - 100 if registered; else 1..palette count
// selects that palette font; anything else changes nothing.
void SelectFont(int number);
// The height byte of the current palette or smooth font (0 when none).
[[nodiscard]] int PaletteFontHeight();
[[nodiscard]] int SmoothFontHeight();

// Recognising font files by their content (tools): whether the bytes would be accepted.
[[nodiscard]] bool LooksLikePaletteFont(std::span<const uint8_t> file);
[[nodiscard]] bool LooksLikeSmoothFont(std::span<const uint8_t> file);

// ---- Target and clip --------------------------------------------------------

// Sets the target and narrows the clip to it (kept until a pop restores an older clip).
void SetTextTarget(void* firstPixel, int width, int height, int pitch, int bytesPerPixel);
// Saves the clip at the current depth and sets a new one; at depth 31 the
// push overwrites entry 31 and the depth stays.
void PushClip(int left, int top, int right, int bottom, int mode);
// Restores the clip saved one level down; nothing at depth 0.
void PopClip();
// PushClip for a scope, PopClip at its end, by whatever way it ends.
class ScopedClip {
 public:
  ScopedClip(int left, int top, int right, int bottom, int mode) { PushClip(left, top, right, bottom, mode); }
  ~ScopedClip() { PopClip(); }
  ScopedClip(const ScopedClip&) = delete;
  ScopedClip& operator=(const ScopedClip&) = delete;
};

void SetExtraSpacing(uint8_t spacing);

// ---- Metrics ----------------------------------------------------------------

// The letter class kerning applies to: Latin, the Cyrillic of code page 1251, ( ) / ? @ [ ] { }.
[[nodiscard]] bool IsKerningLetter(uint8_t c);
// Advance of c1 when c2 follows, with ExtraSpacing and (if on) kerning.
[[nodiscard]] int PalettePairAdvance(uint8_t c1, uint8_t c2);
[[nodiscard]] int SmoothPairAdvance(uint8_t c1, uint8_t c2);
// Text widths: palette text 1 wider than its advances (empty: 1); smooth empty: 0.
[[nodiscard]] int PaletteTextWidth(std::string_view text);
[[nodiscard]] int SmoothTextWidth(std::string_view text);

// Fits text starting at x against the clip's right edge in its line-break
// mode; cuts text in place and returns the number of characters taken.
int FitLine(int x, std::string& text, FontKind kind);

// ---- Drawing ----------------------------------------------------------------

// Draws with the current palette font at (x, y) (top of the glyphs); returns the fit result.
int DrawPaletteText(int x, int y, std::string_view text);
// The same with x moved left by half the palette text width.
int DrawPaletteTextCentred(int x, int y, std::string_view text);
// Draws with the current smooth font; 0 when there is no valid smooth font or
// the text is empty; a 1-byte target gets nothing (the fit result is returned).
int DrawSmoothText(int x, int y, std::string_view text);
// Writes coverage x 16 (0..240) as bytes into a 1-byte target, transparent pixels included.
int DrawSmoothMaskText(int x, int y, std::string_view text);

// Surface level: locks s, selects palette font `font`, ExtraSpacing 1,
// kerning on, draws (centred on x or from x) with the caller's PaletteColors.
void DrawPaletteTextOnSurface(platform::Surface& s, int x, int y, int font, std::string_view text, bool centred);
// Surface level: smooth font `font` (1..20), shadow at (+1, +1) then the main
// colour; alignment kAlignLeft / kAlignCenter / kAlignRight on x. Kerning off.
int DrawSmoothTextOnSurface(platform::Surface& s, int x, int y, int font, uint32_t mainColor, uint32_t shadowColor,
                            std::string_view text, int alignment);

// Back to the start state: no fonts, default state.
void ResetText();

}  // namespace display
