// The stick dead zone both modes' craft read their sticks through.
#pragma once

#include "game/core/title_data.h"

namespace starvane {

// The stick's length, 0 for a stick at rest and capped at the clamp's upper end.
float StickLength(float x, float y);

// The stick vector when its length reaches the dead zone (capped at length 1), else (0, 0).
void ApplyStickDeadZone(Point2* out, float x, float y);

}  // namespace starvane
