// Circles as line lists: segment i runs from angle a(i) to a(i + 1), each end stored as
// its two points, x before y. Shapes of both modes are built here; callers differ in the
// precision their angles are computed in, which decides the stored bits.
#pragma once

#include <span>

#include "game/core/title_data.h"

namespace starvane {

enum class AnglePrecision {
  // a(k) = (k x fullTurn) x angleScale in double; cos and sin times the radius in double.
  kDouble,
  // a(k) = (k x fullTurn) x angleScale in f32; cos and sin (double) rounded to f32, then
  // times the radius in f32.
  kSingle,
};

// Fills `points` (two per segment, so its size is twice the segment count).
void BuildCircleSegments(std::span<Point2> points, float radius, float fullTurn, float angleScale,
                         AnglePrecision precision);

}  // namespace starvane
