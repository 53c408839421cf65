/*
 * Drives two kinds of enemy that chase the first live ship. Seeker pulls harder the longer it
 * chases, with friction holding it back; JitterSeeker mixes a steady pull with random kicks and
 * eases its speed towards a cruising value. Both are counted as live enemies on construction,
 * separate from their own kind in each Update, and die through KillEnemy. With no live ship,
 * neither is pulled.
 */
#include "game/objects/seekers.h"

#include <cmath>

#include "game/core/float_ops.h"
#include "game/core/frame_step.h"
#include "game/core/random.h"
#include "game/objects/kills.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/separation.h"

namespace starvane {
namespace {

constexpr float kSeparationStrength = 1.0f;

// False when no ship lives; else the unit vector from `from` to the first live ship, or
// (0, 0) when the ship sits exactly at `from` and there is no direction.
bool DirectionToShip(Point2 from, Point2* unit) {
  const PlayerShip* ship = FirstLivePlayer();
  if (ship == nullptr) {
    return false;
  }
  Point2 d{ship->position.x - from.x, ship->position.y - from.y};
  float distance = std::sqrt(d.x * d.x + d.y * d.y);
  *unit = distance > 0.0f ? Point2{d.x / distance, d.y / distance} : Point2{0.0f, 0.0f};
  return true;
}

}  // namespace

void BounceOffWall(GameObject& object, const Point2& n) {
  // With a wallBounce of 2 this mirrors the velocity: (3, -4) against n = (0, 1) gives k = -8 and
  // leaves (3, 4). A factor of 1 would only cancel the motion into the wall.
  float k =
      GetObjectTuning().seekers.wallBounce * (object.velocity.x * n.x + object.velocity.y * n.y);
  object.velocity.x -= k * n.x;
  object.velocity.y -= k * n.y;
}

Seeker::Seeker(Point2 position_) : Actor(position_, kTypeSeeker) {
  const ObjectTuning::Seekers& t = GetObjectTuning().seekers;
  flags |= kHostile | kSpawning;
  colour = Colour{0.0f, 1.0f, 1.0f, 1.0f};
  radius = t.radius;
  acceleration = t.startAcceleration;
  // A random start keeps seekers made together from pulsing in step.
  pulsePhase = RandomFloat(1.0f);
  shape = t.seekerShape.data();
  shapePointCount = static_cast<int32_t>(t.seekerShape.size());
  CountAsLiveEnemy();
}

void Seeker::Update() {
  const ObjectTuning::Seekers& t = GetObjectTuning().seekers;
  pulsePhase = std::fmaf(GetFrameStep(), t.pulseRate, pulsePhase);
  pulse = CosF(pulsePhase);
  if (const PlayerShip* ship = FirstLivePlayer()) {
    Point2 d{ship->position.x - position.x, ship->position.y - position.y};
    float distance = std::sqrt(d.x * d.x + d.y * d.y);
    // Inside pullDistance only friction acts, which also keeps the division away from a zero
    // distance.
    if (distance > t.pullDistance) {
      velocity.x += d.x / distance * acceleration;
      velocity.y += d.y / distance * acceleration;
    }
    velocity.x *= t.friction;
    velocity.y *= t.friction;
    acceleration += t.accelerationGrowth;
  }
  SeparateSameKind(*this, radius, kSeparationStrength);
  // One axis stretches as the other shrinks: an amplitude of 0.2 and a pulse of 1 give 1.2 by 0.8.
  scale = Point2{1.0f + t.pulseAmplitude * pulse, 1.0f - t.pulseAmplitude * pulse};
}

void Seeker::Kill(GameObject* killer, float /*damage*/) {
  KillEnemy(*this, killer, GetObjectTuning().kills.explosionSpeed);
}

JitterSeeker::JitterSeeker(Point2 position_) : Actor(position_, kTypeJitterSeeker) {
  const ObjectTuning::Seekers& t = GetObjectTuning().seekers;
  radius = t.radius;
  scale = Point2{t.jitterScale, t.jitterScale};
  shape = t.jitterShape.data();
  shapePointCount = static_cast<int32_t>(t.jitterShape.size());
  flags |= kHostile | kSpawning;
  colour = Colour{t.jitterRed, 0.0f, 1.0f, 1.0f};
  spin = t.jitterRed + RandomFloat(t.jitterSpinSpread);
  // A draw above mirrorChance flips both the spin and the shape, so raising that value makes fewer
  // mirrored ones.
  if (RandomFloat(1.0f) > t.mirrorChance) {
    spin = -spin;
    scale.x = -scale.x;
  }
  Point2 unit;
  if (DirectionToShip(position, &unit)) {
    velocity = Point2{unit.x * t.jitterStartSpeed, unit.y * t.jitterStartSpeed};
  }
  Point2 jitter;
  RandomVector2(&jitter, t.jitterStartSpeed);
  velocity.x += jitter.x;
  velocity.y += jitter.y;
  CountAsLiveEnemy();
}

void JitterSeeker::Update() {
  const ObjectTuning::Seekers& t = GetObjectTuning().seekers;
  angle += spin;
  Point2 unit;
  if (DirectionToShip(position, &unit)) {
    // jitterRed also sets the colour and the base spin, so tuning the pull changes those too.
    velocity.x += unit.x * t.jitterRed;
    velocity.y += unit.y * t.jitterRed;
  }
  Point2 jitter;
  RandomVector2(&jitter, t.jitterPerFrame);
  velocity.x += jitter.x;
  velocity.y += jitter.y;
  float speed = std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y);
  if (speed > 0.0f) {
    // Closes the fraction jitterSpinSpread of the gap to cruiseSpeed and keeps the direction: with
    // a cruise of 4 and a fraction of 0.25, a speed of 8 becomes 7 and a speed of 2 becomes 2.5.
    float relaxed = std::fmaf(t.cruiseSpeed - speed, t.jitterSpinSpread, speed);
    velocity.x *= relaxed / speed;
    velocity.y *= relaxed / speed;
  }
  SeparateSameKind(*this, radius, kSeparationStrength);
}

void JitterSeeker::Kill(GameObject* killer, float /*damage*/) {
  KillEnemy(*this, killer, GetObjectTuning().kills.explosionSpeed);
}

}  // namespace starvane
