/*
 * Every live entity in a list is measured against the well: a close enemy is swallowed, and others
 * within reach get a velocity change along a turned heading. Each swallow sets off the outward
 * blast over all three lists and adds to the well's mass, which in turn widens its reach. Pull and
 * blast share one force curve and write only velocities; moving the entities is left to others.
 */
#include "game/second_mode/well_forces.h"

#include <algorithm>
#include <cmath>

#include "game/core/float_ops.h"
#include "game/second_mode/game_events.h"
#include "game/second_mode/gravity_well.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/shards.h"

namespace starvane {
namespace {

const WellTuning& Tuning() {
  return GetSecondModeTuning().enemies.well;
}

// numerator / (distance x scale), held within 0 to the cap.
float ForceAt(float distance) {
  // The distance must not be zero; both callers skip that case first.
  const WellTuning& t = Tuning();
  const float f = t.forceNumerator / (distance * t.forceDistanceScale);
  return ClampBelow(ClampAbove(f, 0.0f, 0.0f), t.forceCap, t.forceCap);
}

float Length(float x, float y) {
  return static_cast<float>(std::sqrt(static_cast<double>(std::fma(y, y, x * x))));
}

// The blast runs before the debris exists, so the debris is not thrown by it. The caller's loop
// still reads e->next afterwards, so KillEntity must leave the entity linked and readable.
void Swallow(GravityWell* well, Entity* e) {
  PlayGameEventSound(EventEnemyDestroyed);
  RadialImpulseEverywhere(well);
  SpawnDebris(e->position, 15, Tuning().enemyDebrisSpeed);
  KillEntity(e);
  ++well->mass;
}

}  // namespace

void AttractToWell(GravityWell* well, EntityList& list) {
  const WellTuning& t = Tuning();
  for (Entity* e = list.head; e != nullptr; e = e->next) {
    if ((e->flags & FlagDead) != 0 || e == well) {
      continue;
    }
    const float dx = well->position.x - e->position.x;
    const float dy = well->position.y - e->position.y;
    const float length = Length(dx, dy);
    // Growth is 1 up to mass 3, then rises: mass 5 gives 1 + 2 x growthPerMass. It is worked out
    // per entity, so a swallow affects the entities after it in the same pass.
    const float growth =
        std::fma(static_cast<float>(std::max(well->mass - 3, 0)), t.growthPerMass, 1.0f);
    if ((e->flags & FlagEnemy) != 0 && length < well->GetRadius() * growth) {
      // The test sees the count before it is raised: 0 to 4 swallow, and the sixth enemy sees 5.
      if (well->absorbedThisFrame++ > 4) {
        continue;
      }
      Swallow(well, e);
      continue;
    }
    // Written as a negated "less than" so that a NaN length is skipped too; the zero test protects
    // the division below.
    if (!(length < growth * t.pullRange) || length == 0.0f) {
      continue;
    }
    const float inverse = 1.0f / length;
    const double heading = std::atan2(static_cast<double>(dy * inverse), dx * inverse);
    const float g = ForceAt(length);
    float k = growth * g;
    if ((e->flags & FlagShot) != 0) {
      k = k * t.shotPullFactor;
    }
    // The swirl angle uses the plain force g, so the shot and well factors change the strength of
    // the pull but not its direction.
    const double theta =
        std::fma(std::fma(static_cast<double>(g), t.swirlGain, t.swirlBase), t.swirlScale, heading);
    if ((e->flags & FlagWell) != 0) {
      k = k * t.wellOnWellFactor;
    }
    e->velocity.x = std::fma(static_cast<float>(std::cos(theta)), k, e->velocity.x);
    e->velocity.y = std::fma(static_cast<float>(std::sin(theta)), k, e->velocity.y);
  }
}

void RadialImpulse(const Entity* centre, EntityList& list) {
  const WellTuning& t = Tuning();
  for (Entity* e = list.head; e != nullptr; e = e->next) {
    if ((e->flags & FlagDead) != 0 || e == centre) {
      continue;
    }
    const float dx = centre->position.x - e->position.x;
    const float dy = centre->position.y - e->position.y;
    const float q = std::fma(dy, dy, dx * dx);
    // Squared distances are compared, so the square root is taken only for entities in reach.
    if (q >= t.impulseRadiusSq || q == 0.0f) {
      continue;
    }
    const float length = static_cast<float>(std::sqrt(static_cast<double>(q)));
    const float inverse = 1.0f / length;
    const float g = ForceAt(length);
    // dx and dy point toward the centre, so k is negative to push outward: an entity 10 to the
    // right has dx = -10, and -1 times a negative k raises its x velocity.
    const float k = (e->flags & FlagShard) != 0 ? -g * t.shardImpulseFactor * t.impulseSpeed
                                                : -g * t.impulseSpeed;
    e->velocity.x = std::fma(dx * inverse, k, e->velocity.x);
    e->velocity.y = std::fma(dy * inverse, k, e->velocity.y);
  }
}

// The passes share the well's mass and swallow count, so a swallow in the main list can already
// strengthen the pull on shots and shards.
void AttractToWellEverywhere(GravityWell* well) {
  EntityLists& lists = GetEntityLists();
  AttractToWell(well, lists.main);
  AttractToWell(well, lists.shots);
  AttractToWell(well, lists.shards);
}

// No list is relinked here, which lets Swallow call this while AttractToWell is still walking one
// of them.
void RadialImpulseEverywhere(const Entity* centre) {
  EntityLists& lists = GetEntityLists();
  RadialImpulse(centre, lists.main);
  RadialImpulse(centre, lists.shots);
  RadialImpulse(centre, lists.shards);
}

}  // namespace starvane
