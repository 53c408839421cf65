// How shot-dodging enemies of both modes judge a shot and how hard they flee it.
#pragma once

#include <cmath>

namespace starvane {

// The danger of a shot at squared distance `distanceSquared` whose heading makes cosine
// `heading` with the line from it to the target: smaller is worse. Near shots flying
// straight at the target score lowest.
inline float ShotThreatScore(float distanceSquared, float heading, float headingWeight) {
  float weight = (heading + 1.0f) * headingWeight;
  return -std::fmaf(weight, headingWeight, -1.0f) * distanceSquared;
}

// The share of the dodge push for a shot whose aim is `h` (1 straight at the target, 0.5
// crosswise, 0 straight away): none up to `floor`, rising as sqrt(h) up to `knee`, then
// falling by `slope` per unit above it, so a shot dead on target is sidestepped gently.
inline float DodgeStrength(float h, float knee, float slope, float floor) {
  if (h > knee) {
    return 1.0f - (h - knee) * slope;
  }
  if (h > floor) {
    return std::sqrt(h);
  }
  return 0.0f;
}

}  // namespace starvane
