// How the craft reads its controller: the input ids a control scheme picks for moving,
// aiming and bombing, and the wrapped heading error it turns by.
#pragma once

#include <cstdint>

namespace starvane {

struct CraftControlIds {
  uint32_t moveX, moveY;
  uint32_t aimX, aimY;
  uint32_t bombFirst, bombSecond;  // the second is read only while the first is idle
};

// The ids of the ControlSettings scheme bits (move, aim and bomb choices).
CraftControlIds ControlIdsForScheme(uint32_t schemeBits);

// The turn from `angle` to `target`, wrapped to half a turn either way; the wrap is in
// double precision through the turn factors.
double WrappedHeadingError(float target, float angle, double turnsPerRadian, double radiansPerTurn);

}  // namespace starvane
