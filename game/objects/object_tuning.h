// The first mode's tuning, bound once at start-up from the title data. Where one stored
// value serves several roles, every role below is bound from that one entry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/title_data.h"

namespace starvane {

constexpr size_t kMultiplierTableRoom = 10;

struct ObjectTuning {
  // Shared by every part: the doubling constant (spawn-in rate, mirror factor, sweep
  // reach), the clamp ends and the full turn.
  float doubling = 2.0f;
  float clampLow = 0.0f;
  float clampHigh = 1.0f;
  float fullTurn = 0.0f;

  struct Tick {
    float spawnCycleRate = 0.0f;
    double spawnCycleLength = 1.0;
    float ghostScaleSlope = 0.0f;
    float ghostScaleBase = 0.0f;
    float ghostThreshold = 0.0f;
    // Colour recipes.
    float brightness = 0.0f;
    float coreGain = 0.0f;
    float coreLift = 0.0f;
    float ghostCoreLift = 0.0f;
    float innerGain = 0.0f;
    float outerGain = 0.0f;
    float outerAlpha = 0.0f;
    float shotInnerAlpha = 0.0f;
    float shotOuterAlpha = 0.0f;
  } tick;

  struct Grid {
    float coincide = 0.0f;  // squared distance under which a pair is kicked apart
    float push = 0.0f;
  } grid;

  struct Shot {
    float radius = 0.0f;
    float scale = 0.0f;
    float speedScale = 0.0f;
    float muzzleDistance = 0.0f;
    float gridPush = 0.0f;  // squared radii of the push on the background grid
    float gridPushVariant1 = 0.0f;
    float pullVariant1 = 0.0f;
    float pullVariant2 = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float variant1Red = 0.0f;
    float variant1Green = 0.0f;
    float sparkVelocityScale = 0.0f;
    float sparkGain = 0.0f;
    float sparkLift = 0.0f;
    float sparkSpeed = 0.0f;
    float threatBox = 0.0f;
    float threatRangeSquared = 0.0f;
    float threatHeadingWeight = 0.0f;
    std::vector<Point2> shape;  // 6 points
  } shot;

  struct Pickup {
    float lifetime = 0.0f;
    float spin = 0.0f;
  } pickup;

  struct Ship {
    float grey = 0.0f;
    float respawnInvulnerability = 0.0f;
    float radius = 0.0f;
    float ringRadius = 0.0f;
    float ringStep = 0.0f;
    float ringAngleScale = 0.0f;
    float deadZone = 0.0f;  // also the thrust and fire threshold and the bomb cooldown
    float thrustAccel = 0.0f;
    float damping = 0.0f;
    double anglePeriod = 0.0;
    float turnRate = 0.0f;  // also the fire interval of weapons 0 and 2, the shield time
    float shieldTime = 0.0f;
    float fireInterval0 = 0.0f;
    float exhaustRed = 0.0f;  // also the range of the exhaust's random green
    float exhaustBlue = 0.0f;
    float exhaustPhaseStart = 0.0f;
    float exhaustPhaseStep = 0.0f;
    float exhaustWobble = 0.0f;
    float exhaustBack = 0.0f;
    float exhaustJitterA = 0.0f;
    float exhaustJitterB = 0.0f;
    float exhaustSpeedA = 0.0f;
    float exhaustSpeedB = 0.0f;
    float exhaustRed2 = 0.0f;
    float exhaustGreen2 = 0.0f;
    float exhaustBlue2 = 0.0f;
    float fireReady = 0.0f;
    float twinOffset = 0.0f;
    float spread3 = 0.0f;
    float sideSpeed = 0.0f;
    float centreSpeed = 0.0f;
    float fireInterval1 = 0.0f;
    float spread5Outer = 0.0f;
    float spread5Inner = 0.0f;
    float outerSpeed = 0.0f;
    float bombThreshold = 0.0f;
    float bombCooldown = 0.0f;
    std::vector<Point2> outline;  // 16 points
  } ship;

  struct Kills {
    std::array<int32_t, kMultiplierTableRoom> thresholds{};
    int32_t thresholdCount = 0;    // also the highest multiplier
    std::string multiplierFormat;  // the message text, then the multiplier
    float multiplierTextRise = 0.0f;
    float multiplierTextTime = 0.0f;
    float explosionSpeed = 0.0f;
    float explosionSpeedB = 0.0f;
    float smallExplosionSpeed = 0.0f;
    float massKillDamage = 0.0f;
  } kills;

