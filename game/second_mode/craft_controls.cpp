/*
 * Finds the signed shortest turn from one heading to another by removing whole turns from their
 * difference.
 */
#include "game/second_mode/craft_controls.h"

#include <cmath>

namespace starvane {

double WrappedHeadingError(float target, float angle, double turnsPerRadian,
                           double radiansPerTurn) {
  double turns = static_cast<double>(target - angle) * turnsPerRadian;
  // A difference of 0.75 turns rounds to 1 and leaves -0.25, a quarter turn the other way.
  turns -= std::nearbyint(turns);
  return turns * radiansPerTurn;
}

}  // namespace starvane
