/*
 * Holds the one definition of the mode's shared globals; all start at zero except WorldDrawScale,
 * which starts at 1.
 */
#include "game/second_mode/world_state.h"

#include "game/second_mode/game_world.h"

namespace starvane {

float WorldFrameStep = 0.0f;
uint8_t BombFlash = 0;
int32_t SpawnPause = 0;
float WorldDrawScale = 1.0f;
std::array<Point2, 48> CircleTable24{};
std::array<Point2, 24> CircleTable12{};

int32_t HudLives = 0;
int32_t HudBombs = 0;
int32_t HudScore = 0;

}  // namespace starvane
