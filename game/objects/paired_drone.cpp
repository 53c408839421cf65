/*
 * Drives drones that live in pairs, pulled together by springs, and that split into two pairs when
 * their timer runs out. SpawnDronePair links the first two; Update moves a drone and calls
 * SplitDronePair, which gives each old drone a fresh partner. The partner pointers must stay
 * mutual: Kill follows them to take both drones down, the destructor clears the other side, and a
 * drone left without a partner dies at its next update.
 */
#include "game/objects/paired_drone.h"

#include <array>
#include <cmath>

#include "game/core/float_ops.h"
#include "game/core/frame_step.h"
#include "game/core/random.h"
#include "game/effects/particle_emitters.h"
#include "game/objects/enemy_motion.h"
#include "game/objects/enemy_tuning.h"
#include "game/objects/kills.h"
#include "game/objects/object_world.h"
#include "game/objects/separation.h"
#include "game/objects/shatter.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr int32_t kKilledCue = 2;
constexpr int32_t kExplosionCount = 5;
constexpr int32_t kOutlineSegments = 8;

std::array<Point2, 2 * kOutlineSegments> outline;
bool outlineBuilt = false;

const Point2* SharedOutline() {
  // Built by the first drone and shared by all later ones, so tuning changed after that does not
  // alter the outline.
  if (!outlineBuilt) {
    const EnemyTuning& t = GetEnemyTuning();
    const float r = t.chain.headRadius;
    const float a = t.drone.shapeStep * t.drone.shapeTurn;
    auto vertex = [&](int32_t k) {
      const float b = static_cast<float>(k) * a;
      return Point2{r * CosF(b), r * SinF(b)};
    };
    // Segments are stored as separate pairs of end points, so inner vertices appear twice: k = 1
    // writes vertices 1 and 2 to slots 2 and 3. The ring closes only if eight steps of the angle
    // make whole turns.
    for (int32_t k = 0; k < kOutlineSegments; ++k) {
      outline[2 * k] = vertex(k);
      outline[2 * k + 1] = vertex(k + 1);
    }
    outlineBuilt = true;
  }
  return outline.data();
}

void ColourByGeneration(PairedDrone& drone) {
  const EnemyTuning::Drone& t = GetEnemyTuning().drone;
  const float g = drone.generation;
  drone.colour =
      Colour{t.redPerGeneration * g + t.red, t.greenPerGeneration * g + 1.0f, 0.0f, 1.0f};
}

float NextGeneration(float generation) {
  const EnemyTuning::Drone& t = GetEnemyTuning().drone;
  // The spring strength doubles as the generation step. With a pull of 0.25, 0.5 becomes 0.75, and
  // the step after that reaches 1 and is replaced by the ceiling value.
  float g = generation + t.pull;
  if (g <= 0.0f) {
    g = static_cast<float>(t.generationFloor);
  }
  if (g >= 1.0f) {
    g = static_cast<float>(t.generationCeiling);
  }
  return g;
}

// velocity += (other's position - own) x k, then += (other's velocity - own) x k.
void SpringTo(PairedDrone& drone, const GameObject& other, float k) {
  drone.velocity.x += (other.position.x - drone.position.x) * k;
  drone.velocity.y += (other.position.y - drone.position.y) * k;
  // Uses the velocity already changed above, so the order matters. With k = 0.5, an offset of 4,
  // own velocity 0 and the other's 2, the first step gives 2 and this one adds nothing; working
  // from the old velocity would give 3.
  drone.velocity.x += (other.velocity.x - drone.velocity.x) * k;
  drone.velocity.y += (other.velocity.y - drone.velocity.y) * k;
}

// A drone a random offset from `at`; the offset is drawn only once there is room.
PairedDrone* MakeDroneNear(Point2 at) {
  return GetObjectWorld().MakeAt<PairedDrone>([&at] {
    Point2 offset;
    RandomVector2(&offset, GetEnemyTuning().drone.bounce);
    return Point2{at.x + offset.x, at.y + offset.y};
  });
}

}  // namespace

PairedDrone::PairedDrone(Point2 position_) : Actor(position_, kTypePairedDrone) {
  const EnemyTuning& t = GetEnemyTuning();
  GetObjectWorld().list(ListId::kPairedDrones).Append(droneNode);
  flags |= kHostile | kReferenced;
  colour = Colour{t.drone.red, 1.0f, 0.0f, 1.0f};
  radius = t.chain.headRadius;
  shape = SharedOutline();
  shapePointCount = 2 * kOutlineSegments;
  CountAsLiveEnemy();
}

