// SPDX-License-Identifier: GPL-3.0-or-later
#include "Tiles.h"

#include <cmath>
#include <numbers>

#include "Shapes.h"
#include "Theme.h"

namespace art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr Vec kLight{1.f, 1.2f};  // light from the top left

// Screen angle of a kind's arrow.
float KindAngle(int kind) {
  constexpr float angles[kKinds] = {kPi, 0.f, -kPi / 2, kPi / 2, -3 * kPi / 4, -kPi / 4, kPi / 4, 3 * kPi / 4};
  return angles[(kind - 1) % kKinds];
}

bool Diagonal(int kind) { return kind >= 5; }

// The plate outline: pixels 1..46, so the last row and column stay empty
// cell (the game erases only 47 x 47 pixels of a cell).
Field PlateField() { return Field(kCell, kCell, RoundRect(1.f, 1.f, 47.f, 47.f, 8.f)); }
Field PlateBody() { return Field(kCell, kCell, RoundRect(2.2f, 2.2f, 45.8f, 45.8f, 7.f)); }

Field ArrowField(int kind) {
  const float a = KindAngle(kind);
  const float s = Diagonal(kind) ? 1.04f : 1.f;
  // Pull the arrow back a little: its head carries more weight than its tail.
  const float cx = 24.f - 0.6f * std::cos(a), cy = 24.f - 0.6f * std::sin(a);
  return Field(kCell, kCell, PolygonShape(ArrowPolygon(cx, cy, s, a)));
}

// Enamel plate with rim, bevel and gloss; `lift` brightens it (hover).
void PaintPlate(Image& img, Rgb enamel, float lift) {
  const Field outer = PlateField(), body = PlateBody();
  Mask shadow = outer.Fill(0.5f).Shifted(0, 1);
  Blur(shadow, 1);
  img.Darken(shadow, 0.55f);
  img.Paint(outer.Fill(), Shade(enamel, -0.62f));
  const Rgb top = Shade(Shade(enamel, 0.22f), lift), bottom = Shade(Shade(enamel, -0.2f), lift * 0.6f);
  img.PaintImage(body.Fill(), VerticalGradient(kCell, kCell, top, bottom));
  Mask bevel = body.Bevel(3.2f, kLight);
  Mask lit = bevel, dark = bevel;
  dark.Scale(-1.f);
  lit.Clamp01();
  dark.Clamp01();
  img.AddLight(lit, {255, 250, 235}, 0.38f);
  img.Darken(dark, 0.32f);
  // Glossy sheen on the upper half, fading downwards.
  Field sheen(kCell, kCell, Ellipse(24.f, 9.f, 21.f, 10.f));
  Mask gloss = sheen.Fill();
  Blur(gloss, 1);
  gloss.Multiply(body.Fill(-2.f));
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) gloss.Ref(x, y) *= 1.f - SmoothStep(4.f, 19.f, float(y));
  img.AddLight(gloss, {255, 255, 255}, 0.2f);
}

// Bold white arrow with a dark outline and a soft shadow on the enamel.
void PaintArrow(Image& img, int kind, Rgb enamel) {
  const Field arrow = ArrowField(kind);
  Mask shadow = arrow.Fill(2.f).Shifted(1, 2);
  Blur(shadow, 1);
  img.Darken(shadow, 0.45f);
  img.Paint(arrow.Fill(2.1f), Mix(Shade(enamel, -0.78f), kInk, 0.4f));
  img.PaintImage(arrow.Fill(), VerticalGradient(kCell, kCell, {255, 255, 255}, {222, 226, 240}));
  Mask bevel = arrow.Bevel(1.6f, kLight);
  Mask dark = bevel;
  dark.Scale(-1.f);
  dark.Clamp01();
  img.Darken(dark, 0.14f);
}

// Where the light of a kind's flow falls: the enamel around the arrow.
Mask FlowRegion(int kind) {
  Mask m = PlateBody().Fill(-1.f);
  Mask arrow = ArrowField(kind).Fill(3.f);
  m.Subtract(arrow);
  m.Clamp01();
  Blur(m, 1);
  return m;
}

// Brightness of the flowing chevron band at a phase (0..1 per period):
// a soft tail and a crisp leading edge.
float Band(float phase) {
  const float t = phase - std::floor(phase);
  if (t < 0.78f) return std::pow(SmoothStep(0.38f, 0.78f, t), 2.f);
  return 1.f - SmoothStep(0.78f, 0.9f, t);
}

// The last row and column are never erased by the game: give them back the
// empty cell's pixels so nothing of a moved tile stays behind.
void RestoreEdge(Image& img) {
  const Image empty = EmptyCell(true);
  for (int i = 0; i < kCell; ++i) {
    img.Ref(kCell - 1, i) = empty.At(kCell - 1, i);
    img.Ref(i, kCell - 1) = empty.At(i, kCell - 1);
  }
}

}  // namespace

