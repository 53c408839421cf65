// The steps every hunting enemy shares: accelerating towards a target under a minimum
// distance, and judging how dangerous a shot is and how hard to dodge it.
#pragma once

#include "game/core/title_data.h"

namespace starvane {

class Entity;

// velocity += (target - position) / L x accel, only while L > minDistance (strictly).
void ChaseStep(Point2* velocity, Point2 position, Point2 target, float minDistance, float accel);
// The chase step towards the craft with the mode's minimum distance; nothing without one.
void ChaseCraft(Entity& hunter, float accel);

// Weighted distance of a shot at squared distance q whose heading cosine towards the
// hunter is `heading` (1 straight at it, -1 straight away): smaller is more dangerous.
float ShotThreatValue(float q, float heading, float headingWeight);
// The dodge push for heading value h: 0 up to the floor, sqrt(h) up to the knee, then
// falling off with `slope`.
float DodgeFactor(float h, float floor, float knee, float slope);

}  // namespace starvane
