// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenParts.h"

#include <cmath>
#include <numbers>

#include "Shapes.h"
#include "Theme.h"
#include "Tiles.h"

namespace art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Distance to the rim of a gear: a disc with `teeth` rounded teeth.
float GearDistance(Vec p, Vec c, float radius, int teeth) {
  // cos(a * teeth) peaks once per tooth, and SmoothStep flattens the crests. The rim sits at
  // radius in the gaps and up to 1.14 * radius at tooth tips; for example, radius 50 reaches 57.
  // The result is negative inside.
  const float dx = p.x - c.x, dy = p.y - c.y;
  const float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
  const float wave = std::cos(a * float(teeth));
  const float tooth = SmoothStep(-0.2f, 0.35f, wave) * radius * 0.14f;
  return r - (radius + tooth);
}

// An engraved gear: rim outline, hub ring and spokes, as a faint line mask.
void EngraveGear(Image& img, Vec c, float radius, int teeth, float angle) {
  // A 2.6 * radius square holds the tooth tips at 1.14 * radius with room left over.
  const int x0 = int(c.x - radius * 1.3f), y0 = int(c.y - radius * 1.3f);
  const int size = int(radius * 2.6f);
  Mask m(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Sampling pixel centres keeps the pattern symmetric about c.
      const Vec p{float(x0 + x) + 0.5f, float(y0 + y) + 0.5f};
      const float dx = p.x - c.x, dy = p.y - c.y, r = std::hypot(dx, dy);
      float line = std::abs(GearDistance(p, c, radius, teeth));
      // line is the distance to the nearest of the rim, the 0.72 * radius ring or the 0.22 *
      // radius hub.
      line = std::min(line, std::abs(r - radius * 0.72f));
      line = std::min(line, std::abs(r - radius * 0.22f));
      for (int k = 0; k < 5; ++k) {
        const float a = angle + float(k) * 2.f * kPi / 5.f;
        // along is the projection on the spoke direction and across the perpendicular distance;
        // spokes only count between the hub and the ring.
        const float along = dx * std::cos(a) + dy * std::sin(a);
        const float across = std::abs(-dx * std::sin(a) + dy * std::cos(a));
        if (along > radius * 0.22f && along < radius * 0.72f) line = std::min(line, across);
      }
      // Full strength within 0.2 pixels of a line, fading to 0 at 1.2 pixels.
      m.Ref(x, y) = std::clamp(1.2f - line, 0.f, 1.f);
    }
  // A dark copy one pixel down-right under a warm line gives a cut-in look.
  img.Darken(m.Shifted(1, 1), 0.35f, x0, y0);
  img.Paint(m, {150, 112, 70}, 0.22f, x0, y0);
}

}  // namespace

// Writes every pixel without reading the old ones, so it must be the first step.
void PaintSky(Image& img) {
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      const float fx = float(x), fy = float(y);
      // The diagonal ramp runs (y + x/4) / 800; for example, the corner (800, 600) gives (600 +
      // 200) / 800 = 1.
      Rgb c = Mix(kSkyTop, kSkyBottom, SmoothStep(0.f, 1.f, (fy + fx * 0.25f) / 800.f));
      // A warm lamp hanging above the board, and darker corners.
      const float lamp = std::exp(-(std::pow((fx - 400.f) / 330.f, 2.f) + std::pow((fy + 60.f) / 300.f, 2.f)));
      c = {c.r + 34.f * lamp, c.g + 18.f * lamp, c.b + 14.f * lamp};
      // The squared distance is 0 at the centre and 2 in the corners, where the colour is scaled
      // by 0.72.
      const float vx = (fx - 400.f) / 400.f, vy = (fy - 300.f) / 300.f;
      c = Scale(c, 1.f - 0.28f * SmoothStep(0.5f, 1.6f, vx * vx + vy * vy));
      // Engraved blueprint grid every 24 pixels, barely there.
      const bool grid = x % 24 == 0 || y % 24 == 0;
      if (grid) c = Mix(c, {120, 100, 190}, 0.07f);
      // The row and column after each grid line get slightly darker, forming a shadow line.
      if (x % 24 == 1 || y % 24 == 1) c = Scale(c, 0.97f);
      const float grain = HashNoise(x, y, 3u) * 2.2f + ValueNoise(fx, fy, 90.f, 4u) * 3.5f;
      img.Ref(x, y) = {c.r + grain, c.g + grain * 0.8f, c.b + grain * 1.1f};
    }
}

