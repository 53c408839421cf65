// The spawn director and the attract mode's attractor: empty until the enemies land.
#include "game/objects/object_world.h"

namespace starvane {

void ResetSpawnDirector() {}
void UpdateSpawnDirector() {}

Point2 FindSpawnPoint(float /*minimumDistance*/) {
  return Point2{};
}

void SpawnBackgroundAttractor(Point2 /*position*/) {}

}  // namespace starvane
