/*
 * Runs an enemy whose mass is its health, its size and its fuse. Update pulls and swallows first,
 * then judges the resulting mass, so a swallow that lifts it from 12 to 13 bursts in the same
 * call. Hits arrive through OnHit, which pushes the surroundings away, wakes the attractor and
 * takes one unit of mass. The pushed and swallowed flags last until the next Update clears them,
 * which gives readers of the attractor list time to see them.
 */
#include "game/objects/attractor.h"

#include <array>
#include <cmath>

#include "game/core/float_ops.h"
#include "game/core/random.h"
#include "game/effects/particle_emitters.h"
#include "game/objects/attractor_brood.h"
#include "game/objects/enemy_motion.h"
#include "game/objects/enemy_tuning.h"
#include "game/objects/kills.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/projectile.h"
#include "game/objects/shatter.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr int32_t kHurtCue = 18;
constexpr int32_t kKilledCue = 19;
constexpr int32_t kBurstCue = 20;
constexpr int32_t kWarningCue = 21;
constexpr int32_t kWarningCueEvery = 30;
constexpr int32_t kExplosionCount = 15;
constexpr int32_t kHurtBurstCount = 40;
constexpr int32_t kEmitEvery = 6;
constexpr int32_t kOutlineSegments = 24;
constexpr uint32_t kPushSkips = kMarkerFlag | kShatterFlag;

// One unit circle for every attractor, built by the first one made.
std::array<Point2, 2 * kOutlineSegments> outline;
bool outlineBuilt = false;

// Stores separate segments, two points each: segment 0 fills entries 0 and 1, segment 23 fills 46
// and 47. The circle has radius 1 because the object's scale gives it its size.
const Point2* SharedOutline() {
  if (!outlineBuilt) {
    const EnemyTuning::Attractor& t = GetEnemyTuning().attractor;
    auto at = [&t](int32_t i) {
      const double a = static_cast<float>(i) * t.angleUnit * t.outlineStep;
      return Point2{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
    };
    for (int32_t i = 0; i < kOutlineSegments; ++i) {
      outline[2 * i] = at(i);
      outline[2 * i + 1] = at(i + 1);
    }
    outlineBuilt = true;
  }
  return outline.data();
}

// The pull factor: `s`, or `cap` once it passes `threshold`.
float Capped(float s, float threshold, double cap) {
  return ClampBelow(s, threshold, static_cast<float>(cap));
}

void PullStraight(GameObject& o, Point2 u, float s, float scale) {
  o.velocity.x += u.x * s * scale;
  o.velocity.y += u.y * s * scale;
}

// The direction turned part of the way (blend `a`) toward (uy, -ux): a spiral inward.
void PullSwirl(GameObject& o, Point2 u, float a, float m, float scale) {
  // With u = (1, 0) and a = 0.5, w is (0.5, -0.5), halfway between straight in and sideways.
  // Dividing by its length leaves the strength to m and scale alone.
  Point2 w{(1.0f - a) * u.x + a * u.y, (1.0f - a) * u.y - a * u.x};
  const float length = std::sqrt(w.x * w.x + w.y * w.y);
  o.velocity.x += w.x / length * m * scale;
  o.velocity.y += w.y / length * m * scale;
}

}  // namespace

// Starts asleep: active stays 0 until a hit, so it drifts but does not pull. The radius uses the
// mass set by the member initialiser, 6, and is worked out before the scale that copies it.
Attractor::Attractor(Point2 position_) : Actor(position_, kTypeAttractor) {
  const EnemyTuning::Attractor& t = GetEnemyTuning().attractor;
  GetObjectWorld().list(ListId::kAttractors).Append(attractorNode);
  flags |= kAttractorKind | kSpawning | kHostile;
  colour = Colour{1.0f, t.startGreen, t.startBlue, 1.0f};
  phase = t.angleUnit * RandomFloat(1.0f);
  radius = static_cast<float>(mass) + t.baseRadius;
  scale = Point2{radius, radius};
  RandomParticleColour(&particleColour.r, &particleColour.g, &particleColour.b);
  shape = SharedOutline();
  shapePointCount = 2 * kOutlineSegments;
  CountAsLiveEnemy();
}

Attractor::~Attractor() {
  attractorNode.Unlink();
}

void Attractor::MakeBackgroundAttractor() {
  shape = nullptr;
  shapePointCount = 0;
  active = 1;
  background = 1;
}

