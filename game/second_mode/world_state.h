// The second mode's world globals: its frame step, the bomb flash, the spawner's pause,
// the draw scale of the running game and the two circle shapes built at start-up.
#pragma once

#include <array>
#include <cstdint>

#include "game/core/title_data.h"

namespace starvane {

// Copied once from the game core's frame step.
extern float WorldFrameStep;
// Set by the craft's bomb; the arena border shows one white frame and clears it.
extern uint8_t BombFlash;
// 0 none, 1 requested by a lost life, 2 running.
extern int32_t SpawnPause;
// Scale of every shape and line of the mode, chosen at game start.
extern float WorldDrawScale;

// 24 and 12 segments on a circle: the gravity well's and the swarmer's shapes.
extern std::array<Point2, 48> CircleTable24;
extern std::array<Point2, 24> CircleTable12;

}  // namespace starvane