Image EmptyCell(bool inner) {
  Image img(kCell, kCell, inner ? kPlate : kMoat);
  const Field slot(kCell, kCell, RoundRect(2.f, 2.f, 46.f, 46.f, 7.f));
  img.Paint(slot.Fill(), inner ? kSlot : kRingSlot);
  // Recessed: shadow under the upper lip, a faint light on the lower one.
  Mask bevel = slot.Bevel(3.f, kLight);
  Mask lit = bevel, dark = bevel;
  lit.Scale(-1.f);
  lit.Clamp01();
  dark.Clamp01();
  img.Darken(dark, inner ? 0.42f : 0.35f);
  img.AddLight(lit, inner ? Rgb{150, 130, 220} : Rgb{90, 70, 160}, inner ? 0.22f : 0.18f);
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      const float n = HashNoise(x, y, inner ? 11u : 12u) * 1.6f;
      Rgb& p = img.Ref(x, y);
      p = {p.r + n, p.g + n, p.b + n};
    }
  return img;
}

Image TileStill(int kind, Rgb enamel) {
  Image img = EmptyCell(true);
  PaintPlate(img, enamel, 0.f);
  PaintArrow(img, kind, enamel);
  RestoreEdge(img);
  return img;
}

Image TileOn(int kind, Rgb enamel, Rgb ground) {
  Image img(kCell, kCell, ground);
  PaintPlate(img, enamel, 0.f);
  PaintArrow(img, kind, enamel);
  return img;
}

Image TileLit(int kind, Rgb enamel) {
  Image img = EmptyCell(true);
  PaintPlate(img, enamel, 0.14f);
  const Field body = PlateBody();
  img.AddLight(body.InnerEdge(3.5f), {255, 214, 120}, 0.55f);
  PaintArrow(img, kind, enamel);
  RestoreEdge(img);
  return img;
}

Image FlowPattern(int kind) {
  // Straight flows walk a 16-pixel window over 32 pixels, diagonal ones a
  // 32-pixel window over 48 (the game's frame variables).
  const bool horizontal = kind <= 2, vertical = kind == 3 || kind == 4;
  const int w = vertical ? kCell : (horizontal ? 32 : kCell);
  const int h = horizontal ? kCell : (vertical ? 32 : kCell);
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float px = x + 0.5f, py = y + 0.5f;
      float along = 0, perp = 0, period = 16.f;
      switch (kind) {
        case 1:
          along = -px;
          perp = std::abs(py - 24.f);
          break;
        case 2:
          along = px;
          perp = std::abs(py - 24.f);
          break;
        case 3:
          along = -py;
          perp = std::abs(px - 24.f);
          break;
        case 4:
          along = py;
          perp = std::abs(px - 24.f);
          break;
        // Diagonal strips repeat every 16 pixels across and down, so plain
        // bands (no chevron) that walk (x + y).
        case 5:
        case 6: along = -(px + py); break;
        default: along = px + py; break;
      }
      const float v = Band((along + 0.42f * perp) / period);
      img.Ref(x, y) = Scale({255, 238, 205}, 0.55f * v);
    }
  return img;
}

Image FlowMask(int kind) {
  const Mask m = FlowRegion(kind);
  Image img(kCell, kCell);
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      const float v = 128.f * m.At(x, y);
      img.Ref(x, y) = {v, v, v};
    }
  return img;
}

Image ArrowSilhouette(int kind, float level) {
  const Mask m = ArrowField(kind).Fill(2.1f);
  Image img(kCell, kCell);
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      const float v = level * m.At(x, y);
      img.Ref(x, y) = {v, v, v};
    }
  return img;
}

Image RedFigure() {
  Image img = EmptyCell(true);
  const Field outer = PlateField(), body = PlateBody();
  Mask glow = outer.Fill(1.5f);
  Blur(glow, 1);
  img.AddLight(glow, {200, 40, 10}, 0.5f);
  img.Paint(outer.Fill(), {120, 14, 8});
  Image heat(kCell, kCell);
  for (int y = 0; y < kCell; ++y)
    for (int x = 0; x < kCell; ++x) {
      const float r = std::hypot(x + 0.5f - 24.f, y + 0.5f - 24.f) / 24.f;
      Rgb c = Mix({255, 252, 220}, {255, 196, 70}, SmoothStep(0.f, 0.35f, r));
      c = Mix(c, {244, 86, 22}, SmoothStep(0.3f, 0.7f, r));
      c = Mix(c, {176, 20, 12}, SmoothStep(0.65f, 1.1f, r));
      heat.Ref(x, y) = c;
    }
  img.PaintImage(body.Fill(), heat);
  // Sparks: eight short rays from the hot core.
  for (int i = 0; i < 8; ++i) {
    const float a = kPi / 8 + i * kPi / 4;
    const float len = (i % 2 ? 15.f : 20.f);
    const Vec c{24.f, 24.f}, d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
    const Polygon ray = {
        {c.x + n.x * 1.6f, c.y + n.y * 1.6f}, {c.x + d.x * len, c.y + d.y * len}, {c.x - n.x * 1.6f, c.y - n.y * 1.6f}};
    Mask m = Field(kCell, kCell, PolygonShape(ray)).Fill(0.3f);
    m.Multiply(body.Fill());
    img.AddLight(m, {255, 240, 180}, 0.55f);
  }
  img.AddLight(body.Bevel(3.f, kLight), {255, 230, 160}, 0.25f);
  RestoreEdge(img);
  return img;
}

}  // namespace art
