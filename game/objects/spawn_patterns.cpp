/*
 * Picks the points at which objects of a spawn kind appear and hands each to SpawnObjectOfType.
 * The random and ring patterns look up the first live ship and the pattern tuning on each call, so
 * the tuning has to be set before the first spawn. GameSpawnActions lays the director's abstract
 * actions over these functions, which is how a director step reaches the world.
 */
#include "game/objects/spawn_patterns.h"

#include "console/crt/rand.h"
#include "game/core/arena.h"
#include "game/core/float_ops.h"
#include "game/core/random.h"
#include "game/objects/game_object.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/spawn_director.h"
#include "game/objects/spawn_search.h"
#include "game/objects/spawn_tuning.h"
#include "kiln/base/never_destroyed.h"

namespace starvane {
namespace {

// Holds no state of its own, so the one instance behind WorldSpawnActions can serve each step.
class GameSpawnActions final : public SpawnDirectorActions {
 public:
  float Roll() override { return RandomFloat(1.0f); }
  int32_t Rand() override { return console::crt::rand(); }
  int32_t CountHostiles() override { return CountLiveEnemies(); }
  bool LivePlayerPosition(Point2* position) override {
    const PlayerShip* ship = FirstLivePlayer();
    if (ship == nullptr) {
      // `position` is left unwritten here; callers must test the result before reading it.
      return false;
    }
    *position = ship->position;
    return true;
  }
  void Away(int32_t kind) override { SpawnObjectAwayFromPlayer(kind); }
  void Away2(int32_t kind) override { SpawnObjectAwayFromPlayer2(kind); }
  void Corners(int32_t kind) override { SpawnObjectsAtCorners(kind); }
  void AtCorner(int32_t kind, int32_t corner) override { SpawnObjectAtCorner(kind, corner); }
  void Ring(int32_t kind, int32_t count, float radius) override {
    SpawnObjectsInRing(kind, count, radius);
  }
};

}  // namespace

Point2 FindSpawnPoint(float minimumDistance) {
  const PlayerShip* ship = FirstLivePlayer();
  PlayerCourse course{};
  if (ship != nullptr) {
    course = PlayerCourse{ship->position, ship->velocity};
  }
  // A null course makes the search take its first draw. Otherwise it measures from the predicted
  // point: a ship at x 10 with velocity 2 and a lead time of 5 is avoided around x 20, not 10.
  return SearchSpawnPoint(ship != nullptr ? &course : nullptr, GetSpawnTuning().patterns.leadTime,
                          minimumDistance, [] {
                            Point2 p;
                            RandomVector2B(&p);
                            return p;
                          });
}

void SpawnObjectAtRandomPoint(int32_t kind, float minimumDistance) {
  SpawnObjectOfType(kind, FindSpawnPoint(minimumDistance));
}

void SpawnObjectAwayFromPlayer(int32_t kind) {
  SpawnObjectAtRandomPoint(kind, GetSpawnTuning().patterns.spawnClearance);
}

void SpawnObjectAwayFromPlayer2(int32_t kind) {
  SpawnObjectAtRandomPoint(kind, GetSpawnTuning().patterns.spawnClearance2);
}

void SpawnObjectsAtCorners(int32_t kind) {
  for (int32_t corner = 0; corner < 4; ++corner) {
    SpawnObjectAtCorner(kind, corner);
  }
}

void SpawnObjectAtCorner(int32_t kind, int32_t corner) {
  Point2 point;
  ArenaCornerPoint(&point, corner);
  SpawnObjectOfType(kind, point);
}

void SpawnObjectsInRing(int32_t kind, int32_t count, float radius) {
  const PlayerShip* ship = FirstLivePlayer();
  // A ring needs a ship as its centre, so without one the request is dropped, not put off.
  if (ship == nullptr || count <= 0) {
    return;
  }
  const float arc = GetSpawnTuning().patterns.ringArc;
  for (int32_t i = 0; i < count; ++i) {
    // The casts come before the division, since integer division would give 0 for every i. With a
    // count of 4 the fractions are 0, 0.25, 0.5 and 0.75; the arc's end gets no object, so on a
    // full circle the last does not land on the first.
    float angle = static_cast<float>(i) / static_cast<float>(count) * arc;
    Point2 point{ship->position.x + CosF(angle) * radius, ship->position.y + SinF(angle) * radius};
    SpawnObjectOfType(kind, point);
  }
}

int32_t CountLiveEnemies() {
  int32_t count = 0;
  GetObjectWorld().list(ListId::kActors).ForEach<GameObject>([&count](GameObject& object) {
    // Only the hostile flag is tested, so a killed object still counts until it leaves the list.
    if (object.Has(kHostile)) {
      ++count;
    }
  });
  return count;
}

SpawnDirectorActions& WorldSpawnActions() {
  static kiln::NeverDestroyed<GameSpawnActions> actions;  // the main loop spawns to the end
  return *actions;
}

}  // namespace starvane
