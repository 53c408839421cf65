/*
 * Runs a head that steers toward the ship and a body of linked segments, each following the one
 * ahead. Segments reach the head through reference, and the head reaches them through firstSegment
 * and the behind links. Killing either end of that tie cuts the body loose, and the loose segments
 * die one after another by their own delays. Several tuning values serve more than once:
 * headColourRG is a colour, a turn fraction and two thresholds.
 */
#include "game/objects/chain.h"

#include <cmath>

#include "game/core/float_ops.h"
#include "game/core/frame_step.h"
#include "game/core/random.h"
#include "game/effects/particle_emitters.h"
#include "game/objects/enemy_motion.h"
#include "game/objects/enemy_tuning.h"
#include "game/objects/kills.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/shatter.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr int32_t kKilledCue = 2;
constexpr int32_t kExplosionCount = 15;
constexpr size_t kTailEntries = 6;

}  // namespace

ChainHead::ChainHead(Point2 position_) : Actor(position_, kTypeChainHead) {
  const EnemyTuning::Chain& t = GetEnemyTuning().chain;
  flags |= kHostile | kSpawning;
  // Must be set before the segments are made, because their constructor reads it for the launch
  // direction.
  angle = RandomFloat(t.headAngleRange);
  colour = Colour{t.headColourRG, t.headColourRG, 1.0f, 1.0f};
  scale = Point2{t.headScale, t.headScale};
  radius = t.headRadius;
  spawnX = position.x;
  spawnY = position.y;
  wigglePhase = RandomFloat(t.headAngleRange);
  shape = t.headShape.data();
  shapePointCount = static_cast<int32_t>(t.headShape.size());
  ObjectWorld& world = GetObjectWorld();
  // Builds from the tail forward: each new segment takes the previous one as its behind, and the
  // last made follows the head. The delay factor falls from kChainSegments to 1, so a loose body
  // dissolves from the head end. The first six made take their size and alpha from the tail table.
  for (int32_t i = 0; i < kChainSegments; ++i) {
    const bool tail = static_cast<size_t>(i) < kTailEntries;
    const float size = tail ? t.tail[i].x : 1.0f;
    const float alpha = tail ? t.tail[i].y : 1.0f;
    const float delay =
        static_cast<float>(kChainSegments - i) * t.deathDelayStepA * t.deathDelayStepB;
    // A segment that could not be made is left out; the chain stays linked around it.
    if (ChainSegment* segment =
            world.Make<ChainSegment>(position, this, firstSegment, size, alpha, delay)) {
      firstSegment = segment;
      ++segmentCount;
    }
  }
  CountAsLiveEnemy();
}

ChainHead::~ChainHead() {
  BreakOffBody();
  // Segments of a body broken off earlier may still name this head.
  GetObjectWorld().list(ListId::kChainSegments).ForEach<ChainSegment>([this](ChainSegment& s) {
    if (s.reference == this) {
      s.reference = nullptr;
    }
  });
}

// Cuts the tie to the head but keeps the segments linked to each other. Without a reference they
// start their death delay, and they can no longer touch the ship. A second call finds no first
// segment and does nothing.
void ChainHead::BreakOffBody() {
  for (ChainSegment* s = firstSegment; s != nullptr; s = s->behind) {
    s->reference = nullptr;
    s->flags |= kNoShipContact;
  }
  firstSegment = nullptr;
}

void ChainHead::Update() {
  const EnemyTuning::Chain& t = GetEnemyTuning().chain;
  wigglePhase += GetFrameStep();
  velocity.x += CosF(angle) * t.headThrust;
  velocity.y += SinF(angle) * t.headThrust;
  velocity.x *= t.friction;
  velocity.y *= t.friction;
  // Two cosines of different rates add up to an uneven weave around the course to the ship.
  const float w = std::fmaf(CosF(wigglePhase * t.wiggleRate), t.wiggleDepth, CosF(wigglePhase));
  if (const PlayerShip* ship = FirstLivePlayer()) {
    const float target = Atan2F(ship->position.y - position.y, ship->position.x - position.x);
    double d = static_cast<double>(target - (w + angle)) * t.turnWrapScale;
    // Removing the nearest whole number leaves a value between -0.5 and 0.5, so 0.75 becomes -0.25
    // and the head turns the shorter way. The next line applies a fraction of that turn.
    d -= std::nearbyint(d);
    angle = std::fmaf(static_cast<float>(d * t.turnWrapPeriod), t.headColourRG, angle);
  }
}

void ChainHead::OnArenaEdge(const Point2& normal) {
  ReflectOffWall(*this, normal, GetEnemyTuning().chain.headBounce);
}

void ChainHead::Kill(GameObject* killer, float /*damage*/) {
  // Comes before the dead check, so a repeated call still frees the body, while the award, the
  // shatter and the cue happen once.
  BreakOffBody();
  if (Has(kDead)) {
    return;
  }
  SpawnExplosion(&position, kExplosionCount, GetEnemyTuning().chain.headExplosionSpeed);
  AwardKill(killer, this);
  // Without a killer the shatter uses the head's own position and no velocity.
  const Point2 killerPosition = killer != nullptr ? killer->position : position;
  const Point2 killerVelocity = killer != nullptr ? killer->velocity : Point2{};
  GetObjectWorld().Make<ShatterEffect>(*this, killerPosition, killerVelocity);
  SetDead();
  PlayPrimaryCue(kKilledCue);
}

