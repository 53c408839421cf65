// The spawner's state: the difficulty, the countdown to the next spawn action, the phase
// and the current wave. Reset at the start and the end of every game.
#pragma once

#include <cstdint>

namespace starvane {

struct SpawnerState {
  float difficulty = 0.0f;
  float countdown = 0.0f;
  int32_t phase = 0;
  int32_t waveKind = 0;
  int32_t waveCount = 0;
};

SpawnerState& GetSpawnerState();
// Difficulty 0, the first-spawn delay, phase and wave 0.
void ResetEntitySpawner();
// One frame of the spawner; only while a craft exists.
void UpdateEntitySpawner();

}  // namespace starvane
