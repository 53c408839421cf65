// The arena every subsystem shares: the rectangle -halfWidth..halfWidth by
// -halfHeight..halfHeight in world units, its corner points, and the tests that push a
// point that has left it back inside and give the wall normal.
#pragma once

#include <cstdint>

#include "game/core/title_data.h"

namespace starvane {

struct ArenaTuning {
  float halfWidth = 0.0f;
  float halfHeight = 0.0f;
  // Corner points, 0 (x1, y1), 1 (x2, y1), 2 (x2, y2), 3 (x1, y2).
  float cornerX1 = 0.0f;
  float cornerX2 = 0.0f;
  float cornerY1 = 0.0f;
  float cornerY2 = 0.0f;
  // Normal components: pushed towards +, towards -, not pushed. Also the camera's clamp
  // ends (zero and positive).
  float normalPositive = 0.0f;
  float normalNegative = 0.0f;
  float normalZero = 0.0f;
  // A normal whose squared length reaches cornerThreshold is a corner's and is scaled by
  // cornerScale to unit length.
  float cornerThreshold = 0.0f;
  float cornerScale = 0.0f;
  // BoundsOffsetOfRect: lower test limits and the places on the walls it moves points to.
  float rectLowerX = 0.0f;
  float rectLowerY = 0.0f;
  float rectMaxX = 0.0f;
  float rectMinX = 0.0f;
  float rectMaxY = 0.0f;
  float rectMinY = 0.0f;
};
ArenaTuning BindArenaTuning(const TitleData& data);
void SetArenaTuning(const ArenaTuning& tuning);
const ArenaTuning& GetArenaTuning();

// Fills `p` with corner `index` (0 to 3, neighbours in turn); any other index gives the
// arena centre. Returns `p`.
Point2* ArenaCornerPoint(Point2* p, int32_t index);
// The same rule over other corner coordinates: 0 (x1, y1), 1 (x2, y1), 2 (x2, y2),
// 3 (x1, y2), any other index (0, 0).
Point2* ArenaCornerPoint(Point2* p, int32_t index, float x1, float x2, float y1, float y2);

// When `p` lies outside the arena shrunk by `radius`, moves it onto the shrunk edge,
// writes the wall normal into `n` and answers true; otherwise writes nothing.
bool BoundsOffsetOfPoint(Point2* p, Point2* n, float radius);

// The same test on the arena itself; an outside point goes to fixed places on the walls.
bool BoundsOffsetOfRect(Point2* p, Point2* n);

}  // namespace starvane
