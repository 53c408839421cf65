/*
 * Keeps points inside an arena centred on the origin and reports the normal of the wall they
 * crossed. Each bounds call tests the point first, then takes the normal, and last moves the point
 * back. The sizes and normal values are shared state that SetArenaTuning must fill before the
 * first test.
 */
#include "game/core/arena.h"

namespace starvane {
namespace {

ArenaTuning arena;

// Here `a` limits y and `b` limits x; a point exactly on a wall is still inside.
bool Inside(float x, float y, float a, float b) {
  return x + b >= 0.0f && b - x >= 0.0f && y + a >= 0.0f && a - y >= 0.0f;
}

float NormalComponent(float value, float limit) {
  if (value < -limit) {
    return arena.normalPositive;
  }
  if (value > limit) {
    return arena.normalNegative;
  }
  return arena.normalZero;
}

// The normal of the wall or walls crossed; a corner's is scaled to unit length.
Point2 WallNormal(float x, float y, float a, float b) {
  float nx = NormalComponent(x, b);
  float ny = NormalComponent(y, a);
  float length2 = nx * nx + ny * ny;
  // With components of 1, -1 and 0, one wall gives a squared length of 1 and a corner gives 2, so
  // a threshold between them picks out corners, whose scale would be about 0.707.
  float s = length2 >= arena.cornerThreshold ? arena.cornerScale : arena.normalPositive;
  return Point2{nx * s, ny * s};
}

float ClampOnto(float value, float limit) {
  if (value >= limit) {
    return limit;
  }
  if (value <= -limit) {
    return -limit;
  }
  return value;
}

}  // namespace

ArenaTuning BindArenaTuning(const TitleData& data) {
  return ArenaTuning{
      .halfWidth = data.GetFloat("arena.half_width"),
      .halfHeight = data.GetFloat("arena.half_height"),
      .cornerX1 = data.GetFloat("arena.corner_x1"),
      .cornerX2 = data.GetFloat("arena.corner_x2"),
      .cornerY1 = data.GetFloat("arena.corner_y1"),
      .cornerY2 = data.GetFloat("arena.corner_y2"),
      .normalPositive = data.GetFloat("arena.normal_positive"),
      .normalNegative = data.GetFloat("arena.normal_negative"),
      .normalZero = data.GetFloat("arena.normal_zero"),
      .cornerThreshold = data.GetFloat("arena.corner_threshold"),
      .cornerScale = data.GetFloat("arena.corner_scale"),
      .rectLowerX = data.GetFloat("arena.rect_lower_x"),
      .rectLowerY = data.GetFloat("arena.rect_lower_y"),
      .rectMaxX = data.GetFloat("arena.rect_max_x"),
      .rectMinX = data.GetFloat("arena.rect_min_x"),
      .rectMaxY = data.GetFloat("arena.rect_max_y"),
      .rectMinY = data.GetFloat("arena.rect_min_y"),
  };
}

void SetArenaTuning(const ArenaTuning& tuning) {
  arena = tuning;
}

const ArenaTuning& GetArenaTuning() {
  return arena;
}

Point2* ArenaCornerPoint(Point2* p, int32_t index) {
  return ArenaCornerPoint(p, index, arena.cornerX1, arena.cornerX2, arena.cornerY1, arena.cornerY2);
}

// Indexes 0 to 3 go round the rectangle, so neighbours share an edge; other values do not wrap but
// give the origin.
Point2* ArenaCornerPoint(Point2* p, int32_t index, float x1, float x2, float y1, float y2) {
  switch (static_cast<uint32_t>(index)) {
    case 0:
      *p = Point2{x1, y1};
      break;
    case 1:
      *p = Point2{x2, y1};
      break;
    case 2:
      *p = Point2{x2, y2};
      break;
    case 3:
      *p = Point2{x1, y2};
      break;
    default:
      *p = Point2{0.0f, 0.0f};
      break;
  }
  return p;
}

bool BoundsOffsetOfPoint(Point2* p, Point2* n, float radius) {
  // Shrinking the arena by the radius lets the centre stand for the whole circle: half width 100
  // and radius 5 turn x = 97 into 95.
  float a = arena.halfHeight - radius;
  float b = arena.halfWidth - radius;
  if (Inside(p->x, p->y, a, b)) {
    return false;
  }
  *n = WallNormal(p->x, p->y, a, b);
  // Moving comes after the normal, since a point already on the limit no longer counts as across.
  // When the answer is false, neither `p` nor `n` is written.
  p->x = ClampOnto(p->x, b);
  p->y = ClampOnto(p->y, a);
  return true;
}

bool BoundsOffsetOfRect(Point2* p, Point2* n) {
  float a = arena.halfHeight;
  float b = arena.halfWidth;
  if (Inside(p->x, p->y, a, b)) {
    return false;
  }
  *n = WallNormal(p->x, p->y, a, b);
  // Unlike the circle's clamp, this puts the point at positions from the tuning, so the
  // rectangle's extent has to be allowed for in those values.
  if (p->x >= b) {
    p->x = arena.rectMaxX;
  } else if (p->x <= arena.rectLowerX) {
    p->x = arena.rectMinX;
  }
  if (p->y >= a) {
    p->y = arena.rectMaxY;
  } else if (p->y <= arena.rectLowerY) {
    p->y = arena.rectMinY;
  }
  return true;
}

}  // namespace starvane
