// The second game mode's world as the core drives it.
#pragma once

#include <cstdint>

namespace starvane {

// One-time set-up of the second mode: binds its title data (a fault ends start-up), then
// SetUpGameWorld.
void InitGameWorld();
// Its frame step, the bomb flash, the sound slots and the circle shapes, from the bound
// tuning.
void SetUpGameWorld();
// The second mode's world step, and the copy of the craft's lives, bombs and score into
// the displayed ones; every unpaused frame, in either mode.
void UpdateGameWorld();
// Starts a second-mode game: fresh entity lists, the craft with 3 lives and 3 bombs.
void StartGameWorld();
// Clears the entity lists and resets the spawner.
void ClearGameWorld();

// The displayed lives, bombs and score of the second mode.
extern int32_t HudLives;
extern int32_t HudBombs;
extern int32_t HudScore;

}  // namespace starvane
