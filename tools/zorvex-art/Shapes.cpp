// SPDX-License-Identifier: GPL-3.0-or-later
#include "Shapes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace art {

namespace {

float Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Distance from p to the segment a-b.
float SegmentDistance(Vec p, Vec a, Vec b) {
  const Vec ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  // t is where p projects onto a-b, clamped to the segment's ends; a zero-length segment has len2
  // = 0 and measures from a, which avoids dividing by zero.
  const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.f, 1.f) : 0.f;
  return Length({ap.x - ab.x * t, ap.y - ab.y * t});
}

}  // namespace

Sdf RoundRect(float x0, float y0, float x1, float y1, float r) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  // The rounded rectangle is an inner box shrunk by r on each side and then grown back by r. For
  // RoundRect(1, 1, 47, 47, 8), cx = 24 and hx = 23 - 8 = 15.
  const float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  return [=](Vec p) {
    const float qx = std::abs(p.x - cx) - hx, qy = std::abs(p.y - cy) - hy;
    const float outside = Length({std::max(qx, 0.f), std::max(qy, 0.f)});
    // The first term is the distance outside the inner box, and the second is its negative depth
    // inside it. At the centre (24, 24) of the example, qx = qy = -15, so the result is 0 - 15 - 8
    // = -23, which is 23 px inside.
    return outside + std::min(std::max(qx, qy), 0.f) - r;
  };
}

Sdf PolygonShape(Polygon poly) {
  return [poly = std::move(poly)](Vec p) {
    float best = 1e9f;
    bool inside = false;
    // j trails i, so each pass visits the edge poly[j]-poly[i], and the first pass pairs the last
    // vertex with the first to close the outline.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
      const Vec a = poly[i], b = poly[j];
      best = std::min(best, SegmentDistance(p, a, b));
      // This is a crossing-number test: it flips when a ray running right from p crosses the edge.
      // The strict y test is false for horizontal edges, so their zero b.y - a.y is never divided
      // by.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    // The sign comes from crossing parity, not from edge orientation, so either winding gives the
    // same result.
    return inside ? -best : best;
  };
}

Sdf Ellipse(float cx, float cy, float rx, float ry) {
  return [=](Vec p) {
    const float k = Length({(p.x - cx) / rx, (p.y - cy) / ry});
    // k is the normalised radius, which is 1 on the ellipse. Scaling by the smaller radius makes
    // the value exact along that axis. For rx 21 and ry 10, the centre gives -10.
    return (k - 1.f) * std::min(rx, ry);
  };
}

Field::Field(int w, int h, const Sdf& sdf) : w_(w), h_(h), d_(static_cast<size_t>(w) * h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) d_[static_cast<size_t>(y) * w + x] = sdf({x + 0.5f, y + 0.5f});
}

float Field::At(int x, int y) const {
  // Out-of-range coordinates read the nearest edge pixel. Bevel's x ± 1 and y ± 1 samples rely on
  // this at the borders.
  x = std::clamp(x, 0, w_ - 1);
  y = std::clamp(y, 0, h_ - 1);
  return d_[static_cast<size_t>(y) * w_ + x];
}

Mask Field::Fill(float grow) const {
  Mask m(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) m.Ref(x, y) = std::clamp(0.5f - (At(x, y) - grow), 0.f, 1.f);
  return m;
}

Mask Field::Band(float inner, float outer) const {
  Mask m(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const float d = At(x, y);
      // One ramp fades out past outer and the other fades in past inner. With inner 0 and outer 2,
      // a pixel at d = 1 gets 1 * 1.
      m.Ref(x, y) = std::clamp(0.5f - (d - outer), 0.f, 1.f) * std::clamp(0.5f + (d - inner), 0.f, 1.f);
    }
  return m;
}

Mask Field::InnerEdge(float depth) const {
  Mask m(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      const float d = At(x, y);
      const float cover = std::clamp(0.5f - d, 0.f, 1.f);
      // The smoothstep of -d, the depth inside, runs 0 to 1 over depth pixels, so the mask falls
      // from the edge inwards.
      m.Ref(x, y) = cover * (1.f - SmoothStep(0.f, depth, -d));
    }
  return m;
}

Mask Field::Bevel(float width, Vec light) const {
  const float ll = std::sqrt(light.x * light.x + light.y * light.y);
  const Vec l{light.x / ll, light.y / ll};
  auto height = [&](int x, int y) { return SmoothStep(0.f, width, -At(x, y)); };
  Mask m(w_, h_);
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) {
      // The rim slopes up towards the inside; light falls on slopes facing it.
      const float gx = (height(x + 1, y) - height(x - 1, y)) * 0.5f;
      const float gy = (height(x, y + 1) - height(x, y - 1)) * 0.5f;
      const float cover = std::clamp(0.5f - At(x, y), 0.f, 1.f);
      // Central differences of the 0..1 rim height are dotted with the light. Multiplying by width
      // undoes the 1/width slope, so wide and narrow rims reach similar strength.
      m.Ref(x, y) = cover * (gx * l.x + gy * l.y) * width;
    }
  return m;
}

Polygon ArrowPolygon(float cx, float cy, float s, float angle) {
  // Unit arrow pointing right: a bold shaft and a wide head, 1 = 10 px at s 1.
  const Polygon unit = {{-1.55f, -0.62f}, {0.22f, -0.62f}, {0.22f, -1.42f}, {1.62f, 0.f},
                        {0.22f, 1.42f},   {0.22f, 0.62f},  {-1.55f, 0.62f}};
  const float c = std::cos(angle), sn = std::sin(angle);
  Polygon out;
  for (Vec v : unit) {
    const float x = v.x * s * 10.f, y = v.y * s * 10.f;
    // This rotates and then translates. With y pointing down, a positive angle turns clockwise on
    // screen.
    out.push_back({cx + x * c - y * sn, cy + x * sn + y * c});
  }
  return out;
}

}  // namespace art
