/*
 * Writes a circle as separate chords, computing both ends of each one, so a point shared by two
 * neighbours is stored twice. The last end comes from k equal to the segment count, not from a
 * copy of the first point, so the circle closes only if fullTurn and angleScale make that a whole
 * turn.
 */
#include "game/core/circle_segments.h"

#include <cmath>
#include <cstddef>

namespace starvane {
namespace {

Point2 CirclePoint(int k, float radius, float fullTurn, float angleScale,
                   AnglePrecision precision) {
  if (precision == AnglePrecision::kDouble) {
    const double a = (static_cast<double>(k) * fullTurn) * angleScale;
    return {static_cast<float>(radius * std::cos(a)), static_cast<float>(radius * std::sin(a))};
  }
  const float a = (static_cast<float>(k) * fullTurn) * angleScale;
  return {static_cast<float>(std::cos(static_cast<double>(a))) * radius,
          static_cast<float>(std::sin(static_cast<double>(a))) * radius};
}

}  // namespace

void BuildCircleSegments(std::span<Point2> points, float radius, float fullTurn, float angleScale,
                         AnglePrecision precision) {
  // Nine points give four segments, and the ninth stays untouched.
  const size_t segments = points.size() / 2;
  for (size_t i = 0; i < segments; ++i) {
    const int k = static_cast<int>(i);
    points[2 * i] = CirclePoint(k, radius, fullTurn, angleScale, precision);
    points[2 * i + 1] = CirclePoint(k + 1, radius, fullTurn, angleScale, precision);
  }
}

}  // namespace starvane
