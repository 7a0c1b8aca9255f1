// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "ScreenParts.h"
#include "Shapes.h"
#include "Theme.h"
#include "Tiles.h"
#include "Translate.h"

namespace art {

namespace {

// Passed to every Bevel call in this file; PaintFrame passes the same values literally.
constexpr Vec kLight{1.f, 1.2f};  // light from the top left

}  // namespace

// Adds the region origin to each local pixel, so a shape written in screen coordinates becomes an
// r.w x r.h field; callers paint it back with offset (r.x, r.y).
Field FieldIn(Region r, const Sdf& sdf) {
  return Field(r.w, r.h, [&](Vec p) { return sdf({p.x + float(r.x), p.y + float(r.y)}); });
}

namespace {

// Negates the distance, swapping the shape's inside and outside.
Sdf Complement(Sdf s) {
  return [s = std::move(s)](Vec p) { return -s(p); };
}

// Lit and shaded halves of a bevel, added to the picture.
void ApplyBevel(Image& img, const Mask& bevel, float light, float shade, int ox, int oy) {
  // Two copies of one signed field: the positive part becomes warm light, and the negative part
  // (after the sign flip) becomes shade.
  Mask lit = bevel, dark = bevel;
  dark.Scale(-1.f);
  lit.Clamp01();
  dark.Clamp01();
  img.AddLight(lit, {255, 236, 190}, light, ox, oy);
  img.Darken(dark, shade, ox, oy);
}

// Brushed brass over a region: a warm vertical gradient with fine streaks.
Image BrassTexture(Region r) {
  // max(1, ...) avoids dividing by zero for one-row regions.
  Image img(r.w, r.h);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) {
      const float t = float(y) / float(std::max(1, r.h - 1));
      Rgb c = Mix(Shade(kBrass, 0.25f), Shade(kBrass, -0.25f), t);
      // Scaling y by 8 squeezes the noise vertically, so its features run as thin horizontal
      // streaks. Screen coordinates keep the streaks continuous across separate regions.
      const float streak = ValueNoise(float(r.x + x), float(r.y + y) * 8.f, 6.f, 5u) * 10.f;
      c = {c.r + streak, c.g + streak * 0.8f, c.b + streak * 0.5f};
      img.Ref(x, y) = c;
    }
  return img;
}

}  // namespace

// Order matters: the texture goes in through the final coverage, then the outer bevel (trimmed to
// that coverage), then the hole's own bevel on top.
void PaintBrass(Image& img, Region r, const Sdf& outer, const Sdf* hole, float bevel) {
  const Field fo = FieldIn(r, outer);
  Mask cover = fo.Fill();
  if (hole) cover.Multiply(FieldIn(r, Complement(*hole)).Fill());
  img.PaintImage(cover, BrassTexture(r), 1.f, r.x, r.y);
  Mask edge = fo.Bevel(bevel, kLight);
  edge.Multiply(cover);
  ApplyBevel(img, edge, 0.5f, 0.5f, r.x, r.y);
  if (hole) {
    const Field fh = FieldIn(r, Complement(*hole));
    Mask inner = fh.Bevel(bevel, kLight);
    inner.Multiply(cover);
    ApplyBevel(img, inner, 0.4f, 0.5f, r.x, r.y);
  }
}

// A soft shadow of a shape, offset down-right.
void DropShadow(Image& img, Region r, const Sdf& shape, int dx, int dy, int blur, float strength) {
  // The shift happens inside the region, so a shadow pushed past the region's edge is lost;
  // callers leave a margin.
  Mask m = FieldIn(r, shape).Fill(1.f).Shifted(dx, dy);
  Blur(m, blur);
  img.Darken(m, strength, r.x, r.y);
}

