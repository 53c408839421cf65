// Motion rules the enemy kinds share.
#pragma once

#include "game/objects/game_object.h"

namespace starvane {

// The velocity less `factor` times its part along the wall normal `n`: 2 mirrors it.
void ReflectOffWall(GameObject& object, const Point2& n, float factor);

// Adds `acceleration` along the way to `target` unless it is `stopDistance` or nearer.
void AccelerateToward(GameObject& object, Point2 target, float stopDistance, float acceleration);

}  // namespace starvane
