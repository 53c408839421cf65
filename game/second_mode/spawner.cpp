#include "game/second_mode/spawner.h"

#include "game/second_mode/second_mode_tuning.h"

namespace starvane {
namespace {

SpawnerState g_spawner;

}  // namespace

SpawnerState& GetSpawnerState() {
  return g_spawner;
}

void ResetEntitySpawner() {
  g_spawner = SpawnerState{.countdown = GetSecondModeTuning().world.firstSpawnDelay};
}

// An empty entry point until the enemies and their spawner are built: no enemy appears.
void UpdateEntitySpawner() {}

}  // namespace starvane