void PaintGears(Image& img) {
  EngraveGear(img, {690.f, 372.f}, 50.f, 12, 0.2f);
  EngraveGear(img, {754.f, 428.f}, 26.f, 8, 0.6f);
  EngraveGear(img, {598.f, 566.f}, 38.f, 10, 0.1f);
}

void PaintRivet(Image& img, float cx, float cy, float radius, float angle) {
  // Three spare pixels each side hold the shifted, blurred shadow.
  const int x0 = int(cx - radius) - 3, y0 = int(cy - radius) - 3, size = int(radius * 2) + 7;
  const Vec local{cx - float(x0), cy - float(y0)};
  const Field head(size, size, Ellipse(local.x, local.y, radius, radius));
  Mask shadow = head.Fill(0.5f).Shifted(1, 1);
  Blur(shadow, 1);
  img.Darken(shadow, 0.5f, x0, y0);
  img.Paint(head.Fill(1.f), {70, 42, 16}, 0.9f, x0, y0);
  img.PaintImage(head.Fill(), VerticalGradient(size, size, {255, 240, 190}, {150, 100, 40}), 1.f, x0, y0);
  const Vec d{std::cos(angle), std::sin(angle)};
  // A rectangle 1.6 * radius long and 1.2 pixels wide, turned by angle about the head's centre.
  const Polygon slot = {{local.x - d.x * radius * 0.8f - d.y * 0.6f, local.y - d.y * radius * 0.8f + d.x * 0.6f},
                        {local.x + d.x * radius * 0.8f - d.y * 0.6f, local.y + d.y * radius * 0.8f + d.x * 0.6f},
                        {local.x + d.x * radius * 0.8f + d.y * 0.6f, local.y + d.y * radius * 0.8f - d.x * 0.6f},
                        {local.x - d.x * radius * 0.8f + d.y * 0.6f, local.y - d.y * radius * 0.8f - d.x * 0.6f}};
  Mask cut = Field(size, size, PolygonShape(slot)).Fill(0.2f);
  img.Paint(cut, {50, 30, 10}, 0.95f, x0, y0);
  img.AddLight(cut.Shifted(1, 1), {255, 240, 190}, 0.25f, x0, y0);
}

namespace {

// Frame, shadow and moat, before the cells go in.
void PaintFrame(Image& img) {
  const int left = kBoardX, top = kBoardY, side = kCell * kBoardCells;
  // The shadow shape extends 10 pixels past the board each side. The field is offset by -30, so
  // the (4, 7) shift and 6-pixel blur stay inside.
  const Field outer(side + 60, side + 60, RoundRect(20.f, 20.f, side + 40.f, side + 40.f, 12.f));
  Mask shadow = outer.Fill().Shifted(4, 7);
  Blur(shadow, 6);
  img.Darken(shadow, 0.6f, left - 30, top - 30);
  // Brass frame, 8 pixels wide, with an engraved groove.
  const int x0 = left - 9, y0 = top - 9, w = side + 18;
  const Field frame(w, w, RoundRect(0.f, 0.f, float(w), float(w), 10.f));
  // The hole is inset 9 pixels, so it matches the board square exactly: frame-local 9..w-9 is
  // board left..left+side.
  const Field hole(w, w, RoundRect(9.f, 9.f, float(w) - 9.f, float(w) - 9.f, 2.f));
  Mask cover = frame.Fill();
  cover.Subtract(hole.Fill());
  cover.Clamp01();
  // Ref is unchecked here, so the whole frame must lie inside the picture.
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < w; ++x) {
      const float t = float(y) / float(w);
      const float streak = ValueNoise(float(x), float(y) * 6.f, 5.f, 9u) * 9.f;
      const Rgb c = Mix(Shade(kBrass, 0.2f), Shade(kBrass, -0.3f), t);
      img.Ref(x0 + x, y0 + y) = Mix(img.At(x0 + x, y0 + y), {c.r + streak, c.g + streak * 0.8f, c.b}, cover.At(x, y));
    }
  Mask bevel = frame.Bevel(3.f, {1.f, 1.2f});
  Mask inner = hole.Bevel(3.f, {1.f, 1.2f});
  // The hole's bevel is sign-flipped before adding, so its edge is lit and shaded the opposite way
  // from the outer edge.
  inner.Scale(-1.f);
  bevel.Add(inner);
  bevel.Multiply(cover);
  Mask lit = bevel, dark = bevel;
  dark.Scale(-1.f);
  lit.Clamp01();
  dark.Clamp01();
  img.AddLight(lit, {255, 236, 190}, 0.5f, x0, y0);
  img.Darken(dark, 0.5f, x0, y0);
  Mask groove = frame.Band(-5.2f, -4.2f);
  img.Darken(groove, 0.35f, x0, y0);
  img.AddLight(groove.Shifted(1, 1), {255, 230, 170}, 0.12f, x0, y0);
  const float near = 5.f, far = float(w) - 5.f;
  // A rivet sits 5 pixels in from each corner of the frame.
  PaintRivet(img, float(x0) + near, float(y0) + near, 3.3f, 0.6f);
  PaintRivet(img, float(x0) + far, float(y0) + near, 3.3f, 2.1f);
  PaintRivet(img, float(x0) + near, float(y0) + far, 3.3f, 1.2f);
  PaintRivet(img, float(x0) + far, float(y0) + far, 3.3f, 0.2f);
}

