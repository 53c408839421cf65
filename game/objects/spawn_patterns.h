// The spawn patterns: a spawn kind (a small number naming an enemy kind) made into live
// objects at a point, at a random point clear of the ship's path, at the arena corners, or
// on a ring round the ship.
#pragma once

#include <cstdint>

#include "game/core/title_data.h"

namespace starvane {

class SpawnDirectorActions;

enum SpawnKind : int32_t {
  kSpawnJitterSeeker = 0,
  kSpawnSeeker = 1,
  kSpawnShotEvader = 2,
  kSpawnDivider = 3,
  kSpawnAttractor = 4,
  kSpawnShotDeflector = 5,
  kSpawnHoppers = 6,  // two, each at its own random offset
  kSpawnChainHead = 7,
  kSpawnPairedDrones = 8,  // a pair, the second at a random offset
};

// Makes the objects of `kind` at `position` and plays the kind's cue; any other kind makes
// nothing.
void SpawnObjectOfType(int32_t kind, const Point2& position);

// FindSpawnPoint (object_world.h) at `minimumDistance`, then the kind there.
void SpawnObjectAtRandomPoint(int32_t kind, float minimumDistance);
// The same at the far and the near clearance.
void SpawnObjectAwayFromPlayer(int32_t kind);
void SpawnObjectAwayFromPlayer2(int32_t kind);
// At corners 0 to 3 in turn, or at one corner.
void SpawnObjectsAtCorners(int32_t kind);
void SpawnObjectAtCorner(int32_t kind, int32_t corner);
// `count` objects spread over the ring arc at `radius` round the ship, the first on its
// positive x side; the points are not kept inside the arena.
void SpawnObjectsInRing(int32_t kind, int32_t count, float radius);
// Hostile objects of the actor list, counting those killed but not yet purged.
int32_t CountLiveEnemies();

// The director's reach into the game: these patterns and the title's random generator.
SpawnDirectorActions& WorldSpawnActions();

}  // namespace starvane