PairedDrone::~PairedDrone() {
  // Without this the survivor would keep a pointer to freed memory.
  if (partner != nullptr) {
    partner->partner = nullptr;
  }
  droneNode.Unlink();
}

void PairedDrone::Update() {
  const EnemyTuning& tuning = GetEnemyTuning();
  const EnemyTuning::Drone& t = tuning.drone;
  // A lone drone goes quietly, without the award, explosion or cue of Kill.
  if (partner == nullptr) {
    SetDead();
    return;
  }
  splitTimer += GetFrameStep();
  if (splitTimer > t.splitTime) {
    // Replaces the partner, possibly with null, which is why partner is tested again below.
    SplitDronePair(*this, *partner);
  }
  if (partner != nullptr) {
    SpringTo(*this, *partner, t.pull);
  }
  if (reference != nullptr) {
    SpringTo(*this, *reference, t.cousinPull);
  }
  velocity.x *= t.friction;
  velocity.y *= t.friction;
  const float phase = splitTimer * t.pulseRate;
  // Cosine and sine put a leader and a follower a quarter cycle apart when their timers agree.
  const float s = leader != 0 ? CosF(phase) : SinF(phase);
  // With a pulse depth of 0.25 the size swings between 0.75 and 1.25, and the radius and
  // separation distance follow it.
  const float size = std::fmaf(s, t.pulseDepth, 1.0f);
  scale = Point2{size, size};
  radius = tuning.chain.headRadius * size;
  SeparateSameKind(*this, radius * t.bounce, t.separationStrength);
}

void SplitDronePair(PairedDrone& a, PairedDrone& b) {
  const float spread = GetEnemyTuning().drone.timerSpread;
  // Random numbers are drawn in a fixed order, both timers and then the offsets of the new drones;
  // reordering these steps changes the sequence.
  a.splitTimer = RandomFloat(spread);
  b.splitTimer = RandomFloat(spread);
  // Only leaders earn an award in Kill, so each old drone must lead the pair it now forms.
  a.leader = 1;
  b.leader = 1;
  PairedDrone* c = MakeDroneNear(a.position);
  PairedDrone* d = MakeDroneNear(b.position);
  // A drone that could not be made leaves its old drone without a partner, which then
  // removes itself; the pair that was made is linked as usual.
  auto link = [](PairedDrone& old, PairedDrone* fresh, PairedDrone& cousin) {
    old.partner = fresh;
    if (fresh != nullptr) {
      // Each fresh drone is also sprung to the other old drone, which ties the two new pairs
      // loosely together.
      fresh->reference = &cousin;
      fresh->partner = &old;
      fresh->splitTimer = old.splitTimer;
      fresh->generation = old.generation;
      ColourByGeneration(*fresh);
    }
    // Advanced only after the fresh drone has copied the old value, so the two partners differ by
    // a step: from 0.25 with a pull of 0.25, the fresh one keeps 0.25 and the old one moves to
    // 0.5.
    old.generation = NextGeneration(old.generation);
    ColourByGeneration(old);
  };
  link(a, c, b);
  link(b, d, a);
}

void SpawnDronePair(Point2 position) {
  ObjectWorld& world = GetObjectWorld();
  PairedDrone* a = world.Make<PairedDrone>(position);
  PairedDrone* b = MakeDroneNear(position);
  // Only the drones that exist are linked; one alone removes itself at its first update.
  for (PairedDrone* drone : {a, b}) {
    if (drone != nullptr) {
      // Set here and not in the constructor, which also serves the drones made by a split.
      drone->flags |= kSpawning;
    }
  }
  if (a != nullptr) {
    a->partner = b;
    a->leader = 1;
  }
  if (b != nullptr) {
    b->partner = a;
  }
}

void PairedDrone::OnArenaEdge(const Point2& normal) {
  ReflectOffWall(*this, normal, GetEnemyTuning().drone.bounce);
}

void PairedDrone::Kill(GameObject* killer, float damage) {
  if (leader != 0) {
    AwardKill(killer, this);
  }
  SpawnExplosion(&position, kExplosionCount, GetEnemyTuning().drone.explosionSpeed);
  // With no killer the drone's own position stands in.
  const Point2 killerPosition = killer != nullptr ? killer->position : position;
  GetObjectWorld().Make<ShatterEffect>(*this, killerPosition, Point2{});
  // Must come before the partner is killed: the partner's Kill looks back at this drone, and the
  // dead flag is what ends the recursion.
  SetDead();
  if (partner != nullptr && !partner->Has(kDead)) {
    partner->Kill(killer, damage);
  }
  PlayPrimaryCue(kKilledCue);
}

}  // namespace starvane
