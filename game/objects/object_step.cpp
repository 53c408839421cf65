// Apart from the world, so that a test linking stand-ins for the world's parts records
// the real order.
#include "game/objects/object_world.h"

namespace starvane {

void StepObjects() {
  ObjectWorld& world = GetObjectWorld();
  world.PurgeDeadObjects();
  world.TickPlayers();
  world.TickOthers();
  CollideProjectiles();
  CollidePickupsWithPlayers();
}

}  // namespace starvane
