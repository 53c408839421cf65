/*
 * Creates, ticks and frees the first mode's objects by walking the lists of one shared
 * ObjectWorld. Objects come from Make or MakeAt, either of which may give null, and the spawn
 * functions then simply go without. A dead object stays in its lists with kDead set; the tick
 * walks skip it, and PurgeDeadObjects later frees it. InitGrids and Reset both empty the world
 * before touching other state.
 */
#include "game/objects/object_world.h"

#include "game/core/random.h"
#include "game/objects/attractor.h"
#include "game/objects/chain.h"
#include "game/objects/divider.h"
#include "game/objects/game_object.h"
#include "game/objects/hopper.h"
#include "game/objects/object_tick.h"
#include "game/objects/object_tuning.h"
#include "game/objects/paired_drone.h"
#include "game/objects/player_ship.h"
#include "game/objects/seekers.h"
#include "game/objects/shot_deflector.h"
#include "game/objects/shot_evader.h"
#include "game/objects/spawn_patterns.h"
#include "game/objects/spawn_tuning.h"
#include "kiln/base/never_destroyed.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

// One object of a kind at `at`, then the kind's cue, which plays also when there was no
// room for the object.
template <typename T>
void SpawnWithCue(const Point2& at, int32_t cue) {
  GetObjectWorld().Make<T>(at);
  PlayPrimaryCue(cue);
}

// Two Hoppers, each at its own random offset, drawn only for a hopper that has room.
void SpawnHopperPair(const Point2& at) {
  // The two hoppers are independent: if the first finds no room, the second is still tried.
  for (int32_t i = 0; i < 2; ++i) {
    GetObjectWorld().MakeAt<Hopper>([&at] {
      Point2 offset;
      RandomVector2(&offset, GetSpawnTuning().patterns.hopperSpread);
      return Point2{at.x + offset.x, at.y + offset.y};
    });
  }
}

}  // namespace

void ObjectWorld::PurgeDeadObjects() {
  list(ListId::kAllObjects).ForEachRemovable<GameObject>([](GameObject& object) {
    // Freeing waits for this walk, so a pointer to an object that died earlier in the step stays
    // usable until the purge.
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
    // Either flag is enough to skip the object. Ships are on this list too, and TickPlayers has
    // its own walk for them, so letting one through would tick it twice in a step.
    if (!object.Has(kDead | kPlayer)) {
      TickObject(object);
    }
  });
}

bool ObjectWorld::InitGrids() {
  DeleteAllObjects();
  // The shot grid is not attempted when the object grid fails.
  return objectGrid_.Create() && shotGrid_.Create();
}

void ObjectWorld::Reset() {
  // Comes first, so that anything the destructors do to the fields below is overwritten.
  DeleteAllObjects();
  liveEnemyCount = 0;
  // Makes the next ship build the outline again.
  shipShapeBuilt = false;
  shipAndRing = {};
  // Takes the phase from the tuning, so the tuning must be set before Reset; otherwise the
  // struct's default of 0 is used.
  exhaustPhase = GetObjectTuning().ship.exhaustPhaseStart;
  // Drops the allocation hook as well, so a test has to install its own after calling Reset.
  refuseAllocation = nullptr;
}

ObjectWorld& GetObjectWorld() {
  // The main loop and the grid worker read it until the process ends.
  static kiln::NeverDestroyed<ObjectWorld> world;
  return *world;
}

PlayerShip* FirstLivePlayer() {
  PlayerShip* first = nullptr;
  GetObjectWorld().list(ListId::kShips).ForEach<PlayerShip>([&first](PlayerShip& ship) {
    // The walk goes on to the end of the list, so the null test is what keeps a later live ship
    // from replacing the first.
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
  // The result is dropped: when the allocation fails there is no ship and the caller is not told.
  GetObjectWorld().Make<PlayerShip>(position);
}

void SpawnObjectOfType(int32_t kind, const Point2& position) {
  // One kind a line, with its cue.
  // clang-format off
  switch (kind) {
    case kSpawnJitterSeeker: SpawnWithCue<JitterSeeker>(position, 13); break;
    case kSpawnSeeker: SpawnWithCue<Seeker>(position, 14); break;
    case kSpawnShotEvader: SpawnWithCue<ShotEvader>(position, 16); break;
    case kSpawnDivider: SpawnWithCue<Divider>(position, 15); break;
    case kSpawnAttractor: SpawnWithCue<Attractor>(position, 17); break;
    case kSpawnShotDeflector: SpawnWithCue<ShotDeflector>(position, 22); break;
    case kSpawnHoppers: SpawnHopperPair(position); break;
    case kSpawnChainHead: SpawnWithCue<ChainHead>(position, 24); break;
    case kSpawnPairedDrones: SpawnDronePair(position); break;
    // An unknown kind spawns nothing and plays no cue.
    default: break;
  }
  // clang-format on
}

void SpawnBackgroundAttractor(const std::function<Point2()>& position) {
  if (Attractor* attractor = GetObjectWorld().MakeAt<Attractor>(position)) {
    attractor->MakeBackgroundAttractor();
  }
}

}  // namespace starvane
