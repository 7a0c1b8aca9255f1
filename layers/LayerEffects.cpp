// SPDX-License-Identifier: GPL-3.0-or-later
#include "layers/LayerEffects.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "core/Ulog.h"
#include "display/filters.h"
#include "layers/LayerRun.h"
#include "layers/LayerScript.h"

namespace layers {
namespace {

using display::FilterRect;

// Corner arithmetic wraps as 32-bit integers do, as in the blit.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Every item of a comma list as a number; an empty list or item fails the line.
std::vector<int32_t> Numbers(const std::string& value) {
  std::vector<int32_t> out;
  for (std::string_view item : SplitCommas(value)) out.push_back(ParseNumber(item));
  return out;
}

// The bitmap's pixels viewed as bytes with rows back to back, so the stride is width * 4; a
// 100-pixel-wide bitmap gives 400 bytes per row.
display::Image32 View(WorkingBitmap& b) {
  return {reinterpret_cast<uint8_t*>(b.Pixels()), b.Width(), b.Height(), static_cast<ptrdiff_t>(b.Width()) * 4};
}
// Mask rows are contiguous in the mask's byte vector (Row(y) is y * width on from the start), so
// Row(0) with a stride of the width covers the whole mask.
display::Image8 View(AlphaMaskImage& m) { return {m.Row(0), m.Width(), m.Height(), m.Width()}; }

// Pixels of the image inside r: the work of one pass.
template <class Image>
int64_t PassWork(const Image& image, FilterRect r) {
  // The rectangle cut to the image; an image of 100 x 50 and r = {-10, 40, 20, 60} gives w = 20 -
  // 0 + 1 = 21 and h = 49 - 40 + 1 = 10, so 210 pixels; an empty or inverted cut gives 0.
  const int64_t w = std::min(r.x2, image.width - 1) - std::max(r.x1, 0) + 1;
  const int64_t h = std::min(r.y2, image.height - 1) - std::max(r.y1, 0) + 1;
  return w > 0 && h > 0 ? w * h : 0;
}

// The blur passes of the line's parameters: kind 1 or 2 runs Params[6]
// passes (at most kMaxBlurPasses, each announced to beforePass even when the
// kind runs no kernel), kind 3 the two box blurs once. Each is charged
// before it runs.
template <class Image, class BeforePass>
void BlurPasses(const TLayer& t, Image image, FilterRect r, BeforePass beforePass) {
  // The 32-bit and 8-bit images have their own cost per pixel, chosen at compile time.
  constexpr bool kWide = std::is_same_v<Image, display::Image32>;
  const int32_t kind = t.Params[7];
  // Any kind below 3, including 0 from EMBOSS with LIGHT and the unset value, enters the loop when
  // Params[6] > 0; only kinds 1 and 2 charge and filter, so with other kinds the loop only calls
  // beforePass and RUNBLUR=L still logs.
  if (kind < 3 && t.Params[6] > 0) {
    // A count of 1000 runs as 255 passes.
    const int32_t passes = std::min(t.Params[6], kMaxBlurPasses);
    for (int32_t n = 0; n < passes; ++n) {
      // Charging before the kernel means a budget failure throws before the pass changes any
      // pixel.
      if (kind == 1 || kind == 2) ChargeScriptWork(PassWork(image, r) * (kWide ? kWorkSoftPass32 : kWorkSoftPass8));
      beforePass();
      if (kind == 1) display::SoftBlur(image, r);
      if (kind == 2) display::NeighbourAverage(image, r);
    }
  }
  // One horizontal box blur of radius Params[5] and one vertical of radius Params[6], charged once
  // whatever the radii.
  if (kind == 3) {
    ChargeScriptWork(PassWork(image, r) * (kWide ? kWorkBoxPass32 : kWorkBoxPass8));
    display::BoxBlurH(image, r, t.Params[5]);
    display::BoxBlurV(image, r, t.Params[6]);
  }
}
template <class Image>
void BlurPasses(const TLayer& t, Image image, FilterRect r) {
  // Callers with nothing to do between passes.
  BlurPasses(t, image, r, [] {});
}

// Channel c moved towards the colour's channel by opacity / 255, fourth byte kept.
uint32_t Tint(uint32_t pixel, uint32_t colour, int opacity) {
  // The fourth byte passes through untouched.
  uint32_t out = pixel & 0xFF000000u;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int c = static_cast<int>((pixel >> shift) & 0xFF), to = static_cast<int>((colour >> shift) & 0xFF);
    // With c = 200, colour channel 0 and opacity 128: 200 + (-200 * 128 / 255) = 200 - 100 = 100
    // (the division truncates towards zero); opacity 255 gives the colour's channel exactly and 0
    // keeps c.
    out |= static_cast<uint32_t>(c + (to - c) * opacity / 255) << shift;
  }
  return out;
}

// Lays colour onto the canvas through a w x h grid of opacities placed with
// its top-left corner at (x0, y0); the part outside the canvas is cut off.
template <class Opacity>
void LayColour(WorkingBitmap& canvas, int64_t x0, int64_t y0, int w, int h, uint32_t colour, Opacity opacity) {
  // Grid columns that land on the canvas: x0 = -3, w = 10 on a canvas 5 wide gives i0 = 3, i1 =
  // min(10, 8) = 8, so columns 3..7 cover canvas x 0..4; a grid wholly outside gives i1 <= i0 and
  // no work.
  const int64_t i0 = std::max<int64_t>(0, -x0), i1 = std::min<int64_t>(w, canvas.Width() - x0);
  const int64_t j0 = std::max<int64_t>(0, -y0), j1 = std::min<int64_t>(h, canvas.Height() - y0);
  for (int64_t j = j0; j < j1; ++j) {
    uint32_t* row = canvas.Row(static_cast<int>(y0 + j));
    for (int64_t i = i0; i < i1; ++i) {
      const int v = opacity(static_cast<int>(i), static_cast<int>(j));
      // Opacities of 0 or below are skipped, which keeps OUTERGLOW's negative differences inside
      // the shape from touching the canvas.
      if (v > 0) row[x0 + i] = Tint(row[x0 + i], colour, v);
    }
  }
}

// The colour effects: each replaces every pixel of its target.
template <class Recolour>
void Recolor(ScriptRun& run, Recolour recolour) {
  TLayer& t = run.layer;
  // Blitted is a per-line field, so only a BLT earlier on the same line switches the target to the
  // canvas.
  WorkingBitmap* target = t.Blitted ? t.Canvas.get() : t.SourceLayer.get();
  if (!target) return;
  uint32_t* p = target->Pixels();
  const size_t n = static_cast<size_t>(target->Width()) * target->Height();
  for (size_t i = 0; i < n; ++i) {
    // Only the low three bytes are read; Pack builds the result with a zero fourth byte.
    const uint32_t r = (p[i] >> 16) & 0xFF, g = (p[i] >> 8) & 0xFF, b = p[i] & 0xFF;
    p[i] = recolour(r, g, b);
  }
}

uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

void BlurLayer(TLayer& t) {
  if (!t.SourceLayer) return;
  WorkingBitmap& layer = *t.SourceLayer;
  // A right or bottom edge of -1 means the layer's last column or row, written back into TLayer so
  // the logged text and later commands on the line see it.
  if (t.SX2 == -1) t.SX2 = layer.Width() - 1;
  if (t.SY2 == -1) t.SY2 = layer.Height() - 1;
  // Corners are put in order, so SX1 = 30, SX2 = 10 blurs columns 10..30.
  const FilterRect r{std::min(t.SX1, t.SX2), std::min(t.SY1, t.SY2), std::max(t.SX1, t.SX2), std::max(t.SY1, t.SY2)};
  const std::string line = std::to_string(t.SX2) + "-" + std::to_string(t.SY2) + " ";
  BlurPasses(t, View(layer), r, [&] { core::WriteLog(line); });
}

void BlurCanvas(TLayer& t) {
  if (!t.Canvas) return;
  // The canvas edge comes from CanvasWidth and CanvasHeight, not from the bitmap.
  if (t.X2 == -1) t.X2 = t.CanvasWidth - 1;
  if (t.Y2 == -1) t.Y2 = t.CanvasHeight - 1;
  BlurPasses(t, View(*t.Canvas), {t.X1, t.Y1, t.X2, t.Y2});
}

void BlurMask(TLayer& t) {
  if (!t.Canvas) return;
  // The default mask rectangle is layer-sized from X1; X1 = 10 with LayerWidth = 50 gives X2 = 59.
  if (t.X2 == -1) t.X2 = Wrap(int64_t{t.X1} + t.LayerWidth - 1);
  if (t.Y2 == -1) t.Y2 = Wrap(int64_t{t.Y1} + t.LayerHeight - 1);
  BlurPasses(t, View(EnsureAlphaMask(t)), {t.X1, t.Y1, t.X2, t.Y2});
}

}  // namespace