// A recessed panel: a fill, an inner shadow and a thin brass rim.
void PaintRecess(Image& img, Region r, float radius, Rgb fill) {
  // The shape is in screen coordinates. The field covers 4 extra pixels each side so the rim and
  // lip beyond the edge fit; for example, {604,90,188,86} samples {600,86,196,94}.
  const Sdf shape = RoundRect(float(r.x), float(r.y), float(r.x + r.w), float(r.y + r.h), radius);
  const Region around{r.x - 4, r.y - 4, r.w + 8, r.h + 8};
  const Field f = FieldIn(around, shape);
  img.Paint(f.Fill(), fill, 1.f, around.x, around.y);
  // Shifting before multiplying by the fill puts the shadow under the top-left inner edge and
  // keeps it off the outside.
  Mask shade = f.InnerEdge(7.f).Shifted(2, 3);
  shade.Multiply(f.Fill());
  img.Darken(shade, 0.5f, around.x, around.y);
  Mask rim = f.Band(0.f, 1.6f);
  img.PaintImage(rim, BrassTexture(around), 0.9f, around.x, around.y);
  // A faint violet light one pixel down-right of the rim band.
  Mask lip = f.Band(1.6f, 2.6f).Shifted(1, 1);
  img.AddLight(lip, {120, 100, 200}, 0.25f, around.x, around.y);
}

// Gold lettering: dark outline, warm glow, gradient face, bright top edge.
void PaintGoldText(Image& img, const Font& font, const std::string& text, int cx, int baseline, int tracking,
                   float glow) {
  const int w = font.TextWidth(text, tracking);
  const int pad = 10;
  // Sized so that local (pad, Ascent + pad) lands on (cx - w/2, baseline): r.y + Ascent + pad
  // equals baseline. 8 more rows lie below the baseline.
  const Region r{cx - w / 2 - pad, baseline - font.Ascent() - pad, w + 2 * pad, font.Ascent() + 2 * pad + 8};
  Mask m(r.w, r.h);
  font.Draw(m, text, pad, font.Ascent() + pad, tracking);
  // Layers run from the back to the front: glow, dark outline shifted down a pixel, gradient face,
  // and top-edge highlight; each later layer covers the earlier ones.
  Mask halo = Dilate(m, 1);
  Blur(halo, 4);
  img.AddLight(halo, {255, 170, 70}, glow, r.x, r.y);
  Mask outline = Dilate(m, 1);
  Blur(outline, 1);
  // Boosting the blurred outline by 1.6 and clamping hardens its inner part while keeping a soft
  // outer edge.
  outline.Scale(1.6f);
  outline.Clamp01();
  img.Paint(outline.Shifted(0, 1), kInk, 0.85f, r.x, r.y);
  const int top = pad, bottom = font.Ascent() + pad;
  Image face(r.w, r.h);
  for (int y = 0; y < r.h; ++y) {
    // Rows above the cap top get the pale colour, and rows below the baseline get the deep colour.
    const float t = SmoothStep(float(top), float(bottom), float(y));
    for (int x = 0; x < r.w; ++x) face.Ref(x, y) = Mix({255, 244, 196}, {206, 146, 52}, t);
  }
  img.PaintImage(m, face, 1.f, r.x, r.y);
  Mask edge = m;
  // Positive only where a glyph pixel has no glyph pixel above it, which selects the top edges.
  edge.Subtract(m.Shifted(0, 1));
  edge.Clamp01();
  img.AddLight(edge, {255, 255, 230}, 0.35f, r.x, r.y);
}

// Flat text with a one-pixel dark shadow, centred on cx.
void PaintLabel(Image& img, const Font& font, const std::string& text, int cx, int baseline, Rgb colour, int tracking) {
  const int w = font.TextWidth(text, tracking);
  // Padding of 4 pixels each side keeps the dilated, blurred and shifted shadow inside the mask.
  const Region r{cx - w / 2 - 4, baseline - font.Ascent() - 4, w + 8, font.Ascent() + 12};
  Mask m(r.w, r.h);
  font.Draw(m, text, 4, font.Ascent() + 4, tracking);
  Mask shadow = Dilate(m, 1);
  Blur(shadow, 1);
  img.Darken(shadow.Shifted(1, 1), 0.7f, r.x, r.y);
  img.Paint(m, colour, 1.f, r.x, r.y);
}

