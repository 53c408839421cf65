// The second mode's entry points, empty until it lands.
#include "game/second_mode/game_world.h"
#include "game/second_mode/entity_drawing.h"

namespace starvane {

int32_t HudLives = 0;
int32_t HudBombs = 0;
int32_t HudScore = 0;

void InitGameWorld() {}
void UpdateGameWorld() {}
void StartGameWorld() {}
void ClearGameWorld() {}

void DrawShards() {}

void DrawEntities() {}

void DrawArenaBorder() {}

}  // namespace starvane