void CmdBlurSoft(ScriptRun& run, const std::string& value) {
  run.layer.Params[7] = 1;
  run.layer.Params[6] = ParseNumber(value);
}

void CmdBlurAverage(ScriptRun& run, const std::string& value) {
  run.layer.Params[7] = 2;
  run.layer.Params[6] = ParseNumber(value);
}

void CmdBlurDraft(ScriptRun& run, const std::string& value) {
  const std::vector<int32_t> n = Numbers(value);
  auto& p = run.layer.Params;
  p[7] = 3;
  p[5] = n[0];
  // BLUR(DRAFT)=5 blurs 5 across and 5 down.
  p[6] = n.size() > 1 ? n[1] : n[0];
}

// GLOW leaves Params[7] alone, so a blur kind set earlier on the line still applies to SHADOW.
void CmdGlow(ScriptRun& run, const std::string& value) {
  const std::vector<int32_t> n = Numbers(value);
  auto& p = run.layer.Params;
  p[5] = n[0];
  p[6] = n.size() > 1 ? n[1] : 0;
}

// EMBOSS=3 gives both offsets 3, radius 1 and kind 1; EMBOSS=2,4,6,DRAFT gives offsets 2 and 4,
// radius 6 and kind 2; a fourth item other than DRAFT or LIGHT keeps kind 1.
void CmdEmboss(ScriptRun& run, const std::string& value) {
  const std::vector<std::string_view> items = SplitCommas(value);
  auto& p = run.layer.Params;
  p[7] = 1;
  p[6] = 1;
  p[0] = p[1] = ParseNumber(items[0]);
  if (items.size() > 1) p[1] = ParseNumber(items[1]);
  if (items.size() > 2) p[6] = ParseNumber(items[2]);
  if (items.size() > 3) {
    const std::string kind = UpperAscii(items[3]);
    if (kind == "DRAFT") p[7] = 2;
    if (kind == "LIGHT") p[7] = 0;
  }
}