namespace {

void PaintPreview(Image& img, const ScreenFonts& fonts) {
  PaintRecess(img, {604, 90, 188, 86}, 8.f, kPlate);
  // Tracking 3 is measured, matching the drawing, against the panel width less 8 pixels each side.
  CheckFits(Tr("NEXT"), fonts.small.TextWidth(Tr("NEXT"), 3), 188 - 16, "the preview's label");
  PaintLabel(img, fonts.small, Tr("NEXT"), 698, 108, kGold, 3);
}

void PaintCounters(Image& img) {
  const Region panel{604, 182, 188, 106};
  PaintRecess(img, panel, 8.f, kPanel);
  // A faint engraved divider between the two counters.
  for (int x = 616; x < 780; ++x) {
    // Ramps in over x 616..640 and out over 756..780; at x = 628 the fade is 0.5. The dark row
    // above a light row reads as a cut line.
    const float fade = SmoothStep(616.f, 640.f, float(x)) * (1.f - SmoothStep(756.f, 780.f, float(x)));
    img.Ref(x, 233) = Mix(img.At(x, 233), {10, 6, 22}, 0.7f * fade);
    img.Ref(x, 234) = Mix(img.At(x, 234), {110, 84, 150}, 0.5f * fade);
  }
}

void PaintTitle(Image& img, const ScreenFonts& fonts) {
  // Both words are centred on x = 104.
  PaintGoldText(img, fonts.titleSmall, "BRIMOV", 104, 50, 7, 0.15f);
  PaintGoldText(img, fonts.titleLarge, "ZORVEX", 104, 94, 2, 0.3f);
  // A short brass rule with a diamond under the title.
  const Region r{24, 104, 160, 14};
  const Sdf rule = RoundRect(34.f, 110.f, 174.f, 112.f, 1.f);
  const Sdf gem = PolygonShape({{104.f, 104.f}, {110.f, 111.f}, {104.f, 118.f}, {98.f, 111.f}});
  PaintBrass(img, r, rule, nullptr, 1.f);
  PaintBrass(img, r, gem, nullptr, 2.f);
}

void PaintHint(Image& img, const ScreenFonts& fonts, const std::string& hint, const std::string& sizedFor) {
  if (hint.empty()) return;
  // The game-over line is later written over the plaque between x 198 and 605.
  CheckFits(hint, fonts.hint.TextWidth(hint), 605 - 198, "the hint line");
  // The plaque keeps its size in every language: the game's own lines (game
  // over, the daily board, the reminders) are drawn over it at run time.
  const int w = std::max(fonts.hint.TextWidth(hint), fonts.hint.TextWidth(sizedFor)) + 36;
  PaintRecess(img, {401 - w / 2, 460, w, 28}, 9.f, kPanel);
  PaintLabel(img, fonts.hint, hint, 401, 479, {196, 186, 236});
}

}  // namespace

// Later steps overwrite earlier ones, so the sky comes first. Each button is cut from the picture
// as it stands at that moment, after the previous button was pasted; only its idle face is kept
// here.
Image MainBackground(const ArtPlan& plan, const ScreenFonts& fonts) {
  Image img(kScreenW, kScreenH);
  PaintSky(img);
  PaintGears(img);
  PaintRecess(img, {10, 128, 188, 300}, 10.f, Mix(kPanel, kSkyTop, 0.5f));
  PaintBoard(img);
  PaintPreview(img, fonts);
  PaintCounters(img);
  PaintTitle(img, fonts);
  // An empty plaqueHint falls back to sizing the plaque for the hint itself.
  PaintHint(img, fonts, plan.hint, plan.plaqueHint.empty() ? plan.hint : plan.plaqueHint);
  for (const ButtonArt& b : plan.buttons) img.Paste(MakeButton(img, b, fonts).idle, b.x, b.y);
  return img;
}