void Attractor::Update() {
  const EnemyTuning::Attractor& t = GetEnemyTuning().attractor;
  // The burst happened in the previous update. Waiting one update keeps the object listed for that
  // long with swallowed set.
  if (burst != 0) {
    SetDead();
    return;
  }
  // Must come before PullNearby, which sets swallowed again when something reaches the core.
  pushed = 0;
  swallowed = 0;
  if (active != 0) {
    PullNearby();
    if (emitCounter == 0) {
      EmitDirectedParticles(this, particleColour.r, particleColour.g, particleColour.b);
    }
    // Counts 0 to 5 and wraps, so particles leave on one active update in six.
    emitCounter = (emitCounter + 1) % kEmitEvery;
  }
  // Mass adds to the phase step, so a heavier attractor pulses faster.
  phase = std::fmaf(static_cast<float>(mass), t.phasePerMass, phase) + t.phaseStep;
  pulse = t.pulseFactor * CosF(phase);

  // Holds at exactly 12. The cue sounds on warning updates 0, 30, 60 and so on. A background
  // attractor does not advance warningFrames, so it keeps a steady warning colour and stays
  // silent.
  if (mass == kAttractorWarningMass) {
    const float w = SinF(static_cast<float>(warningFrames) * t.pulseFactor);
    colour.g = w * t.startGreen + t.warningGreen;
    colour.b = w * t.startGreen + t.warningBlue;
    if (background == 0) {
      if (warningFrames % kWarningCueEvery == 0) {
        PlayPrimaryCue(kWarningCue);
      }
      ++warningFrames;
    }
  } else {
    warningFrames = 0;
    // The offset lifts the cosine's swing of -1 to 1 to between 0 and 2 times pulseFactor, so
    // green and blue do not go below zero for a positive factor.
    const float c = pulse + t.pulseFactor;
    colour.r = pulse * t.normalRed + 1.0f;
    colour.g = c * t.warningGreen;
    colour.b = c * t.startGreen;
  }

  if (mass > kAttractorWarningMass) {
    SpawnExplosion(&position, kExplosionCount, GetObjectTuning().kills.explosionSpeed);
    burst = 1;
    swallowed = 1;
    flags |= kNoShipContact;
    PlayPrimaryCue(kBurstCue);
    if (background == 0) {
      ObjectWorld& world = GetObjectWorld();
      auto ring = [&](int32_t count, float factor, float speed) {
        for (int32_t i = 0; i < count; ++i) {
          world.Make<AttractorBrood>(position, static_cast<float>(i) * t.angleUnit * factor, speed);
        }
      };
      // Releases 7 + 5 + 3 = 15 broods. The startBlue colour value is also the angle factor of the
      // middle ring, so changing it moves both.
      ring(7, t.ring7Factor, t.ring7Speed);
      ring(5, t.startBlue, t.ring5Speed);
      ring(3, t.ring3Factor, t.ring3Speed);
    }
  } else if (background == 0 && active != 0) {
    // The object's address serves as its identity for the sound slot.
    ClaimSoundOwnerSlot(reinterpret_cast<uintptr_t>(this), mass);
  }

  // The warningGreen colour value also goes into the drift, so tuning that colour alters the
  // motion too.
  if (const PlayerShip* ship = FirstLivePlayer()) {
    AccelerateToward(*this, ship->position, t.driftStopDistance, t.warningGreen);
  }
  velocity.x *= t.damping;
  velocity.y *= t.damping;

  // The pulse swells the circle only while it is awake. PullNearby ran earlier in this call, so it
  // used the radius of the update before.
  const float r =
      active != 0 ? std::fmaf(pulse, t.pulseRadiusGain, static_cast<float>(mass)) : float(mass);
  radius = r + t.baseRadius;
  scale = Point2{radius, radius};
}