// These share Params[0] and Params[1] with EMBOSS's light offsets; the later command on the line
// wins.
void CmdShadowX(ScriptRun& run, const std::string& value) { run.layer.Params[0] = ParseNumber(value); }
void CmdShadowY(ScriptRun& run, const std::string& value) { run.layer.Params[1] = ParseNumber(value); }

void CmdRunBlur(ScriptRun& run, const std::string& value) {
  const std::string letters = UpperAscii(value);
  const auto has = [&](char c) { return letters.find(c) != std::string::npos; };
  // The order is always layer, canvas, mask, whatever the letters' order; repeated letters run
  // once and other letters are ignored.
  if (has('L')) BlurLayer(run.layer);
  if (has('B')) BlurCanvas(run.layer);
  if (has('A')) BlurMask(run.layer);
}

void CmdRunEmboss(ScriptRun& run, const std::string& value) {
  const std::vector<int32_t> n = Numbers(value);
  TLayer& t = run.layer;
  t.Params[2] = n[0];
  t.Params[3] = n.size() > 1 ? n[1] : n[0];
  const int32_t m = t.Params[6];
  // Radius 3 gives margin 4: X1 is raised to 4, and on a canvas 100 wide an X2 with X2 + 4 >= 100
  // becomes 100 - 3 - 2 = 95.
  const int32_t margin = Wrap(int64_t{m} + 1);
  if (t.X1 < margin) t.X1 = margin;
  if (t.Y1 < margin) t.Y1 = margin;
  if (Wrap(int64_t{t.X2} + margin) >= t.CanvasWidth) t.X2 = Wrap(int64_t{t.CanvasWidth} - m - 2);
  if (Wrap(int64_t{t.Y2} + margin) >= t.CanvasHeight) t.Y2 = Wrap(int64_t{t.CanvasHeight} - m - 2);
  const int32_t kind = t.Params[7];
  // Without EMBOSS on the line the kind is unset and the run keeps the kind of the previous
  // RUNEMBOSS.
  if (kind >= 0 && kind <= 2) run.EmbossKind = kind;
  // The rectangle is still adjusted when there is no canvas.
  if (!t.Canvas) return;
  AlphaMaskImage& mask = EnsureAlphaMask(t);
  display::Relief relief;
  relief.blurKind = run.EmbossKind;
  // Only the low 8 bits survive; a radius of 300 becomes 44.
  relief.radius = static_cast<uint8_t>(t.Params[6]);
  relief.dx = static_cast<uint8_t>(t.Params[0]);
  relief.dy = static_cast<uint8_t>(t.Params[1]);
  relief.inner = static_cast<int8_t>(t.Params[2]);
  relief.outer = static_cast<int8_t>(t.Params[3]);
  // The relief blurs a byte buffer around the rectangle (cut to the canvas):
  // radius passes, or one box blur.
  const int64_t w = Wrap(int64_t{t.X2} - t.X1 + 1), h = Wrap(int64_t{t.Y2} - t.Y1 + 1);
  const int64_t cutW = std::min<int64_t>(t.X1 + w, t.CanvasWidth) - std::max(t.X1, 0);
  const int64_t cutH = std::min<int64_t>(t.Y1 + h, t.CanvasHeight) - std::max(t.Y1, 0);
  // An empty rectangle or one wholly off the canvas is not charged.
  if (w > 0 && h > 0 && cutW > 0 && cutH > 0) {
    const int64_t margin = 2 * (int64_t{relief.radius} + 1);
    const int64_t perPixel = relief.blurKind == 2 ? kWorkBoxPass8 : int64_t{relief.radius} * kWorkSoftPass8;
    // Radius 3, offsets 2 and 2 and a cut rectangle of 50 x 40 give (50 + 8 + 4) * (40 + 8 + 4) =
    // 3224 pixels, times 3 soft passes each.
    ChargeScriptWork((cutW + margin + 2 * relief.dx) * (cutH + margin + 2 * relief.dy) * perPixel);
  }
  const display::MaskView maskView{mask.Row(0), mask.Width(), mask.Height(), mask.Width(), 1};
  display::ReliefShade(View(*t.Canvas), maskView, t.X1, t.Y1, Wrap(int64_t{t.X2} - t.X1 + 1),
                       Wrap(int64_t{t.Y2} - t.Y1 + 1), relief);
}

