/*
 * Feeds the second mode's state into a digest: the entities in list order, then the enemy count,
 * the craft, the spawner and the world's globals. A new field that affects play must be added here
 * by hand to be covered.
 */
#include "game/second_mode/entity_state.h"

#include "game/second_mode/craft.h"
#include "game/second_mode/entity_lists.h"
#include "game/second_mode/game_world.h"
#include "game/second_mode/spawner.h"
#include "game/second_mode/world_state.h"

namespace starvane {
namespace {

// The next link is left out because it is a memory address, which can differ between runs with
// equal state.
void AddEntityState(StateDigest& digest, const Entity& e) {
  digest.Add(e.flags);
  digest.Add(e.position);
  digest.Add(e.velocity);
  digest.Add(e.angle);
  digest.Add(e.colour);
  digest.Add(e.drawScale);
  digest.Add(e.materialise);
}

void AddList(StateDigest& digest, const EntityList& list) {
  for (const Entity* e = list.head; e != nullptr; e = e->next) {
    AddEntityState(digest, *e);
  }
}

void AddCraft(StateDigest& digest, const Craft& craft) {
  digest.Add(craft.fireCooldown);
  digest.Add(craft.shield);
  digest.Add(craft.bombLatch);
  digest.Add(craft.bombs);
  digest.Add(craft.score);
  digest.Add(craft.lives);
  digest.Add(craft.weaponKind);
  digest.Add(craft.powerUpVolleys);
  digest.Add(craft.wallBumpDebounce);
  digest.Add(craft.nextBombScore);
  digest.Add(craft.nextLifeScore);
  digest.Add(craft.nextPowerUpScore);
  digest.Add(craft.engineSoundOn);
  digest.Add(craft.weaponUpgraded);
  digest.Add(craft.respawnCountdown);
}

void AddSpawner(StateDigest& digest, const SpawnerState& spawner) {
  digest.Add(spawner.difficulty);
  digest.Add(spawner.countdown);
  digest.Add(spawner.phase);
  digest.Add(spawner.waveKind);
  digest.Add(spawner.waveCount);
}

}  // namespace

void AddSecondModeState(StateDigest& digest) {
  const EntityLists& lists = GetEntityLists();
  AddList(digest, lists.shards);
  AddList(digest, lists.shots);
  AddList(digest, lists.main);
  digest.Add(lists.enemyCount);
  // The craft's base fields went in with the main list; this adds its own, and nothing at all when
  // there is no craft.
  if (lists.craft != nullptr) {
    AddCraft(digest, *lists.craft);
  }
  AddSpawner(digest, GetSpawnerState());
  // DrawArenaBorder resets this, so a digest taken before drawing can differ from one taken after.
  digest.Add(BombFlash);
  digest.Add(SpawnPause);
  digest.Add(WorldDrawScale);
  digest.Add(HudLives);
  digest.Add(HudBombs);
  digest.Add(HudScore);
}

}  // namespace starvane
