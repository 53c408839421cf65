/*
 * Holds the steering arithmetic of the hunters, free of state except for ChaseCraft, which looks
 * up the craft and the tuning.
 */
#include "game/second_mode/hunting.h"

#include <cmath>

#include "game/second_mode/craft.h"
#include "game/second_mode/entity_lists.h"
#include "game/second_mode/second_mode_tuning.h"

namespace starvane {

void ChaseStep(Point2* velocity, Point2 position, Point2 target, float minDistance, float accel) {
  const float dx = target.x - position.x;
  const float dy = target.y - position.y;
  const float length =
      static_cast<float>(std::sqrt(static_cast<double>(std::fma(dy, dy, dx * dx))));
  // With a minimum distance of 0 or more, the strict test also keeps a zero length out of the
  // division.
  if (length > minDistance) {
    const float inverse = 1.0f / length;
    velocity->x = std::fma(dx * inverse, accel, velocity->x);
    velocity->y = std::fma(dy * inverse, accel, velocity->y);
  }
}

void ChaseCraft(Entity& hunter, float accel) {
  if (const Craft* craft = GetEntityLists().craft) {
    ChaseStep(&hunter.velocity, hunter.position, craft->position,
              GetSecondModeTuning().enemies.hunters.chaseMinDistance, accel);
  }
}

float ShotThreatValue(float q, float heading, float headingWeight) {
  const float weighted = (heading + 1.0f) * headingWeight;
  // headingWeight enters twice. At q = 100 and weight 0.5, a shot coming straight on is valued at
  // 100 x (1 - 1 x 0.5) = 50, and one flying away at 100.
  return q * std::fma(-weighted, headingWeight, 1.0f);
}

float DodgeFactor(float h, float floor, float knee, float slope) {
  if (h > knee) {
    // Past the knee the push starts again from 1, so it joins the square root smoothly in value
    // just when the knee is 1.
    return 1.0f - (h - knee) * slope;
  }
  if (h > floor) {
    return static_cast<float>(std::sqrt(static_cast<double>(h)));
  }
  return 0.0f;
}

}  // namespace starvane
