/*
 * Changes an object's velocity in place, for a wall bounce and for homing on a point; neither
 * function moves the object.
 */
#include "game/objects/enemy_motion.h"

#include <cmath>

namespace starvane {

// With normal (1, 0), velocity (-3, 1) and factor 1.5, k is -4.5 and the velocity becomes (1.5,
// 1): a bounce that loses speed.
void ReflectOffWall(GameObject& object, const Point2& n, float factor) {
  const float k = factor * (object.velocity.x * n.x + object.velocity.y * n.y);
  object.velocity.x -= k * n.x;
  object.velocity.y -= k * n.y;
}

void AccelerateToward(GameObject& object, Point2 target, float stopDistance, float acceleration) {
  const Point2 d{target.x - object.position.x, target.y - object.position.y};
  const float dist = std::sqrt(d.x * d.x + d.y * d.y);
  // A stopDistance of 0 or more also keeps the division below away from a zero distance.
  if (dist > stopDistance) {
    object.velocity.x += d.x / dist * acceleration;
    object.velocity.y += d.y / dist * acceleration;
  }
}

}  // namespace starvane
