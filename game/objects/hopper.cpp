/*
 * Runs an enemy that moves in timed leaps toward the ship and takes its close neighbours with it
 * when it dies. Each hopper sits on its own world list and in HopperCount from constructor to
 * destructor. Update picks a new velocity only when the leap timer runs out, and the same timer
 * drives the spin. Kill walks the list and marks hoppers dead, while the unlinking and the lower
 * count wait for their destruction.
 */
#include "game/objects/hopper.h"

#include <cmath>

#include "game/core/frame_step.h"
#include "game/core/random.h"
#include "game/effects/particle_emitters.h"
#include "game/objects/hopper_count.h"
#include "game/objects/kills.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/seekers.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr int32_t kHopperKilledCue = 2;
constexpr int32_t kHopperExplosion = 5;

}  // namespace

Hopper::Hopper(Point2 position_) : Actor(position_, kTypeHopper) {
  const ObjectTuning::Hopper& t = GetObjectTuning().hopper;
  GetObjectWorld().list(ListId::kHoppers).Append(hopperNode);
  flags |= kHostile | kSpawning;
  colour = Colour{0.0f, 0.0f, 1.0f, 1.0f};
  scale = Point2{t.scale, t.scale};
  radius = t.radius;
  spin = RandomFloat(1.0f) > t.spinChance ? 1.0f : -1.0f;
  shape = t.shape.data();
  shapePointCount = static_cast<int32_t>(t.shape.size());
  ++HopperCount;
  CountAsLiveEnemy();
}

Hopper::~Hopper() {
  hopperNode.Unlink();
  --HopperCount;
}

void Hopper::Update() {
  const ObjectTuning::Hopper& t = GetObjectTuning().hopper;
  if (const PlayerShip* ship = FirstLivePlayer()) {
    // The timer runs only while a ship lives. Without one the hopper keeps its last velocity and
    // goes on turning at a constant rate.
    leapTimer -= GetFrameStep();
    if (leapTimer <= 0.0f) {
      Point2 leap;
      RandomVector2(&leap, t.leapJitter);
      Point2 d{ship->position.x - position.x, ship->position.y - position.y};
      float distance = std::sqrt(d.x * d.x + d.y * d.y);
      // On top of the ship there is no direction to it: the leap is the random part alone.
      if (distance > 0.0f) {
        leap.x += d.x / distance * t.leapSpeed;
        leap.y += d.y / distance * t.leapSpeed;
      }
      velocity = leap;
      // The random part keeps hoppers that leapt together from staying in step.
      leapTimer = t.leapInterval + RandomFloat(t.leapInterval);
      spin = -spin;
    }
  }
  // Adds spin times the time left: the turn is fastest just after a leap and slows toward the
  // next. With 0.5 left and spin -1, the angle drops by 0.5 this tick.
  angle = std::fmaf(spin, leapTimer, angle);
}

void Hopper::OnArenaEdge(const Point2& normal) {
  BounceOffWall(*this, normal);
}

void Hopper::Kill(GameObject* killer, float /*damage*/) {
  const ObjectTuning::Hopper& t = GetObjectTuning().hopper;
  const Point2 at = position;
  // The struck hopper is on this list too, at distance zero, so the loop also handles its own
  // death.
  GetObjectWorld().list(ListId::kHoppers).ForEach<Hopper>([&](Hopper& other) {
    // Dead hoppers stay listed until destroyed; skipping them prevents a second award and
    // explosion.
    if (other.Has(kDead)) {
      return;
    }
    float dx = other.position.x - at.x;
    float dy = other.position.y - at.y;
    if (dx * dx + dy * dy <= t.killRadiusSquared) {
      AwardKill(killer, &other);
      SpawnExplosion(&at, kHopperExplosion, t.explosionSpeed);
      other.SetDead();
    }
  });
  // Outside the loop, so a group kill plays the cue once.
  PlayPrimaryCue(kHopperKilledCue);
}

}  // namespace starvane
