// SPDX-License-Identifier: GPL-3.0-or-later
#include "Cursor.h"

#include <algorithm>

#include "Theme.h"

namespace art {

namespace {

// Matches the 48 x 48 area that the game shows.
constexpr int kSize = 48;

// Outline, face and bevel of a cursor shape on black.
Image PaintPointer(const Field& shape, Rgb top, Rgb bottom) {
  Image img(kSize, kSize);
  // The outline is painted first, so the face painted next covers it wherever the two overlap.
  Mask outline = shape.Fill(1.4f);
  img.Paint(outline, {44, 26, 64});
  img.PaintImage(shape.Fill(), VerticalGradient(kSize, kSize, top, bottom));
  Mask bevel = shape.Bevel(2.f, {1.f, 1.2f});
  // The bevel is split by sign: lit keeps its positive part and dark keeps its negated negative
  // part, each clamped to 0..1, so no pixel is both lit and darkened.
  Mask lit = bevel, dark = bevel;
  dark.Scale(-1.f);
  lit.Clamp01();
  dark.Clamp01();
  img.AddLight(lit, {255, 255, 240}, 0.45f);
  img.Darken(dark, 0.3f);
  return img;
}

// The union of shapes is the minimum of their distances; the parts move into the lambda, so the
// returned Sdf owns them, and an empty list gives 1e9 everywhere.
Sdf Union(std::vector<Sdf> parts) {
  return [parts = std::move(parts)](Vec p) {
    float d = 1e9f;
    for (const Sdf& s : parts) d = std::min(d, s(p));
    return d;
  };
}

}  // namespace

Image ArrowCursor() {
  // Vertices are in pixels; the tip at (1.6, 1.6) lies at kArrowHotspot.
  const Polygon arrow = {{1.6f, 1.6f},   {1.6f, 24.5f},  {7.2f, 19.4f}, {11.6f, 28.6f},
                         {15.6f, 26.8f}, {11.3f, 17.8f}, {18.6f, 17.8f}};
  const Field shape(kSize, kSize, PolygonShape(arrow));
  return PaintPointer(shape, {255, 240, 180}, {214, 150, 58});
}

Image HandCursor() {
  // The fingers, palm and thumb are merged into one shape, so the outline and bevel follow the
  // whole hand without seams between the parts.
  const Sdf hand = Union({
      RoundRect(7.4f, 1.6f, 12.6f, 18.f, 2.6f),                                 // index finger
      RoundRect(12.2f, 9.6f, 17.2f, 19.f, 2.5f),                                // middle finger
      RoundRect(16.8f, 10.8f, 21.6f, 20.f, 2.4f),                               // ring finger
      RoundRect(21.2f, 12.4f, 25.6f, 21.f, 2.2f),                               // little finger
      RoundRect(7.4f, 14.f, 25.6f, 28.f, 5.f),                                  // palm
      PolygonShape({{7.8f, 16.f}, {2.4f, 13.f}, {1.2f, 15.6f}, {7.6f, 23.f}}),  // thumb
  });
  const Field shape(kSize, kSize, hand);
  Image img = PaintPointer(shape, {255, 250, 236}, {222, 210, 196});
  // Finger creases.
  for (int y = 12; y < 19; ++y) {
    img.Ref(12, y) = Mix(img.At(12, y), kInk, 0.35f);
    img.Ref(17, y + 1) = Mix(img.At(17, y + 1), kInk, 0.3f);
    img.Ref(21, y + 2) = Mix(img.At(21, y + 2), kInk, 0.3f);
  }
  return img;
}

}  // namespace art
