/*
 * Moves a brood through two phases, split by freeFlight. While it is positive the brood coasts at
 * its launch velocity without steering or damping; afterwards it chases the first live player with
 * a wander on top. Without a live ship the second phase changes no velocity. The outline is shared
 * by all broods and built once.
 */
#include "game/objects/attractor_brood.h"

#include <array>
#include <cmath>

#include "game/core/float_ops.h"
#include "game/core/frame_step.h"
#include "game/core/random.h"
#include "game/objects/enemy_motion.h"
#include "game/objects/enemy_tuning.h"
#include "game/objects/kills.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"

namespace starvane {
namespace {

constexpr int32_t kOutlineSegments = 12;

std::array<Point2, 2 * kOutlineSegments> outline;
bool outlineBuilt = false;

const Point2* SharedOutline() {
  if (!outlineBuilt) {
    const EnemyTuning& t = GetEnemyTuning();
    const float r = t.attractor.baseRadius;
    auto at = [&](int32_t i) {
      const double b = static_cast<float>(i) * t.brood.angleUnit * t.brood.outlineStep;
      // The radius is baked into the points when the first brood is made, so later changes to
      // baseRadius do not reach this outline.
      return Point2{r * static_cast<float>(std::cos(b)), r * static_cast<float>(std::sin(b))};
    };
    for (int32_t i = 0; i < kOutlineSegments; ++i) {
      outline[2 * i] = at(i);
      outline[2 * i + 1] = at(i + 1);
    }
    outlineBuilt = true;
  }
  return outline.data();
}

}  // namespace

AttractorBrood::AttractorBrood(Point2 position_, float launchAngle, float launchSpeed)
    : Actor(position_, kTypeAttractorBrood) {
  const EnemyTuning& t = GetEnemyTuning();
  freeFlight = t.brood.freeFlight;
  colourPhase = RandomFloat(t.brood.angleUnit);
  // Update lifts kNoShipContact in the step where freeFlight runs out, so the tuned flight time
  // has to start above 0.
  flags |= kHostile | kNoShipContact;
  // The speed passed in is a factor on the tuned launchSpeed, which lets each ring of a burst fly
  // at its own pace.
  velocity = Point2{CosF(launchAngle) * launchSpeed * t.brood.launchSpeed,
                    SinF(launchAngle) * launchSpeed * t.brood.launchSpeed};
  angle = launchAngle;
  colour = Colour{t.attractor.startBlue, t.attractor.warningGreen, 1.0f, 1.0f};
  radius = t.attractor.baseRadius;
  shape = SharedOutline();
  shapePointCount = 2 * kOutlineSegments;
  CountAsLiveEnemy();
}

void AttractorBrood::Update() {
  const EnemyTuning& t = GetEnemyTuning();
  const float step = GetFrameStep();
  const PlayerShip* ship = FirstLivePlayer();
  if (freeFlight > 0.0f) {
    freeFlight -= step;
    // Steering begins with the next update, since the chase is the other branch.
    if (freeFlight <= 0.0f) {
      flags &= ~kNoShipContact;
    }
  } else if (ship != nullptr) {
    AccelerateToward(*this, ship->position, t.attractor.driftStopDistance,
                     GetObjectTuning().kills.explosionSpeed);
    // The timer starts at 0, so the first chasing update draws a wander. It is then added on each
    // chasing update until the timer runs out.
    wanderTimer -= step;
    if (!(wanderTimer > 0.0f)) {
      RandomVector2(&wander, t.brood.wanderScale);
      // Lasts between one and two times startBlue, which is also a colour value.
      wanderTimer = (1.0f + RandomFloat(1.0f)) * t.attractor.startBlue;
    }
    velocity.x += wander.x;
    velocity.y += wander.y;
    velocity.x *= t.brood.damping;
    velocity.y *= t.brood.damping;
  }
  // One offset moves red, green and blue together, so the brood brightens and dims as a whole.
  colourPhase += t.attractor.warningBlue;
  const float c = CosF(colourPhase) * t.attractor.swirlMagnitude;
  colour = Colour{t.attractor.startBlue + c, t.attractor.warningGreen + c, 1.0f + c, 1.0f};
}

void AttractorBrood::OnArenaEdge(const Point2& normal) {
  ReflectOffWall(*this, normal, GetObjectTuning().doubling);
}

void AttractorBrood::Kill(GameObject* killer, float /*damage*/) {
  KillEnemy(*this, killer, GetObjectTuning().kills.explosionSpeed);
}

}  // namespace starvane
