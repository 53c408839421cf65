/*
 * Creates the spawner's enemies and works out where they go. The random, corner and ring functions
 * each choose a point and pass it to SpawnEntityOfKind, which builds the enemy, places it, adds it
 * to the lists and plays its sound. Random points and a well's starting spin draw on the one roll
 * source behind SpawnRoll, so adding, removing or reordering a roll changes what every later roll
 * decides.
 */
#include "game/second_mode/spawn_placement.h"

#include <cmath>

#include "game/core/arena.h"
#include "game/core/random.h"
#include "game/second_mode/craft.h"
#include "game/second_mode/entity_lists.h"
#include "game/second_mode/game_events.h"
#include "game/second_mode/gravity_well.h"
#include "game/second_mode/hunters.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/splitter.h"

namespace starvane {
namespace {

float RandomUnit() {
  return RandomFloat(1.0f);
}

// Never null: it starts at RandomUnit and SetSpawnRollSource swaps null for the same function, so
// SpawnRoll can call it unchecked.
SpawnRollSource g_roll = &RandomUnit;

const SpawnerTuning& Tuning() {
  return GetSecondModeTuning().enemies.spawner;
}

GravityWell* NewGravityWell() {
  const WellTuning& t = GetSecondModeTuning().enemies.well;
  GravityWell* well = new GravityWell;
  well->colour = {1.0f, t.green, t.blue, 1.0f};
  well->flags = FlagEnemy | FlagMaterialising | FlagWell;
  // A well uses one roll more than the other kinds. In SpawnAtRandom that roll comes after those
  // for the position, because the position is an argument and is worked out first.
  well->spin = GetSecondModeTuning().world.fullTurn * SpawnRoll();
  well->radius = WellRadius(well->mass, 0.0f, false);
  return well;
}

// The class of `kind` with its colour and flags, and its spawn event; null for others.
Entity* NewEnemyOfKind(int32_t kind, GameEvent* event) {
  Entity* e = nullptr;
  switch (kind) {
    case KindChaser:
      e = new Chaser;
      e->colour = {0.0f, 1.0f, 1.0f, 1.0f};
      *event = EventChaserSpawned;
      break;
    case KindDodger:
      e = new Dodger;
      e->colour = {0.0f, 1.0f, 0.0f, 1.0f};
      *event = EventDodgerSpawned;
      break;
    case KindSplitter:
      e = new Splitter;
      e->colour = {1.0f, 0.0f, 1.0f, 1.0f};
      *event = EventSplitterSpawned;
      break;
    case KindGravityWell:
      *event = EventWellSpawned;
      return NewGravityWell();
    default:
      return nullptr;
  }
  // This replaces whatever flags the constructor set. Wells return earlier because they also need
  // FlagWell.
  e->flags = FlagEnemy | FlagMaterialising;
  return e;
}

}  // namespace

float SpawnRoll() {
  return g_roll();
}

void SetSpawnRollSource(SpawnRollSource source) {
  g_roll = source != nullptr ? source : &RandomUnit;
}

void SpawnEntityOfKind(int32_t kind, const Point2* position) {
  GameEvent event{};
  Entity* e = NewEnemyOfKind(kind, &event);
  if (e == nullptr) {
    return;
  }
  e->position = *position;
  AddEntity(e);
  PlayGameEventSound(event);
}

Point2* PickSpawnPosition(Point2* out, float minDistance) {
  const SpawnerTuning& t = Tuning();
  const WorldTuning& w = GetSecondModeTuning().world;
  // Distances are compared squared. For a minDistance of 100 the limit is 10000: an offset of (60,
  // 90) gives 11700 and is accepted, while (60, 70) gives 8500 and is drawn again.
  const float limit = minDistance * minDistance;
  *out = Point2{0.0f, 0.0f};
  for (int32_t attempt = 0; attempt < 32; ++attempt) {
    // A roll of 0 lands on the negative arena edge, which relies on the arena being centred on the
    // origin. Each attempt uses two rolls, x before y.
    out->x = std::fma(SpawnRoll(), t.spawnSpanX, -w.arenaMaxX);
    out->y = std::fma(SpawnRoll(), t.spawnSpanY, -w.arenaMaxY);
    const Craft* craft = GetEntityLists().craft;
    if (craft == nullptr) {
      break;
    }
    // The distance is measured from the craft's position extrapolated by lookAheadTime, so a fast
    // craft is not met by an enemy in its path.
    const float px = std::fma(craft->velocity.x, t.lookAheadTime, craft->position.x);
    const float py = std::fma(craft->velocity.y, t.lookAheadTime, craft->position.y);
    const float dx = out->x - px;
    const float dy = out->y - py;
    if (std::fma(dy, dy, dx * dx) > limit) {
      break;
    }
  }
  return out;
}

void SpawnAtRandom(int32_t kind, float minDistance) {
  Point2 at;
  SpawnEntityOfKind(kind, PickSpawnPosition(&at, minDistance));
}

void SpawnAtRandomFar(int32_t kind) {
  SpawnAtRandom(kind, Tuning().spawnDistanceFar);
}

void SpawnAtRandomNear(int32_t kind) {
  SpawnAtRandom(kind, Tuning().spawnDistanceNear);
}

Point2* CornerSpawnPosition(Point2* out, int32_t corner) {
  const SpawnerTuning& t = Tuning();
  return ArenaCornerPoint(out, corner, t.cornerMinX, t.cornerMaxX, t.cornerMinY, t.cornerMaxY);
}

void SpawnAtCorners(int32_t kind) {
  for (int32_t corner = 0; corner < 4; ++corner) {
    Point2 at;
    SpawnEntityOfKind(kind, CornerSpawnPosition(&at, corner));
  }
}

void SpawnRing(int32_t kind, int32_t count, float radius) {
  const SpawnerTuning& t = Tuning();
  const float fullTurn = GetSecondModeTuning().world.fullTurn;
  for (int32_t i = 0; i < count; ++i) {
    // i / count stays below 1, so the last point never doubles the first: a count of 4 gives 0,
    // 1/4, 1/2 and 3/4 of a turn.
    const float a = static_cast<float>(i) / static_cast<float>(count) * fullTurn;
    const Craft* craft = GetEntityLists().craft;
    const double r = radius;
    Point2 at{static_cast<float>(std::fma(r, std::cos(static_cast<double>(a)), craft->position.x)),
              static_cast<float>(std::fma(r, std::sin(static_cast<double>(a)), craft->position.y))};
    // x and y are clamped separately, so a ring near a wall is flattened against it and keeps its
    // full count.
    if (at.x >= t.cornerMaxX) {
      at.x = t.ringClampHighX;
    } else if (at.x <= t.cornerMinX) {
      at.x = t.ringClampLowX;
    }
    if (at.y >= t.cornerMaxY) {
      at.y = t.ringClampHighY;
    } else if (at.y <= t.cornerMinY) {
      at.y = t.ringClampLowY;
    }
    SpawnEntityOfKind(kind, &at);
  }
}

}  // namespace starvane
