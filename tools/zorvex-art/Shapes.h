// SPDX-License-Identifier: GPL-3.0-or-later
// Shapes: vector shapes as signed distance fields, and what is painted
// from them.
//
// A shape is sampled once into a Field (signed distance in pixels at each
// pixel centre: negative inside). Antialiased coverage, outlines, inner
// glows and bevel light all derive from that one field, so edges of fills,
// rims and highlights line up exactly.
#pragma once

#include <functional>
#include <vector>

#include "Raster.h"

namespace art {

// A point or direction in pixel units; pixel (x, y) has its centre at
// (x + 0.5, y + 0.5).
struct Vec {
  float x = 0, y = 0;
};

using Polygon = std::vector<Vec>;
using Sdf = std::function<float(Vec)>;

// Distance to a rectangle [x0, x1] x [y0, y1] with corner radius r.
[[nodiscard]] Sdf RoundRect(float x0, float y0, float x1, float y1, float r);
// Distance to a closed polygon (either winding).
[[nodiscard]] Sdf PolygonShape(Polygon poly);
// Distance to an ellipse centred at (cx, cy) (approximate, fine for soft use).
[[nodiscard]] Sdf Ellipse(float cx, float cy, float rx, float ry);

// A sampled distance field.
class Field {
 public:
  // Samples sdf at the pixel centres of a w x h grid.
  Field(int w, int h, const Sdf& sdf);
  [[nodiscard]] int Width() const { return w_; }
  [[nodiscard]] int Height() const { return h_; }
  // Distance at pixel (x, y); large outside the grid.
  [[nodiscard]] float At(int x, int y) const;

  // Antialiased coverage of the shape grown by `grow` pixels.
  [[nodiscard]] Mask Fill(float grow = 0.f) const;
  // Coverage of the band between distances inner and outer (inner < outer).
  [[nodiscard]] Mask Band(float inner, float outer) const;
  // Inside, 1 at the edge falling to 0 at `depth` pixels in.
  [[nodiscard]] Mask InnerEdge(float depth) const;
  // Bevel light: the slope of a rim `width` pixels wide under light that
  // travels along `light` (x right, y down; (1, 1) comes from the top
  // left); positive lit, negative shaded, about -1..1.
  [[nodiscard]] Mask Bevel(float width, Vec light) const;

 private:
  int w_, h_;
  std::vector<float> d_;
};

// The arrow outline used by every tile: pointing right, centred on
// (cx, cy), scaled by s, then turned by `angle` radians (clockwise on screen).
[[nodiscard]] Polygon ArrowPolygon(float cx, float cy, float s, float angle);

}  // namespace art
