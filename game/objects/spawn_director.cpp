// The spawn director: empty until the enemies land.
#include "game/objects/object_world.h"

namespace starvane {

void ResetSpawnDirector() {}
void UpdateSpawnDirector() {}

Point2 FindSpawnPoint(float /*minimumDistance*/) {
  return Point2{};
}

}  // namespace starvane
