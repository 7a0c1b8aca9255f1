// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/LayerText.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "display/DirectText.h"
#include "layers/LayerScript.h"

namespace layers {
namespace {

// Align 0 (or any other value) is left.
constexpr int kAlignRight = 1, kAlignCenter = 2, kAlignJustify = 3;

// v / 2 rounded toward zero.
int Half(int v) { return v / 2; }

// Corner arithmetic wraps as 32-bit integers do, as in the blit and the effects.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// A position handed to the writer. One this far off draws nothing on any
// picture (no text of a script is that wide), and holding it there keeps
// the writer's own advances from overflowing.
constexpr int64_t kFarOff = int64_t{1} << 29;
int OnPage(int64_t v) { return static_cast<int>(std::clamp(v, -kFarOff, kFarOff)); }

bool IsSmooth(const TLayer& t) { return t.Font <= 0; }

// The text's width in the font in use.
int Width(const TLayer& t, std::string_view text) {
  return IsSmooth(t) ? display::SmoothTextWidth(text) : display::PaletteTextWidth(text);
}

int DrawIn(const TLayer& t, int64_t x, int64_t y, std::string_view text) {
  return IsSmooth(t) ? display::DrawSmoothText(OnPage(x), OnPage(y), text)
                     : display::DrawPaletteText(OnPage(x), OnPage(y), text);
}

// Makes the line's font current: a palette number (or above 100, a smooth
// one through the selection), or 0 and below the smooth font -Font as it is.
void UseFont(const TLayer& t) {
  if (IsSmooth(t))
    display::SetCurrentSmooth(Wrap(-int64_t{t.Font}));  // -2147483648 stays itself: no font
  else
    display::SelectFont(t.Font);
}

int Pair(const TLayer& t, char a, char b) {
  const auto ua = static_cast<uint8_t>(a), ub = static_cast<uint8_t>(b);
  return IsSmooth(t) ? display::SmoothPairAdvance(ua, ub) : display::PalettePairAdvance(ua, ub);
}

// JUSTIFY with a box: the blanks take the room left between X1 and X2, the
// first ones one pixel more when it does not divide evenly. Each word is
// drawn where it stands in the whole text, moved on by the blanks before it.
void DrawJustified(const TLayer& t) {
  const std::string& text = t.Text;
  const int blanks = static_cast<int>(std::count(text.begin(), text.end(), ' '));
  const int32_t room = Wrap(int64_t{t.X2} - t.X1 + 1 - Width(t, text));
  if (blanks == 0 || room <= 0) {
    DrawIn(t, t.X1, t.Y1, text);
    return;
  }
  const std::string_view all(text);
  int64_t x = t.X1, wordX = t.X1;
  int32_t seen = 0;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool blank = text[i] == ' ';
    if (blank && i > start) DrawIn(t, wordX, t.Y1, all.substr(start, i - start));
    if (i + 1 < text.size()) x += Pair(t, text[i], text[i + 1]);
    if (blank) {
      x += int64_t{room / blanks} + (seen < room % blanks ? 1 : 0);
      ++seen;
      start = i + 1;
      wordX = x;
    }
  }
  if (start < text.size()) DrawIn(t, wordX, t.Y1, all.substr(start));
}

// Layer sizes come from the text or the script's box: keep them drawable
// (an empty layer, as without a font, is drawable and blits nothing).
void CheckLayerSize(int w, int h) {
  if (w < 0 || h < 0 || w > display::kMaxPictureSide || h > display::kMaxPictureSide)
    throw ScriptError("text layer of " + std::to_string(w) + "x" + std::to_string(h));
}

}  // namespace

void CmdText(ScriptRun& run, const std::string& value) {
  run.layer.Text = value;
  std::replace(run.layer.Text.begin(), run.layer.Text.end(), '_', ' ');
}

void CmdFont(ScriptRun& run, const std::string& value) { run.layer.Font = ParseNumber(value); }

void CmdTextColor(ScriptRun& run, const std::string& value) {
  const std::string v = UpperAscii(value);
  TLayer& t = run.layer;
  const size_t first = v.find(',');
  if (first == std::string::npos) {
    t.TextColor1 = ParseColor(v);
    return;
  }
  t.TextColor1 = ParseColor(std::string_view(v).substr(0, first));
  const std::string_view rest = std::string_view(v).substr(first + 1);
  const size_t second = rest.find(',');
  t.TextColor2 = ParseColor(rest.substr(0, second));
  t.TextColor3 = ParseColor(second == std::string_view::npos ? rest : rest.substr(second + 1));
}

void CmdAlign(ScriptRun& run, const std::string& value) {
  const std::string word = UpperAscii(value);
  if (word == "CENTER") run.layer.Align = 2;
  if (word == "RIGHT") run.layer.Align = 1;
  if (word == "JUSTIFY") run.layer.Align = 3;
}

void CmdSpacing(ScriptRun& run, const std::string& value) { run.layer.Spacing = ParseNumber(value); }

