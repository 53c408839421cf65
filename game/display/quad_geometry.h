// The quad every line-like shape is made of: a segment from P0 to P1 widened along a side
// vector and pushed out along its axis. Lines, glow segments, text strokes and outlines
// all build their quads here.
#pragma once

#include <cmath>
#include <optional>

#include "game/core/title_data.h"
#include "game/display/vertex2d.h"

namespace starvane {

// Texture coordinates of the four corners: (u0, v0), (u1, v0), (u1, v1), (u0, v1).
struct QuadUv {
  float u0, v0, u1, v1;
};
constexpr QuadUv kFullUv = {0.0f, 0.0f, 1.0f, 1.0f};

// Across and along the line texture, from `low` to `high`.
inline QuadUv LineUv(float low, float high) {
  return {low, low, high, high};
}

// The unit direction from P0 to P1 (the square sum as one fused multiply-add); none when
// the points coincide, as such a segment has no direction and draws nothing.
inline std::optional<Point2> SegmentDirection(Point2 p0, Point2 p1) {
  const float dx = p1.x - p0.x;
  const float dy = p1.y - p0.y;
  const float lengthSquared = std::fma(dy, dy, dx * dx);
  if (!(lengthSquared > 0.0f)) {
    return std::nullopt;
  }
  const float k = 1.0f / std::sqrt(lengthSquared);
  return Point2{dx * k, dy * k};
}

// Four vertices with side s = (axis.y, -axis.x): P0 - w*s - e*axis, P0 + w*s - e*axis,
// P1 + w*s + e*axis, P1 - w*s + e*axis, the side offset applied first.
inline void WriteSegmentQuad(Vertex2D* out, Point2 p0, Point2 p1, Point2 axis, float halfWidth,
                             float extension, const QuadUv& uv, const Colour& colour) {
  const float sx = halfWidth * axis.y;
  const float sy = -halfWidth * axis.x;
  const float ex = extension * axis.x;
  const float ey = extension * axis.y;
  const Point2 corners[4] = {
      {(p0.x - sx) - ex, (p0.y - sy) - ey},
      {(p0.x + sx) - ex, (p0.y + sy) - ey},
      {(p1.x + sx) + ex, (p1.y + sy) + ey},
      {(p1.x - sx) + ex, (p1.y - sy) + ey},
  };
  const float us[4] = {uv.u0, uv.u1, uv.u1, uv.u0};
  const float vs[4] = {uv.v0, uv.v0, uv.v1, uv.v1};
  for (int i = 0; i < 4; ++i) {
    out[i] = {corners[i].x, corners[i].y, us[i], vs[i], colour.r, colour.g, colour.b, colour.a};
  }
}

}  // namespace starvane