// Shadows over the ring cells: the frame's inner edge and the raised plate.
void ShadeRing(Image& img) {
  const int side = kCell * kBoardCells;
  const Field moat(side, side, RoundRect(0.f, 0.f, float(side), float(side), 2.f));
  Mask lip = moat.InnerEdge(9.f).Shifted(2, 3);
  img.Darken(lip, 0.45f, kBoardX, kBoardY);
  const int inner = kCell * 6;
  const Field plate(side, side, RoundRect(float(kCell), float(kCell), float(kCell + inner), float(kCell + inner), 3.f));
  Mask shadow = plate.Fill(1.f).Shifted(3, 4);
  Blur(shadow, 3);
  Mask outside = plate.Fill();
  outside.Scale(-1.f);
  // 1 - fill marks the area outside the plate, so the plate's shadow falls only on the ring.
  outside.Add(Mask(side, side, 1.f));
  shadow.Multiply(outside);
  img.Darken(shadow, 0.55f, kBoardX, kBoardY);
  // The plate's raised brass edge lies in the ring's margin, outside the field.
  Mask edge = plate.Band(0.f, 2.2f);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const float e = edge.At(x, y);
      if (e <= 0.f) continue;
      // Pixels within kCell + 6 of the board's top or left edge are on the lit side; the rest get
      // the shaded brass colour.
      const bool upperLeft = (x < kCell + 6) || (y < kCell + 6);
      const Rgb c = upperLeft ? Rgb{236, 196, 118} : Rgb{140, 96, 44};
      Rgb& p = img.Ref(kBoardX + x, kBoardY + y);
      p = Mix(p, c, e * 0.9f);
    }
}

}  // namespace

void PaintBoard(Image& img) {
  PaintFrame(img);
  const Image ring = EmptyCell(false), inner = EmptyCell(true);
  for (int cy = 0; cy < kBoardCells; ++cy)
    for (int cx = 0; cx < kBoardCells; ++cx) {
      const bool isInner = cx > 0 && cy > 0 && cx < kBoardCells - 1 && cy < kBoardCells - 1;
      // Ring cells go in before ShadeRing so its shadows fall on them.
      if (!isInner) img.Paste(ring, kBoardX + kCell * cx, kBoardY + kCell * cy);
    }
  ShadeRing(img);
  // Inner cells are pasted last, replacing anything ShadeRing painted over their area.
  for (int cy = 1; cy < kBoardCells - 1; ++cy)
    for (int cx = 1; cx < kBoardCells - 1; ++cx) img.Paste(inner, kBoardX + kCell * cx, kBoardY + kCell * cy);
}

}  // namespace art