  struct Shatter {
    float midFraction = 0.0f;
    float aim = 0.0f;
    float kick = 0.0f;
    float spin = 0.0f;
    float drag = 0.0f;
    float bounce = 0.0f;
    float fade = 0.0f;
    float flash = 0.0f;
    float markerFade = 0.0f;
    float glowCore = 0.0f;
    float glowMid = 0.0f;
    float glowLift = 0.0f;
  } shatter;

  struct Seekers {
    float wallBounce = 0.0f;  // mirror factor of the hunters' wall bounce
    float startAcceleration = 0.0f;
    float accelerationGrowth = 0.0f;
    float pulseRate = 0.0f;
    float pullDistance = 0.0f;  // no pull closer than this
    float friction = 0.0f;
    float pulseAmplitude = 0.0f;
    float radius = 0.0f;
    float jitterRed = 0.0f;         // also the jitter seeker's spin base and chase pull
    float jitterSpinSpread = 0.0f;  // also its speed relaxation per frame
    float jitterScale = 0.0f;
    float jitterStartSpeed = 0.0f;
    float jitterPerFrame = 0.0f;
    float cruiseSpeed = 0.0f;
    float mirrorChance = 0.0f;        // a jitter seeker turns the other way above this roll
    std::vector<Point2> seekerShape;  // 8 points
    std::vector<Point2> jitterShape;  // 24 points
  } seekers;

  struct Hopper {
    float scale = 0.0f;
    float radius = 0.0f;
    float leapJitter = 0.0f;  // the random part of a leap's velocity
    float leapSpeed = 0.0f;   // the part toward the ship
    float leapInterval = 0.0f;
    float killRadiusSquared = 0.0f;  // neighbours this close die with a hopper
    float explosionSpeed = 0.0f;
    float spinChance = 0.0f;    // a hopper starts turning positively above this roll
    std::vector<Point2> shape;  // 6 points
  } hopper;

  struct Evader {
    float radius = 0.0f;
    float wallBounce = 0.0f;
    float dodgeKnee = 0.0f;  // aims above this dodge ever less
    float dodgeSlope = 0.0f;
    float dodgeFloor = 0.0f;  // aims up to this cause no dodge
    float dodgeAccel = 0.0f;
    float wanderPush = 0.0f;
    float wanderTime = 0.0f;
    float seekDistance = 0.0f;  // no seek closer than this
    float seekAccel = 0.0f;
    float friction = 0.0f;
    float spin = 0.0f;
    std::vector<Point2> shape;  // 16 points
  } evader;

  struct Divider {
    float radius = 0.0f;
    float stopDistance = 0.0f;  // no pull closer than this, for both kinds
    float accel = 0.0f;
    float damping = 0.0f;
    float rockStep = 0.0f;  // also the pieces' spin per frame
    float splitAngleUnit = 0.0f;
    float splitAngleFactor = 0.0f;
    float launchSpeed = 0.0f;
    float pieceScale = 0.0f;
    float pieceRadius = 0.0f;
    float pieceRed = 0.0f;
    float pieceAccel = 0.0f;
    float loopPush = 0.0f;
    float pieceDamping = 0.0f;
    std::vector<Point2> shape;       // 12 points
    std::vector<Point2> pieceShape;  // 12 points
  } divider;

  struct Blast {
    float startSpeed = 0.0f;
    float startRadius = 0.0f;
    float ringStep = 0.0f;
    float sprayStep = 0.0f;
    float spraySpeed = 0.0f;
    float ageRate = 0.0f;
    float slowdown = 0.0f;
    double stopSpeed = 0.0;
    float drag = 0.0f;
    float margin = 0.0f;
  } blast;
};

// Throws TitleDataError naming the entry that is missing, ill-typed or out of range.
ObjectTuning BindObjectTuning(const TitleData& data);
// The Hopper's, the ShotEvader's and the Divider's part of the binding.
void BindHunterKinds(const TitleData& data, ObjectTuning& tuning);
void SetObjectTuning(const ObjectTuning& tuning);
const ObjectTuning& GetObjectTuning();

}  // namespace starvane