void CmdKerning(ScriptRun& run) { run.layer.Kerning = true; }

void CmdDirect(ScriptRun& run) {
  TLayer& t = run.layer;
  display::SetKerning(t.Kerning);
  if (!t.Canvas || t.CanvasWidth <= 0 || t.CanvasHeight <= 0) return;  // nothing to draw on yet
  const display::ScopedClip clip(0, 0, 3000, 3000, 0);
  display::SetTextTarget(t.Canvas->Pixels(), t.CanvasWidth, t.CanvasHeight, t.CanvasWidth * 4, 4);
  display::SetExtraSpacing(static_cast<uint8_t>(t.Spacing));
  display::SetClipEdges(0, 0, t.CanvasWidth, t.CanvasHeight);
  UseFont(t);
  if (IsSmooth(t))
    display::SetSmoothColor(t.TextColor1);
  else
    display::SetPaletteColors({t.TextColor1, t.TextColor2, t.TextColor3});
  if (t.Align == kAlignJustify) {
    if (t.X2 != -1)
      DrawJustified(t);
    else
      DrawIn(t, t.X1, t.Y1, t.Text);
  } else {
    int32_t left = t.X1;
    if (t.Align == kAlignRight) left = Wrap(int64_t{t.X1} - Width(t, t.Text));
    if (t.Align == kAlignCenter) left = Wrap(int64_t{t.X1} - Half(Width(t, t.Text)));
    DrawIn(t, left, t.Y1, t.Text);
  }
}

void CmdPrint(ScriptRun& run) {
  TLayer& t = run.layer;
  display::SetKerning(t.Kerning);
  const bool smooth = IsSmooth(t);
  UseFont(t);
  display::SetExtraSpacing(static_cast<uint8_t>(t.Spacing));
  if (smooth) display::SetSmoothColor(0xFFFFFF);
  const int w = Width(t, t.Text);
  int layerW = 0, layerH = 0;
  if (t.X2 == -1 || t.Y2 == -1) {
    layerW = smooth ? w + 2 : w;
    layerH = smooth ? display::SmoothFontHeight() : display::PaletteFontHeight();
  } else {
    layerW = Wrap(int64_t{t.X2} - t.X1 + 1);
    layerH = Wrap(int64_t{t.Y2} - t.Y1 + 1);
  }
  CheckLayerSize(layerW, layerH);
  t.LayerWidth = layerW;
  t.LayerHeight = layerH;
  if (t.Align == kAlignCenter) t.X1 = Wrap(int64_t{t.X1} - Half(w));
  if (t.Align == kAlignRight) t.X1 = Wrap(int64_t{t.X1} - w);
  t.X2 = Wrap(int64_t{t.X1} + layerW - 1);
  t.Y2 = Wrap(int64_t{t.Y1} + layerH - 1);
  t.SX1 = 0, t.SY1 = 0, t.SX2 = Wrap(int64_t{t.X2} - t.X1), t.SY2 = Wrap(int64_t{t.Y2} - t.Y1);
  int offset = 0;
  if (t.Align == kAlignCenter) offset = Half(t.SX2 - w);
  if (t.Align == kAlignRight) offset = t.SX2 - w;

  display::ReleaseWorkingBitmap(t.SourceLayer);
  t.SourceLayer = std::make_unique<WorkingBitmap>(layerW, layerH);
  if (!smooth) {
    // An empty layer has no pixels at all to clear.
    if (t.SourceLayer->Pixels() != nullptr)
      std::memset(t.SourceLayer->Pixels(), 0, static_cast<size_t>(layerW) * layerH * 4);
    t.Transparency = kTranspBlack;
    t.Placement = kClip;
    const display::ScopedClip clip(0, 0, 3000, 3000, 0);
    display::SetTextTarget(t.SourceLayer->Pixels(), layerW, layerH, layerW * 4, 4);
    display::SetPaletteColors({t.TextColor1, t.TextColor2, t.TextColor3});
    display::SetClipEdges(0, 0, t.SX2, t.SY2);
    display::DrawPaletteText(offset, 0, t.Text);
    return;
  }
  t.Transparency = kTranspAlpha;
  AlphaMaskImage& mask = EnsureAlphaMask(t);
  const int x1 = std::max(t.X1, 0), x2 = std::min(t.X2, mask.Width() - 1);
  for (int y = std::max(t.Y1, 0); y <= std::min(t.Y2, mask.Height() - 1) && x1 <= x2; ++y)
    std::memset(mask.Row(y) + x1, 0, static_cast<size_t>(x2 - x1 + 1));
  const display::ScopedClip clip(0, 0, 3000, 3000, 0);
  display::SetTextTarget(mask.Row(0), mask.Width(), mask.Height(), mask.Width(), 1);
  display::SetClipEdges(0, 0, t.CanvasWidth, t.CanvasHeight);
  display::DrawSmoothMaskText(OnPage(int64_t{t.X1} + offset), OnPage(t.Y1), t.Text);
}

}  // namespace layers
