#include "game/objects/object_world.h"

#include "game/objects/attractor.h"
#include "game/objects/game_object.h"
#include "game/objects/object_tick.h"
#include "game/objects/object_tuning.h"
#include "game/objects/player_ship.h"

namespace starvane {

void ObjectWorld::PurgeDeadObjects() {
  list(ListId::kAllObjects).ForEachRemovable<GameObject>([](GameObject& object) {
    if (object.Has(kDead)) {
      delete &object;
    }
  });
}

void ObjectWorld::DeleteAllObjects() {
  list(ListId::kAllObjects).ForEachRemovable<GameObject>([](GameObject& object) {
    delete &object;
  });
}

void ObjectWorld::TickPlayers() {
  list(ListId::kShips).ForEach<PlayerShip>([](PlayerShip& ship) {
    if (!ship.Has(kDead)) {
      TickObject(ship);
    }
  });
}

void ObjectWorld::TickOthers() {
  list(ListId::kAllObjects).ForEach<GameObject>([](GameObject& object) {
    if (!object.Has(kDead | kPlayer)) {
      TickObject(object);
    }
  });
}

bool ObjectWorld::InitGrids() {
  DeleteAllObjects();
  return objectGrid_.Create() && shotGrid_.Create();
}

void ObjectWorld::Reset() {
  DeleteAllObjects();
  liveEnemyCount = 0;
  shipShapeBuilt = false;
  shipAndRing = {};
  exhaustPhase = GetObjectTuning().ship.exhaustPhaseStart;
  refuseAllocation = nullptr;
}

ObjectWorld& GetObjectWorld() {
  static ObjectWorld world;
  return world;
}

PlayerShip* FirstLivePlayer() {
  PlayerShip* first = nullptr;
  GetObjectWorld().list(ListId::kShips).ForEach<PlayerShip>([&first](PlayerShip& ship) {
    if (first == nullptr && !ship.Has(kDead)) {
      first = &ship;
    }
  });
  return first;
}

Point2 ShipPosition(const PlayerShip& ship) {
  return ship.position;
}

ShipProgress ShipProgressOf(const PlayerShip& ship) {
  return ShipProgress{
      .score = ship.score,
      .lives = ship.lives,
      .bombs = ship.bombs,
      .multiplier = ship.multiplier,
      .hasFired = ship.hasFired != 0,
      .lostLife = ship.lostLife != 0,
      .survivalTime = ship.age,
  };
}

void SpawnPlayerShip(Point2 position) {
  GetObjectWorld().Make<PlayerShip>(position);
}

void SpawnBackgroundAttractor(Point2 position) {
  if (Attractor* attractor = GetObjectWorld().Make<Attractor>(position)) {
    attractor->MakeBackgroundAttractor();
  }
}

}  // namespace starvane
