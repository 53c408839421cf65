/*
 * Runs the gravity well, whose mass is the state the rest follows from: radius, pulse rate,
 * colour, sound level and end. OnShot wakes the well and takes mass away, while Update reads the
 * mass each frame and either bursts the well or claims a sound slot for it. Mass added between two
 * updates therefore shows its effect at the next Update.
 */
#include "game/second_mode/gravity_well.h"

#include <cmath>

#include "game/core/owner_slots.h"
#include "game/core/random.h"
#include "game/second_mode/awards.h"
#include "game/second_mode/game_events.h"
#include "game/second_mode/hunting.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/shards.h"
#include "game/second_mode/well_forces.h"
#include "game/second_mode/world_state.h"

namespace starvane {
namespace {

const WellTuning& Tuning() {
  return GetSecondModeTuning().enemies.well;
}

constexpr int32_t kEmitPeriod = 5;
constexpr int32_t kWarningPeriod = 30;

}  // namespace

float WellRadius(int32_t mass, float pulse, bool activated) {
  const WellTuning& t = Tuning();
  double r = std::fma(static_cast<double>(mass), t.radiusPerMass, t.radiusBase);
  if (activated) {
    r = std::fma(static_cast<double>(pulse), t.pulseRadius, r);
  }
  return static_cast<float>(r);
}

int32_t GravityWell::GetShape(const Point2** points) {
  drawScale = GetRadius() * Tuning().shapeScale;
  *points = CircleTable24.data();
  return static_cast<int32_t>(CircleTable24.size());
}

void GravityWell::Update() {
  const WellTuning& t = Tuning();
  if (activated != 0) {
    AttractToWellEverywhere(this);
    emitTicks = (emitTicks + 1) % kEmitPeriod;
    if (emitTicks == 0) {
      SpawnBurst(*this, 1, t.shardSpeed);
    }
  }
  // spin is the phase of the pulse. It advances by mass x spinPerMass + spinBase a frame, so the
  // mass sets how fast the well throbs.
  spin = std::fma(static_cast<float>(mass), t.spinPerMass, spin) + t.spinBase;
  pulse = static_cast<float>(std::cos(static_cast<double>(spin))) * t.pulseAmplitude;
  UpdateColour();
  if (mass >= kBurstMass) {
    // Burst kills the well, yet Update goes on to use its members, so the object has to outlive
    // KillEntity.
    Burst();
  } else if (activated != 0) {
    AcquireSoundSlot(OwnerKeyOf(this), mass);
  }
  if (GetEntityLists().craft != nullptr) {
    ChaseCraft(*this, t.accel);
    velocity.x = velocity.x * t.friction;
    velocity.y = velocity.y * t.friction;
  }
  absorbedThisFrame = 0;
  // Computed last, from this frame's mass and pulse, because StepEntity asks for the radius right
  // after Update.
  radius = WellRadius(mass, pulse, activated != 0);
}

void GravityWell::UpdateColour() {
  const WellTuning& t = Tuning();
  if (mass == kWarningMass) {
    const double phase = static_cast<float>(warningTicks) * t.flickerRate;
    const float flicker = static_cast<float>(std::sin(phase));
    colour.g = std::fma(flicker, t.warnFlickerDepth, t.warnGreen);
    colour.b = std::fma(flicker, t.warnFlickerDepth, t.warnBlue);
    // Sounds on ticks 0, 30, 60 and so on, so the first warning comes in the frame the mass is
    // first seen at 7.
    if (warningTicks % kWarningPeriod == 0) {
      PlayGameEventSound(EventWellAboutToBurst);
    }
    ++warningTicks;
    return;
  }
  colour.r = 1.0f + pulse;
  colour.g = t.green + pulse;
  colour.b = t.blue + pulse;
  // Leaving the warning mass rewinds the count, so a well that returns to it warns at once.
  warningTicks = 0;
}

void GravityWell::Burst() {
  const WellTuning& t = Tuning();
  const HunterTuning& hunters = GetSecondModeTuning().enemies.hunters;
  const float fullTurn = GetSecondModeTuning().world.fullTurn;
  SpawnDebris(position, 15, t.burstDebrisSpeed);
  KillEntity(this);
  for (int32_t i = 0; i < kSwarmers; ++i) {
    Swarmer* swarmer = new Swarmer;
    const float a = fullTurn * static_cast<float>(i) * t.swarmerSpreadStep;
    swarmer->position = position;
    swarmer->angle = a;
    swarmer->velocity = {
        static_cast<float>(std::cos(static_cast<double>(a))) * t.swarmerLaunchSpeed,
        static_cast<float>(std::sin(static_cast<double>(a))) * t.swarmerLaunchSpeed};
    swarmer->colour = {hunters.swarmerRed, hunters.swarmerGreen, 1.0f, 1.0f};
    // FlagMaterialising is left out, so the Swarmers do not wait to move or to touch the craft.
    swarmer->flags = FlagEnemy;
    swarmer->shimmerPhase = fullTurn * RandomFloat(1.0f);
    AddEntity(swarmer);
  }
}

void GravityWell::OnShot(Entity* shot) {
  const WellTuning& t = Tuning();
  RadialImpulseEverywhere(this);
  activated = 1;
  --mass;
  // From mass 3, the first two hits leave 2 and 1 and pass 75 points each; the third leaves 0,
  // passes 250 and kills the well.
  if (mass > 0) {
    PlayGameEventSound(EventWellHit);
    SpawnDebris(position, 15, t.enemyDebrisSpeed);
    AddScore(shot, kHitPoints);
    return;
  }
  PlayGameEventSound(EventEnemyDestroyed);
  SpawnDebris(position, 15, t.burstDebrisSpeed);
  KillEntity(this);
  AddScore(shot, kShotDownPoints);
}

}  // namespace starvane
