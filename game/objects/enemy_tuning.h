// The tuning of the attractors and their broods, the shot deflectors, the chains, the
// paired drones and the knockback seeker, bound once at start-up from the title data.
// Where one stored value serves several roles, every role here is bound from that entry.
#pragma once

#include <vector>

#include "game/core/title_data.h"

namespace starvane {

struct EnemyTuning {
  struct Attractor {
    float reach = 0.0f;       // of the pull pass and of the push-away
    float baseRadius = 0.0f;  // added to the mass; also the hurt burst's particle speed
    float angleUnit = 0.0f;   // of the outline, the starting phase and the brood rings
    float outlineStep = 0.0f;
    float startGreen = 0.0f;  // also the gain of the warning colours and the normal blue
    float startBlue = 0.0f;   // also the second brood ring's angle factor
    float phasePerMass = 0.0f;
    float phaseStep = 0.0f;
    float pulseFactor = 0.0f;   // pulse amplitude, warning frequency, normal colour lift
    float warningGreen = 0.0f;  // also the normal green gain and the drift toward the ship
    float warningBlue = 0.0f;   // also the pull threshold of ships, attractors, heads, shots
    float normalRed = 0.0f;
    float driftStopDistance = 0.0f;
    float damping = 0.0f;
    float pulseRadiusGain = 0.0f;
    float pullScale = 0.0f;      // acceleration scale of every pull and of the push-away
    float pullNumerator = 0.0f;  // ships, attractors and chain segments (over distance)
    double pullCap = 0.0;        // a pull above the warning-blue threshold becomes this
    float swirlBlend = 0.0f;     // other attractors; also the deflector's damping
    float swirlMagnitude = 0.0f;
    float segmentThreshold = 0.0f;
    double segmentCap = 0.0;
    float headNumerator = 0.0f;  // over the squared distance
    float otherNumerator = 0.0f;
    float otherThreshold = 0.0f;
    double otherCap = 0.0;
    float otherSwirlBlend = 0.0f;  // chain heads and every other object
    float shotNumerator = 0.0f;
    float shotGain = 0.0f;
    float sideFlip = 0.0f;  // the bend direction on the other side
    float pushNumerator = 0.0f;
    double pushCap = 0.0;  // a push factor above 1 becomes this
    float ring7Factor = 0.0f;
    float ring7Speed = 0.0f;
    float ring5Speed = 0.0f;
    float ring3Factor = 0.0f;
    float ring3Speed = 0.0f;
  } attractor;

  struct Brood {
    float freeFlight = 0.0f;
    float angleUnit = 0.0f;  // range of the colour phase, unit of the outline
    float outlineStep = 0.0f;
    float launchSpeed = 0.0f;
    float wanderScale = 0.0f;
    float damping = 0.0f;
  } brood;

  struct Deflector {
    float radius = 0.0f;
    float outlineScale = 0.0f;
    double wrapInverse = 0.0;  // reciprocal of the angle period
    double wrapPeriod = 0.0;
    float aimLow = 0.0f;
    double aimLowValue = 0.0;
    float aimHigh = 0.0f;
    double aimHighValue = 0.0;
    float chargeLow = 0.0f;
    double chargeLowValue = 0.0;
    float chargeHigh = 0.0f;
    double chargeHighValue = 0.0;
    double aimFloor = 0.0;  // the aim timer never drops below 0; it becomes this
    float thrust = 0.0f;
    float damping = 0.0f;
    float reachSquared = 0.0f;
    float push = 0.0f;
    float markLow = 0.0f;
    std::vector<Point2> outline;  // 34 points
  } deflector;

  struct Chain {
    float headColourRG = 0.0f;  // also the head's turn rate, flash blue gain, dead zone,
                                // turn speed threshold
    float headScale = 0.0f;
    float headRadius = 0.0f;  // also the drones' radius
    float headAngleRange = 0.0f;
    float headThrust = 0.0f;  // also the follow scale
    float friction = 0.0f;
    float wiggleRate = 0.0f;  // also the segments' radius
    float wiggleDepth = 0.0f;
    double turnWrapScale = 0.0;
    double turnWrapPeriod = 0.0;
    float headBounce = 0.0f;  // also the follow ceiling test
    float headExplosionSpeed = 0.0f;
    float segmentAngleRange = 0.0f;
    float segmentScale = 0.0f;  // also the follow floor test
    float segmentGreen = 0.0f;
    float segmentBlue = 0.0f;
    float segmentLaunchAngle = 0.0f;
    float segmentLaunchSpeed = 0.0f;
    std::vector<Point2> tail;  // six (size, alpha) pairs, the tail first
    float deathDelayStepA = 0.0f;
    float deathDelayStepB = 0.0f;
    float flashDecay = 0.0f;
    float flashGreenBase = 0.0f;  // also the velocity match
    float flashBlueBase = 0.0f;
    float followGain = 0.0f;
    double followFloor = 0.0;
    double followCeiling = 0.0;
    float strongHit = 0.0f;
    float segmentBurstSpeed = 0.0f;
    std::vector<Point2> headShape;     // 28 points
    std::vector<Point2> segmentShape;  // 6 points
  } chain;

  struct Drone {
    float red = 0.0f;
    float shapeStep = 0.0f;
    float shapeTurn = 0.0f;
    float pull = 0.0f;  // also the generation step
    float cousinPull = 0.0f;
    float friction = 0.0f;
    float splitTime = 0.0f;
    float pulseRate = 0.0f;
    float pulseDepth = 0.0f;
    float bounce = 0.0f;  // also the separation scale, both spreads of a new drone and the
                          // director's start interval
    float separationStrength = 0.0f;
    float timerSpread = 0.0f;
    double generationFloor = 0.0;
    double generationCeiling = 0.0;
    float redPerGeneration = 0.0f;
    float greenPerGeneration = 0.0f;
    float explosionSpeed = 0.0f;
  } drone;

  struct Knockback {
    float approach = 0.0f;  // also the colour's green base
    float friction = 0.0f;
    float regeneration = 0.0f;
    float healthCap = 0.0f;
    double healthCapValue = 0.0;
    float weakHealth = 0.0f;  // also the separation strength
    float colourGain = 0.0f;
    float flashDecay = 0.0f;
    float spinGain = 0.0f;
    float knockback = 0.0f;
    float wallDamping = 0.0f;
    float startHealth = 0.0f;
    float radius = 0.0f;
    Colour colour;
    std::vector<Point2> shape;
  } knockback;
};

// Throws TitleDataError naming the entry that is missing, ill-typed or out of range.
EnemyTuning BindEnemyTuning(const TitleData& data);
void SetEnemyTuning(const EnemyTuning& tuning);
const EnemyTuning& GetEnemyTuning();

}  // namespace starvane