void CmdShadow(ScriptRun& run, const std::string& value) {
  const uint32_t colour = ParseColor(value);
  TLayer& t = run.layer;
  const int w = t.LayerWidth, h = t.LayerHeight;
  // With no canvas or a layer size of 0 nothing happens.
  if (!t.Canvas || w <= 0 || h <= 0) return;
  std::vector<uint8_t> shadow(static_cast<size_t>(w) * h, 0);
  const display::Image8 view{shadow.data(), w, h, w};
  display::CopyByteRect(View(EnsureAlphaMask(t)), t.X1, t.Y1, view, 0, 0, w, h);
  // Blurred with whatever blur command stands on the line; without one the mask copy is laid
  // unblurred.
  BlurPasses(t, view, {0, 0, w - 1, h - 1});
  LayColour(*t.Canvas, Wrap(int64_t{t.X1} + t.Params[0]), Wrap(int64_t{t.Y1} + t.Params[1]), w, h, colour,
            [&](int i, int j) { return shadow[static_cast<size_t>(j) * w + i]; });
}

void CmdOuterGlow(ScriptRun& run, const std::string& value) {
  const uint32_t colour = ParseColor(value);
  TLayer& t = run.layer;
  if (!t.Canvas) return;
  AlphaMaskImage& mask = EnsureAlphaMask(t);
  const int x1 = std::max(t.X1, 0), y1 = std::max(t.Y1, 0);
  const int x2 = std::min(t.X2, mask.Width() - 1), y2 = std::min(t.Y2, mask.Height() - 1);
  // While X2 or Y2 is still -1 the cut rectangle is empty and nothing is drawn.
  if (x1 > x2 || y1 > y2) return;
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  std::vector<uint8_t> glow(static_cast<size_t>(w) * h);
  const display::Image8 view{glow.data(), w, h, w};
  display::CopyByteRect(View(mask), x1, y1, view, 0, 0, w, h);
  display::MaxFilter(view, {0, 0, w - 1, h - 1}, t.Params[5], t.Params[5]);
  // An unset or negative pass count runs none.
  const int32_t passes = std::clamp(t.Params[6], 0, kMaxBlurPasses);
  for (int32_t n = 0; n < passes; ++n) {
    ChargeScriptWork(int64_t{w} * h * kWorkSoftPass8);
    display::NeighbourAverage(view, {0, 0, w - 1, h - 1});
  }
  LayColour(*t.Canvas, x1, y1, w, h, colour,
            [&](int i, int j) { return glow[static_cast<size_t>(j) * w + i] - mask.Row(y1 + j)[x1 + i]; });
}

