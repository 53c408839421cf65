/*
 * Runs an enemy that homes on the first live ship and, when a projectile kills it, leaves three
 * smaller homing pieces. Both kinds add a pull toward the ship to their velocity and then damp it,
 * so the two factors together set their speed. Both take their outline and numbers from the object
 * tuning and bounce off walls through the same helper. The pieces are made inside the parent's
 * Kill, from its position and the shot's velocity, so both must still be readable then.
 */
#include "game/objects/divider.h"

#include <cmath>

#include "game/core/float_ops.h"
#include "game/core/frame_step.h"
#include "game/objects/kills.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/separation.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr float kSeparationStrength = 1.0f;

// Velocity += the unit vector to the first live ship times `accel`, unless the ship is
// within `stopDistance`; false when no ship lives.
bool PullTowardShip(GameObject& object, float stopDistance, float accel) {
  const PlayerShip* ship = FirstLivePlayer();
  if (ship == nullptr) {
    return false;
  }
  Point2 d{ship->position.x - object.position.x, ship->position.y - object.position.y};
  float distance = std::sqrt(d.x * d.x + d.y * d.y);
  // The strict test also guards the divisions below: at distance 0 the branch is skipped as long
  // as stopDistance is not negative.
  if (distance > stopDistance) {
    object.velocity.x += d.x / distance * accel;
    object.velocity.y += d.y / distance * accel;
  }
  return true;
}

// The mirror bounce at a wall.
void MirrorAtWall(GameObject& object, const Point2& n) {
  // The dot product is taken once, before either component changes. With normal (1, 0), velocity
  // (-3, 1) and a doubling of 2 it is -3, and the velocity becomes (3, 1).
  float dot = object.velocity.x * n.x + object.velocity.y * n.y;
  float doubling = GetObjectTuning().doubling;
  object.velocity.x -= n.x * dot * doubling;
  object.velocity.y -= n.y * dot * doubling;
}

}  // namespace

Divider::Divider(Point2 position_) : Actor(position_, kTypeDivider) {
  const ObjectTuning::Divider& t = GetObjectTuning().divider;
  flags |= kSpawning | kHostile;
  colour = Colour{1.0f, 0.0f, 1.0f, 1.0f};
  radius = t.radius;
  // The outline is borrowed, not copied: the tuning's vector must keep its storage for as long as
  // this object lives.
  shape = t.shape.data();
  shapePointCount = static_cast<int32_t>(t.shape.size());
  CountAsLiveEnemy();
}

void Divider::Update() {
  const ObjectTuning::Divider& t = GetObjectTuning().divider;
  // Damping applies even inside the stop distance, but not when no ship lives; then the velocity
  // stays as it was apart from the separation below.
  if (PullTowardShip(*this, t.stopDistance, t.accel)) {
    velocity.x *= t.damping;
    velocity.y *= t.damping;
  }
  rockPhase += t.rockStep;
  // The sine keeps the angle between -1 and 1, so the outline rocks back and forth instead of
  // turning full circle.
  angle = SinF(rockPhase);
  SeparateSameKind(*this, radius, kSeparationStrength);
}

void Divider::OnArenaEdge(const Point2& normal) {
  MirrorAtWall(*this, normal);
}

void Divider::Kill(GameObject* killer, float /*damage*/) {
  const ObjectTuning& tuning = GetObjectTuning();
  // The death cue comes after the split, so the pieces exist when it plays.
  KillEnemy(*this, killer, tuning.kills.explosionSpeed, kNoCue);
  // The null test must come first, since a kill may arrive without a killer.
  if (killer != nullptr && killer->typeId == kTypeProjectile) {
    const ObjectTuning::Divider& t = tuning.divider;
    // The multipliers space the launch angles: with a doubling of 2 the pieces leave at 0, 1 and 2
    // times the split step.
    for (float m : {0.0f, 1.0f, tuning.doubling}) {
      GetObjectWorld().Make<DividerPiece>(position, killer->velocity,
                                          m * t.splitAngleUnit * t.splitAngleFactor);
    }
  }
  PlayPrimaryCue(kEnemyKilledCue);
}

DividerPiece::DividerPiece(Point2 position_, Point2 baseVelocity, float angle_)
    : Actor(position_, kTypeDividerPiece) {
  const ObjectTuning& tuning = GetObjectTuning();
  const ObjectTuning::Divider& t = tuning.divider;
  angle = angle_;
  // Unlike its parent, a piece does not set kSpawning.
  flags |= kHostile;
  Point2 direction{CosF(angle), SinF(angle)};
  velocity = Point2{baseVelocity.x + direction.x * t.launchSpeed,
                    baseVelocity.y + direction.y * t.launchSpeed};
  // It starts a little way out along its launch direction.
  position.x += direction.x * t.launchSpeed * tuning.doubling * GetFrameStep();
  position.y += direction.y * t.launchSpeed * tuning.doubling * GetFrameStep();
  scale = Point2{t.pieceScale, t.pieceScale};
  radius = t.pieceRadius;
  colour = Colour{t.pieceRed, 0.0f, 1.0f, 1.0f};
  shape = t.pieceShape.data();
  shapePointCount = static_cast<int32_t>(t.pieceShape.size());
  CountAsLiveEnemy();
}

void DividerPiece::Update() {
  const ObjectTuning::Divider& t = GetObjectTuning().divider;
  if (PullTowardShip(*this, t.stopDistance, t.pieceAccel)) {
    // The push (sin, cos) turns as the angle advances below, and that bends the homing path into
    // loops. It is added before damping, so damping limits it as well.
    velocity.x = std::fmaf(SinF(angle), t.loopPush, velocity.x);
    velocity.y = std::fmaf(CosF(angle), t.loopPush, velocity.y);
    velocity.x *= t.pieceDamping;
    velocity.y *= t.pieceDamping;
  }
  angle += t.rockStep;
}

void DividerPiece::OnArenaEdge(const Point2& normal) {
  MirrorAtWall(*this, normal);
}

void DividerPiece::Kill(GameObject* killer, float /*damage*/) {
  KillEnemy(*this, killer, GetObjectTuning().kills.explosionSpeed);
}

}  // namespace starvane
