/*
 * Steers an enemy by adding small pushes to its velocity: away from a threatening shot, toward the
 * ship and sideways across that line. Friction then damps the sum, and the distance travelled
 * turns the shape. All of the steering and the friction depend on a live ship; without one the
 * evader coasts, still turning and still pushed apart from its own kind.
 */
#include "game/objects/shot_evader.h"

#include <cmath>

#include "game/core/frame_step.h"
#include "game/core/random.h"
#include "game/objects/evasion.h"
#include "game/objects/kills.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/projectile.h"
#include "game/objects/separation.h"

namespace starvane {
namespace {

constexpr float kSeparationStrength = 1.0f;

Point2 UnitOf(Point2 v) {
  float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length > 0.0f ? Point2{v.x / length, v.y / length} : Point2{0.0f, 0.0f};
}

}  // namespace

ShotEvader::ShotEvader(Point2 position_) : Actor(position_, kTypeShotEvader) {
  const ObjectTuning::Evader& t = GetObjectTuning().evader;
  flags |= kHostile | kSpawning;
  colour = Colour{0.0f, 1.0f, 0.0f, 1.0f};
  radius = t.radius;
  shape = t.shape.data();
  shapePointCount = static_cast<int32_t>(t.shape.size());
  CountAsLiveEnemy();
}

void ShotEvader::Update() {
  const ObjectTuning::Evader& t = GetObjectTuning().evader;
  if (const PlayerShip* ship = FirstLivePlayer()) {
    if (const Projectile* shot = FindThreateningShot(&position)) {
      // A shot on the evader or standing still gives no direction and so no push.
      Point2 d = UnitOf(Point2{position.x - shot->position.x, position.y - shot->position.y});
      Point2 s = UnitOf(shot->velocity);
      // Maps the heading of the shot to 0 through 1: a shot flying straight at the evader gives 1,
      // one passing at a right angle 0.5, one flying straight away 0.
      float h = (1.0f + (d.x * s.x + d.y * s.y)) * 0.5f;
      float push = DodgeStrength(h, t.dodgeKnee, t.dodgeSlope, t.dodgeFloor) * t.dodgeAccel;
      velocity.x += push * d.x;
      velocity.y += push * d.y;
    }
    wanderTimer -= GetFrameStep();
    if (wanderTimer <= 0.0f) {
      wanderPush = RandomSigned(t.wanderPush);
      // Each wander lasts between one and two times t.wanderTime.
      wanderTimer = (1.0f + RandomFloat(1.0f)) * t.wanderTime;
    }
    Point2 toShip{ship->position.x - position.x, ship->position.y - position.y};
    float distance = std::sqrt(toShip.x * toShip.x + toShip.y * toShip.y);
    // Within this distance there is neither pull nor wander, only dodging and friction.
    if (distance > t.seekDistance) {
      Point2 n{toShip.x / distance, toShip.y / distance};
      velocity.x += n.x * t.seekAccel;
      velocity.y += n.y * t.seekAccel;
      velocity.x += n.y * wanderPush;
      velocity.y -= n.x * wanderPush;
    }
    velocity.x *= t.friction;
    velocity.y *= t.friction;
  }
  float travel = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y) * GetFrameStep();
  // The turn grows with the square of the distance covered, so double the speed turns it four
  // times as fast, and its direction depends only on the sign of t.spin.
  angle = std::fmaf(t.spin, travel * travel, angle);
  SeparateSameKind(*this, radius, kSeparationStrength);
}

void ShotEvader::OnArenaEdge(const Point2& n) {
  // With a wallBounce of 2, a velocity of (3, -4) at a normal of (0, 1) gives k = -8 and leaves as
  // (3, 4).
  float k = GetObjectTuning().evader.wallBounce * (velocity.x * n.x + velocity.y * n.y);
  velocity.x -= k * n.x;
  velocity.y -= k * n.y;
}

void ShotEvader::Kill(GameObject* killer, float /*damage*/) {
  KillEnemy(*this, killer, GetObjectTuning().kills.explosionSpeed);
}

}  // namespace starvane