void Attractor::PullNearby() {
  const EnemyTuning::Attractor& t = GetEnemyTuning().attractor;
  ObjectWorld& world = GetObjectWorld();
  auto toward = [this](const GameObject& o, Point2* u) {
    // Two objects on one point give 0 / 0 here. The returns below for the core and for distances
    // under 1 keep that direction from being used.
    const Point2 d{position.x - o.position.x, position.y - o.position.y};
    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    *u = Point2{d.x / dist, d.y / dist};
    return dist;
  };

  world.objectGrid().ForEachInBox<Actor>(position, t.reach, [&](Actor& o) {
    if (&o == this || o.Has(kDead | kSpawning)) {
      return;
    }
    Point2 u;
    const float dist = toward(o, &u);
    // The grid query covers a square, whose corners lie about 1.41 times the reach away; this
    // trims it to a circle.
    if (dist > t.reach) {
      return;
    }
    // Chain segments are hostile too, but they are let through and pulled. A chain head has no
    // kChainPart flag and can be swallowed. The mass test is repeated for each victim, so one pass
    // stops at 13 even in a crowd.
    if (dist < radius) {
      if (o.Has(kHostile) && !o.Has(kChainPart)) {
        if (mass > kAttractorWarningMass) {
          return;  // too heavy to swallow more
        }
        o.Kill(this, 0.0f);
        ++mass;
        swallowed = 1;
        ++swallowCount;
        return;
      }
      if (dist < 1.0f) {
        return;
      }
    }
    if (o.Has(kPlayer)) {
      PullStraight(o, u, Capped(t.pullNumerator / dist, t.warningBlue, t.pullCap), t.pullScale);
    } else if (o.Has(kAttractorKind)) {
      const float s = Capped(t.pullNumerator / dist, t.warningBlue, t.pullCap);
      // The factor s sets the blend as well as the strength, so the path turns further sideways as
      // the pull grows.
      PullSwirl(o, u, s * t.swirlBlend, s * t.swirlMagnitude, t.pullScale);
    } else if (o.typeId == kTypeChainSegment) {
      PullStraight(o, u, Capped(t.pullNumerator / dist, t.segmentThreshold, t.segmentCap),
                   t.pullScale);
    } else if (o.typeId == kTypeChainHead) {
      // Divides by the squared distance: at twice the distance the pull is a quarter, where the
      // plain divisions above leave half.
      const float s = Capped(t.headNumerator / (dist * dist), t.warningBlue, t.pullCap);
      PullSwirl(o, u, s * t.otherSwirlBlend, s, t.pullScale);
    } else {
      const float s = Capped(t.otherNumerator / (dist * dist), t.otherThreshold, t.otherCap);
      PullSwirl(o, u, s * t.otherSwirlBlend, s, t.pullScale);
    }
  });

  world.shotGrid().ForEachInBox<Projectile>(position, t.reach, [&](Projectile& shot) {
    Point2 u;
    const float dist = toward(shot, &u);
    if (dist < 1.0f || dist > t.reach) {
      return;
    }
    const float speed =
        std::sqrt(shot.velocity.x * shot.velocity.x + shot.velocity.y * shot.velocity.y);
    const Point2 heading{shot.velocity.x / speed, shot.velocity.y / speed};
    Point2 q{u.y, -u.x};
    // This is the dot product of q and the heading. With u = (1, 0) and a shot heading (0, 1), q
    // is (0, -1) and the result -1, so q is multiplied by sideFlip.
    if (u.y * heading.x - u.x * heading.y < 0.0f) {  // false for a still shot: q stays
      q = Point2{q.x * t.sideFlip, q.y * t.sideFlip};
    }
    const float s = Capped(t.shotNumerator / dist, t.warningBlue, t.pullCap);
    shot.velocity.x += q.x * (s * t.shotGain) * shot.pullFactor;
    shot.velocity.y += q.y * (s * t.shotGain) * shot.pullFactor;
  });
}

void Attractor::PushNearbyAway() {
  const EnemyTuning::Attractor& t = GetEnemyTuning().attractor;
  // Walks the list of all objects instead of the actor grid, so the push also reaches things that
  // are not actors.
  GetObjectWorld().list(ListId::kAllObjects).ForEach<GameObject>([&](GameObject& o) {
    if (&o == this || o.Has(kDead | kPushSkips) || o.typeId == kTypeChainSegment) {
      return;
    }
    const Point2 d{position.x - o.position.x, position.y - o.position.y};
    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    // The negated comparison also drops a NaN distance.
    if (!(dist <= t.reach) || dist == 0.0f) {  // right on the centre there is no way out
      return;
    }
    float s = t.pushNumerator / dist;
    if (s > 1.0f) {
      s = static_cast<float>(t.pushCap);
    }
    o.velocity.x -= d.x / dist * s * t.pullScale;
    o.velocity.y -= d.y / dist * s * t.pullScale;
  });
  pushed = 1;
}

void Attractor::OnHit(GameObject* other, float /*damage*/) {
  PushNearbyAway();
  active = 1;
  // From the starting mass of 6, five hits hurt and the sixth kills, if nothing is swallowed
  // between them. A hit at 12 gives 11 and ends the warning.
  --mass;
  if (mass > 0) {
    OnHurt(other, 0.0f);
  } else {
    Kill(other, 0.0f);
  }
}

void Attractor::OnHurt(GameObject* /*other*/, float /*damage*/) {
  PlayPrimaryCue(kHurtCue);
  // The new colour serves this burst and also the particles Update emits afterwards.
  RandomParticleColour(&particleColour.r, &particleColour.g, &particleColour.b);
  const Point2 still{0.0f, 0.0f};
  SpawnParticleBurst(&position, &still, kHurtBurstCount, GetEnemyTuning().attractor.baseRadius,
                     particleColour.r, particleColour.g, particleColour.b);
}

void Attractor::Kill(GameObject* killer, float /*damage*/) {
  // Background attractors of the attract mode die unheard.
  KillEnemy(*this, killer, GetObjectTuning().kills.explosionSpeed,
            background == 0 ? kKilledCue : kNoCue);
}

void Attractor::OnArenaEdge(const Point2& normal) {
  ReflectOffWall(*this, normal, GetObjectTuning().doubling);
}

}  // namespace starvane