void CmdGrayscale(ScriptRun& run) {
  Recolor(run, [](uint32_t r, uint32_t g, uint32_t b) {
    // The weights add up to 16, so the shift gives a weighted mean: white stays 255.
    const uint32_t v = (8 * g + 5 * r + 3 * b) >> 4;
    return Pack(v, v, v);
  });
}

void CmdDuotone1(ScriptRun& run) {
  Recolor(run, [](uint32_t r, uint32_t g, uint32_t b) {
    // White becomes 167, 198, 222; every channel stays below 256, so Pack needs no masking.
    return Pack((7 * g + 11 * r + 3 * b) >> 5, ((13 * g + 5 * r + 3 * b) >> 5) + 31,
                ((6 * g + 4 * r + 10 * b) >> 5) + 63);
  });
}

void CmdDuotone2(ScriptRun& run) {
  Recolor(run, [](uint32_t r, uint32_t g, uint32_t b) {
    return Pack((7 * g + 15 * r + 2 * b) >> 5, ((18 * g + 4 * r + 2 * b) >> 5) + 31,
                ((7 * g + 3 * r + 14 * b) >> 5) + 63);
  });
}

void CmdShiftColors(ScriptRun& run) {
  // Each channel becomes the mean of two: pure red (255, 0, 0) becomes (0, 127, 127).
  Recolor(run, [](uint32_t r, uint32_t g, uint32_t b) { return Pack((b + g) >> 1, (g + r) >> 1, (r + b) >> 1); });
}

}  // namespace layers
