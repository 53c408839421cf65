/*
 * Grows a kill circle over a short life. The constructor emits the particles once and makes a
 * first pass with its own start radius; Update then widens the circle, makes another pass and ends
 * the blast once its age exceeds 1. The last update still kills before it removes the blast.
 */
#include "game/objects/bomb_blast.h"

#include <cmath>

#include "game/core/frame_step.h"
#include "game/core/random.h"
#include "game/effects/particle_emitters.h"
#include "game/effects/particles.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"

namespace starvane {
namespace {

constexpr int32_t kRingParticles = 700;
constexpr int32_t kSprayParticles = 500;
// The ring flies straight out of the arena; the spray bounces back in.
constexpr uint32_t kRingParticleKind = ParticleIgnoreWells | ParticleNoBounce;
constexpr uint32_t kSprayParticleKind = ParticleIgnoreWells;

void EmitBlastParticles(const Point2& at) {
  const ObjectTuning& tuning = GetObjectTuning();
  const ObjectTuning::Blast& t = tuning.blast;
  const ObjectTuning::Shatter& glow = tuning.shatter;
  const ObjectTuning::Ship& ship = tuning.ship;
  Point2 still{0.0f, 0.0f};
  // Equal angle steps and one shared speed keep these particles on a circle. Their speed is the
  // one the blast's radius starts with.
  for (int32_t i = 0; i < kRingParticles; ++i) {
    float q = RandomFloat(1.0f);
    // Ranges from glowCore up to glowCore + glowMid and drives the three colour channels, so
    // particles differ in brightness.
    float c = std::fmaf(q, glow.glowMid, glow.glowCore);
    float angle = static_cast<float>(i) * t.ringStep * tuning.fullTurn;
    EmitParticle(&at, &still, angle, t.startSpeed, c * glow.glowCore, c * glow.glowMid, c,
                 kRingParticleKind);
  }
  for (int32_t i = 0; i < kSprayParticles; ++i) {
    float q = RandomFloat(1.0f);
    // Jitter and random speeds spread the spray across the inside of the ring.
    float jitter = RandomSigned(ship.exhaustBlue);
    float angle = static_cast<float>(i) * t.sprayStep * tuning.fullTurn + jitter;
    float speed = RandomFloat(t.spraySpeed);
    EmitParticle(&at, &still, angle, speed, 0.0f, 0.0f, q * ship.exhaustBlue2 + ship.turnRate,
                 kSprayParticleKind);
  }
}

}  // namespace

BombBlast::BombBlast(Point2 position_, GameObject* droppingShip)
    : GameObject(position_, kTypeBombBlast) {
  const ObjectTuning::Blast& t = GetObjectTuning().blast;
  GetObjectWorld().list(ListId::kBombBlasts).Append(blastNode);
  reference = droppingShip;
  speed = t.startSpeed;
  EmitBlastParticles(position);
  KillActorsInRadius(this, &position, t.startRadius);
}

BombBlast::~BombBlast() {
  blastNode.Unlink();
}

void BombBlast::Update() {
  const ObjectTuning& tuning = GetObjectTuning();
  const ObjectTuning::Blast& t = tuning.blast;
  age = std::fmaf(GetFrameStep(), t.ageRate, age);
  // A blast that has come to rest stays at rest.
  if (speed != 0.0f) {
    float f = speed - t.slowdown;
    // Once the slowed speed falls under fireReady, stopSpeed takes its place.
    float m = f - tuning.ship.fireReady >= 0.0f ? f : static_cast<float>(t.stopSpeed);
    // The two speeds cancel, apart from rounding, and leave drag * m: a speed of 10, a slowdown of
    // 2 and a drag of 0.5 give 4. The division is why a speed of 0 is kept out.
    speed = (t.drag / speed) * m * speed;
  }
  blastRadius += speed;
  KillActorsInRadius(this, &position, blastRadius + t.margin);
  if (age > 1.0f) {
    SetDead();
  }
}

void KillActorsInRadius(GameObject* killer, const Point2* centre, float radius) {
  const float damage = GetObjectTuning().kills.massKillDamage;
  const float squared = radius * radius;
  // The grid query covers a square; the squared distance then cuts it to the circle without a
  // square root. An actor exactly on the edge is killed.
  GetObjectWorld().objectGrid().ForEachInBox<Actor>(*centre, radius, [&](Actor& actor) {
    if (actor.Has(kDead | kPlayer | kSpawning)) {
      return;
    }
    float dx = actor.position.x - centre->x;
    float dy = actor.position.y - centre->y;
    if (dx * dx + dy * dy <= squared) {
      actor.Kill(killer, damage);
    }
  });
}

}  // namespace starvane