namespace {

enum class Look { Idle, Hover, Pressed };

// One button face painted over its piece of background.
Image PaintButton(const Image& background, const ButtonArt& b, const Font& font, Look look) {
  // Starting from the cropped background makes glows and shadows blend with what lies behind the
  // button.
  Image img = background.Crop(b.x, b.y, b.w, b.h);
  const float inset = b.h >= 40 ? 4.f : 3.f, radius = b.h >= 40 ? 10.f : 8.f;
  // Every shape, the sheen and the caption shift by s, moving the pressed face one pixel
  // down-right.
  const float s = look == Look::Pressed ? 1.f : 0.f;  // pressed: one pixel down-right
  const Region r{0, 0, b.w, b.h};
  const Sdf plate = RoundRect(inset + s, inset + s, float(b.w) - inset + s, float(b.h) - inset + s, radius);
  const Sdf face = RoundRect(inset + 2.5f + s, inset + 2.5f + s, float(b.w) - inset - 2.5f + s,
                             float(b.h) - inset - 2.5f + s, radius - 2.f);
  // The glow goes first so the shadow and plate cover its centre, leaving only the halo around
  // them.
  if (look == Look::Hover) {
    Mask glow = FieldIn(r, plate).Fill(1.f);
    Blur(glow, 3);
    img.AddLight(glow, {255, 190, 90}, 0.6f);
  }
  if (look != Look::Pressed) DropShadow(img, r, plate, 1, 2, 1, 0.55f);
  PaintBrass(img, r, plate, nullptr, 1.5f);
  const Field ff = FieldIn(r, face);
  Rgb top{62, 44, 116}, bottom{34, 24, 72};
  if (look == Look::Hover) top = {104, 76, 178}, bottom = {58, 40, 118};
  if (look == Look::Pressed) top = {26, 18, 56}, bottom = {44, 32, 88};
  img.PaintImage(ff.Fill(), VerticalGradient(b.w, b.h, top, bottom));
  if (look == Look::Pressed) {
    // The pressed face gets an inner shadow instead of a sheen, trimmed to the face.
    Mask sunk = ff.InnerEdge(5.f).Shifted(1, 2);
    sunk.Multiply(ff.Fill());
    img.Darken(sunk, 0.5f);
  } else {
    // An ellipse centred at the top of the face, blurred and clipped by the face fill, gives a
    // soft gloss.
    Field sheen(b.w, b.h, Ellipse(float(b.w) / 2 + s, inset + 2.f, float(b.w) / 2 - 6.f, float(b.h) / 3.f));
    Mask gloss = sheen.Fill();
    Blur(gloss, 2);
    gloss.Multiply(ff.Fill(-1.f));
    img.AddLight(gloss, {200, 180, 255}, look == Look::Hover ? 0.2f : 0.12f);
  }
  Rgb ink = kGold;
  if (look == Look::Hover) ink = {255, 244, 200};
  if (look == Look::Pressed) ink = {226, 190, 104};
  // Half the height plus half the cap height centres the capitals. For example, h = 44 with cap
  // height 14 gives baseline 29, or 30 when pressed.
  const int baseline = int(std::lround(float(b.h) / 2.f + float(font.CapHeight()) / 2.f + s));
  // Clear of the rounded ends: a few pixels each side.
  CheckFits(b.caption, font.TextWidth(b.caption), b.w - 8, "a button caption");
  PaintLabel(img, font, b.caption, b.w / 2 + int(s), baseline, ink);
  return img;
}

}  // namespace

ButtonPictures MakeButton(const Image& background, const ButtonArt& b, const ScreenFonts& fonts) {
  // The same 40-pixel threshold picks the inset and radius in PaintButton.
  const Font& font = b.h >= 40 ? fonts.label : fonts.small;
  return {PaintButton(background, b, font, Look::Idle), PaintButton(background, b, font, Look::Hover),
          PaintButton(background, b, font, Look::Pressed)};
}

}  // namespace art
