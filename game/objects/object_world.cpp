// The first mode's entry points, empty until its objects land: the world holds no
// objects, so there is never a ship to read.
#include "game/objects/object_world.h"
#include "game/objects/object_drawing.h"

namespace starvane {

void ObjectWorld::PurgeDeadObjects() {}
void ObjectWorld::DeleteAllObjects() {}
void ObjectWorld::TickPlayers() {}
void ObjectWorld::TickOthers() {}

ObjectWorld& GetObjectWorld() {
  static ObjectWorld world;
  return world;
}

void InitObjectGrids() {}
void CollideProjectiles() {}
void CollidePickupsWithPlayers() {}

PlayerShip* FirstLivePlayer() {
  return nullptr;
}

Point2 ShipPosition(const PlayerShip& /*ship*/) {
  return Point2{};
}

ShipProgress ShipProgressOf(const PlayerShip& /*ship*/) {
  return ShipProgress{};
}

void SpawnPlayerShip(Point2 /*position*/) {}
void ResetSpawnDirector() {}
void UpdateSpawnDirector() {}

Point2 FindSpawnPoint(float /*minimumDistance*/) {
  return Point2{};
}

void SpawnBackgroundAttractor(Point2 /*position*/) {}

void DrawObjectLists() {}

}  // namespace starvane
