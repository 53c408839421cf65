/*
 * Measures how far a stick is pushed and turns small pushes into none, testing the capped length
 * from StickLength against the ship's dead zone.
 */
#include "game/objects/stick.h"

#include <cmath>

#include "game/objects/object_tuning.h"

namespace starvane {

float StickLength(float x, float y) {
  const ObjectTuning& t = GetObjectTuning();
  float squared = x * x + y * y;
  float length = std::sqrt(squared);
  if (squared == 0.0f) {
    return t.clampLow;
  }
  if (length - 1.0f >= 0.0f) {
    return t.clampHigh;
  }
  return length;
}

void ApplyStickDeadZone(Point2* out, float x, float y) {
  float m = StickLength(x, y);
  // The negated test also sends a NaN length to (0, 0).
  if (!(m >= GetObjectTuning().ship.deadZone)) {
    *out = Point2{0.0f, 0.0f};
    return;
  }
  // Dividing by the uncapped length keeps the direction: (3, 4) has length 5, and with m capped at
  // 1 it becomes (0.6, 0.8).
  float length = std::sqrt(x * x + y * y);
  *out = Point2{x / length * m, y / length * m};
}

}  // namespace starvane
