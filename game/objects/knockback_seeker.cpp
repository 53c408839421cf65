/*
 * Moves, colours and kills an enemy whose health regrows. Each Update pulls it toward the first
 * live ship, damps its motion, regrows and limits health, and then derives the colour from health
 * and flash. OnHurt feeds that cycle by adding to spin and velocity and setting flash, which later
 * updates wear down. Kill hands over to the shared KillEnemy.
 */
#include "game/objects/knockback_seeker.h"

#include <cmath>

#include "game/objects/enemy_motion.h"
#include "game/objects/enemy_tuning.h"
#include "game/objects/kills.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/separation.h"

namespace starvane {
namespace {

// The value when it lies strictly between the clamp ends, else the nearer end.
float Clamp01(float value) {
  const ObjectTuning& t = GetObjectTuning();
  if (value > t.clampLow && value < t.clampHigh) {
    return value;
  }
  // A NaN fails both comparisons and ends up as clampLow.
  return value >= t.clampHigh ? t.clampHigh : t.clampLow;
}

}  // namespace

KnockbackSeeker::KnockbackSeeker(Point2 position_) : Actor(position_, kTypeNoClass18) {
  const EnemyTuning::Knockback& t = GetEnemyTuning().knockback;
  radius = t.radius;
  // The points are borrowed from the tuning, not copied, so that storage must outlive the seeker.
  shape = t.shape.data();
  shapePointCount = static_cast<int32_t>(t.shape.size());
  colour = t.colour;
  health = t.startHealth;
  flags |= kHostile | kSpawning;
  CountAsLiveEnemy();
}

void KnockbackSeeker::Update() {
  const EnemyTuning::Knockback& t = GetEnemyTuning().knockback;
  const float doubling = GetObjectTuning().doubling;
  angle += spin;
  if (const PlayerShip* ship = FirstLivePlayer()) {
    AccelerateToward(*this, ship->position, t.approach, doubling);
  }
  spin *= t.friction;
  velocity.x *= t.friction;
  velocity.y *= t.friction;
  health += t.regeneration;
  if (health >= t.healthCap) {
    health = static_cast<float>(t.healthCapValue);
  } else if (health <= 0.0f) {
    health = 0.0f;
  }
  // Red grows as health drops below weakHealth, blue as it rises above doubling. Green reuses the
  // approach tuning, so a change to the pull also shifts the tint. Flash lifts all three channels
  // and decays only afterwards, so the first update after a hit shows it in full.
  colour = Colour{flash + Clamp01((t.weakHealth - health) * t.colourGain), flash + t.approach,
                  flash + Clamp01((health - doubling) * t.colourGain), 1.0f};
  flash *= t.flashDecay;
  SeparateSameKind(*this, radius, t.weakHealth);
}

void KnockbackSeeker::OnHurt(GameObject* other, float /*damage*/) {
  const EnemyTuning::Knockback& t = GetEnemyTuning().knockback;
  const Point2 d{position.x - other->position.x, position.y - other->position.y};
  const float dist = std::sqrt(d.x * d.x + d.y * d.y);
  const float speed =
      std::sqrt(other->velocity.x * other->velocity.x + other->velocity.y * other->velocity.y);
  // A hitter on top of it, or one standing still, gives no side to spin toward.
  if (dist > 0.0f && speed > 0.0f) {
    const Point2 dHat{d.x / dist, d.y / dist};
    const Point2 uHat{other->velocity.x / speed, other->velocity.y / speed};
    // A cross product of unit vectors: for a hitter moving along +x, a seeker straight ahead gains
    // no spin, one directly at its +y side gains spinGain, and one at its -y side loses as much.
    spin += t.spinGain * (uHat.x * dHat.y - dHat.x * uHat.y);
  }
  velocity.x += other->velocity.x * t.knockback;
  velocity.y += other->velocity.y * t.knockback;
  flash = 1.0f;
}

void KnockbackSeeker::OnArenaEdge(const Point2& n) {
  const EnemyTuning::Knockback& t = GetEnemyTuning().knockback;
  // Mirrors the velocity about the wall, given a unit normal. With doubling at 2, normal (-1, 0)
  // and velocity (3, 1), k is -3 and the result is (-3, 1) before damping.
  const float k = n.x * velocity.x + n.y * velocity.y;
  const float doubling = GetObjectTuning().doubling;
  velocity = Point2{(velocity.x - n.x * k * doubling) * t.wallDamping,
                    (velocity.y - n.y * k * doubling) * t.wallDamping};
}

void KnockbackSeeker::Kill(GameObject* killer, float /*damage*/) {
  KillEnemy(*this, killer, GetObjectTuning().kills.explosionSpeed);
}

}  // namespace starvane
