// The first mode's share of the frame-state hash: what decides how a game goes on, so two
// runs of one script can be compared frame by frame.
#pragma once

#include "game/core/state_digest.h"

namespace starvane {

// Adds every object in all-objects order (kind, flags, motion, health), each ship's
// progress and timers, and the spawn director's state.
void AddFirstModeState(StateDigest& digest);

}  // namespace starvane
