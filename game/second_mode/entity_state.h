// The second mode's share of the frame-state hash: what decides how its game goes on, so
// two runs of one script can be compared frame by frame in this mode as in the first.
#pragma once

#include "game/core/state_digest.h"

namespace starvane {

// Adds every entity of the shard, shot and main lists in list order (flags, motion, angle,
// colour, draw scale, materialise progress), the enemy count, the craft's record, the
// spawner's state, the world globals and the displayed lives, bombs and score.
void AddSecondModeState(StateDigest& digest);

}  // namespace starvane