ChainSegment::ChainSegment(Point2 position_, ChainHead* head, ChainSegment* behind_, float size,
                           float alpha, float deathDelay_)
    : Actor(position_, kTypeChainSegment), deathDelay(deathDelay_), behind(behind_) {
  const EnemyTuning::Chain& t = GetEnemyTuning().chain;
  GetObjectWorld().list(ListId::kChainSegments).Append(segmentNode);
  // Makes the link two-way; the destructor relies on both directions to detach its neighbours. The
  // head must not be null, since its angle is read below.
  if (behind != nullptr) {
    behind->ahead = this;
  }
  flags |= kHostile | kChainPart;
  reference = head;
  angle = RandomFloat(t.segmentAngleRange);
  colour = Colour{1.0f, t.segmentGreen, t.segmentBlue, alpha};
  // The tail size narrows one axis of the shape and the radius, but leaves the other axis at full
  // scale.
  scale = Point2{t.segmentScale, size * t.segmentScale};
  radius = size * t.wiggleRate;
  const float a = head->angle + t.segmentLaunchAngle;
  velocity = Point2{CosF(a) * t.segmentLaunchSpeed, SinF(a) * t.segmentLaunchSpeed};
  shape = t.segmentShape.data();
  shapePointCount = static_cast<int32_t>(t.segmentShape.size());
}

ChainSegment::~ChainSegment() {
  // The head walks the body through these links, so the whole body is released before this segment
  // goes. The neighbours are detached afterwards.
  if (ChainHead* head = Head()) {
    head->BreakOffBody();
  }
  if (ahead != nullptr) {
    ahead->behind = nullptr;
  }
  if (behind != nullptr) {
    behind->ahead = nullptr;
  }
  segmentNode.Unlink();
}

ChainHead* ChainSegment::Head() const {
  // The type is checked before the cast, so a reference to some other object counts as having no
  // head.
  if (reference == nullptr || reference->typeId != kTypeChainHead) {
    return nullptr;
  }
  return static_cast<ChainHead*>(reference);
}

void ChainSegment::Update() {
  const EnemyTuning::Chain& t = GetEnemyTuning().chain;
  flash *= t.flashDecay;
  colour.r = 1.0f;
  colour.g = flash + t.flashGreenBase;
  colour.b = std::fmaf(flash, t.headColourRG, t.flashBlueBase);
  if (ChainHead* head = Head()) {
    // The segment without one ahead follows the head itself.
    const GameObject& leader = ahead != nullptr ? static_cast<const GameObject&>(*ahead) : *head;
    const Point2 d{leader.position.x - position.x, leader.position.y - position.y};
    const float dist = std::sqrt(d.x * d.x + d.y * d.y);
    // Closer than this the segment coasts, with neither pull nor friction.
    if (dist > t.headColourRG) {
      float s = dist * t.followGain;
      // Small pulls are replaced by followFloor and large ones by followCeiling. The second test
      // sees the result of the first.
      if (s <= t.segmentScale) {
        s = static_cast<float>(t.followFloor);
      }
      if (s >= t.headBounce) {
        s = static_cast<float>(t.followCeiling);
      }
      velocity.x += d.x / dist * s * t.headThrust;
      velocity.y += d.y / dist * s * t.headThrust;
      velocity.x *= t.friction;
      velocity.y *= t.friction;
      // Moves the velocity part of the way toward the leader's, which damps swinging along the
      // body.
      velocity.x += (leader.velocity.x - velocity.x) * t.flashGreenBase;
      velocity.y += (leader.velocity.y - velocity.y) * t.flashGreenBase;
    }
    // Compares the squared speed. A nearly still segment keeps its angle, since its direction
    // would mean little.
    if (velocity.x * velocity.x + velocity.y * velocity.y > t.headColourRG) {
      angle = Atan2F(velocity.y, velocity.x);
    }
    return;
  }
  deathDelay -= GetFrameStep();
  if (deathDelay <= 0.0f) {
    // Names itself as the killer and passes no damage, which counts as a weak hit.
    Kill(this, 0.0f);
  }
  velocity.x *= t.friction;
  velocity.y *= t.friction;
}

void ChainSegment::OnArenaEdge(const Point2& n) {
  // Keeps only the motion along the wall. With n = (1, 0) and a velocity of (3, 4), along is (0,
  // -1), k is -4 and the result is (0, 4).
  const Point2 along{n.y, -n.x};
  const float k = velocity.x * along.x + velocity.y * along.y;
  velocity = Point2{along.x * k, along.y * k};
}

void ChainSegment::OnHit(GameObject* other, float damage) {
  // A weak hit just lights the segment up; Update fades the flash. A strong one kills it and,
  // through Kill, the head.
  if (damage < GetEnemyTuning().chain.strongHit) {
    flash = 1.0f;
    return;
  }
  Kill(other, damage);
}

void ChainSegment::Kill(GameObject* killer, float damage) {
  const EnemyTuning::Chain& t = GetEnemyTuning().chain;
  // The head goes first, while the reference still leads to it. Its Kill clears this segment's
  // reference along with the others, and the rest of the body dies later.
  if (ChainHead* head = Head(); head != nullptr && !head->Has(kDead)) {
    head->Kill(killer, 0.0f);
  }
  const int32_t n = damage >= t.strongHit ? 1 : 2;  // unordered counts as weak
  const Point2 still{0.0f, 0.0f};
  SpawnParticleBurst(&position, &still, n, t.segmentBurstSpeed, 1.0f, t.segmentGreen,
                     t.segmentBlue);
  SetDead();
}

}  // namespace starvane
