/*
 * Spreads overlapping actors of one type by changing both velocities of each pair, never their
 * positions.
 */
#include "game/objects/separation.h"

#include <cmath>

#include "game/core/random.h"
#include "game/objects/game_object.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"

namespace starvane {

void SeparateSameKind(Actor& a, float range, float strength) {
  const ObjectTuning::Grid& t = GetObjectTuning().grid;
  GetObjectWorld().objectGrid().ForEachInBox<Actor>(a.position, range, [&](Actor& b) {
    if (&b == &a || b.typeId != a.typeId) {
      return;
    }
    // With radii 10 and 10 and a distance of 15 the overlap is 5, so each velocity changes by 5
    // times strength times t.push, in opposite directions.
    float dx = b.position.x - a.position.x;
    float dy = b.position.y - a.position.y;
    float d2 = dx * dx + dy * dy;
    float s = a.radius + b.radius;
    if (!(s * s > d2)) {
      return;
    }
    // Near distance 0 the line between the two gives no usable direction, and the division below
    // would blow up.
    if (d2 < t.coincide) {
      Point2 kick;
      RandomVector2(&kick, 1.0f);
      a.velocity.x += kick.x;
      a.velocity.y += kick.y;
      RandomVector2(&kick, 1.0f);
      b.velocity.x += kick.x;
      b.velocity.y += kick.y;
      return;
    }
    float distance = std::sqrt(d2);
    float p = strength * (s - distance);
    Point2 push{p * t.push * dx / distance, p * t.push * dy / distance};
    a.velocity.x -= push.x;
    a.velocity.y -= push.y;
    b.velocity.x += push.x;
    b.velocity.y += push.y;
  });
}

}  // namespace starvane
