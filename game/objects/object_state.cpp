/*
 * Feeds the game's state into a digest in a fixed sequence: first the common fields of the
 * objects, then the ships' own progress, then the spawn director. The walks follow list order, so
 * creation order takes part in what is fed.
 */
#include "game/objects/object_state.h"

#include "game/objects/game_object.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/spawn_director.h"

namespace starvane {
namespace {

void AddObject(StateDigest& digest, const GameObject& object) {
  digest.Add(object.typeId);
  digest.Add(object.flags);
  digest.Add(object.position);
  digest.Add(object.velocity);
  digest.Add(object.angle);
  digest.Add(object.scale);
  digest.Add(object.radius);
  digest.Add(object.spawnIn);
  // Health exists only in Actor, so the flag has to be checked before the cast.
  if (object.Has(kIsActor)) {
    digest.Add(static_cast<const Actor&>(object).health);
  }
}

void AddShip(StateDigest& digest, const PlayerShip& ship) {
  digest.Add(ship.score);
  digest.Add(ship.lives);
  digest.Add(ship.bombs);
  digest.Add(ship.weapon);
  digest.Add(ship.volleysLeft);
  digest.Add(ship.multiplier);
  digest.Add(ship.killCount);
  digest.Add(ship.fireCooldown);
  digest.Add(ship.bombCooldown);
  digest.Add(ship.invulnerableTime);
  digest.Add(ship.deadTimer);
  digest.Add(ship.shieldTime);
  digest.Add(ship.age);
}

void AddDirector(StateDigest& digest, const SpawnDirectorState& director) {
  digest.Add(director.clock);
  digest.Add(director.countdown);
  digest.Add(director.phase);
  digest.Add(director.burstKind);
  digest.Add(director.burstCount);
}

}  // namespace

void AddFirstModeState(StateDigest& digest) {
  ObjectWorld& world = GetObjectWorld();
  // Dead objects are not filtered out: one still linked in the list is added, and its flags tell
  // it apart from a live one.
  world.list(ListId::kAllObjects).ForEach<GameObject>([&](const GameObject& object) {
    AddObject(digest, object);
  });
  world.list(ListId::kShips).ForEach<PlayerShip>([&](const PlayerShip& ship) {
    AddShip(digest, ship);
  });
  AddDirector(digest, GetSpawnDirectorState());
}

}  // namespace starvane
