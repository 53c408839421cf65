/*
 * Copies the enemies' numbers, colour and outlines out of the title data into one struct that the
 * rest of the game reads by reference. Each enemy group has a binder that fills its own part
 * through a small lookup adding the group's key prefix. BindEnemyTuning runs the binders on a
 * local value and returns it; it does not touch the stored tuning. SetEnemyTuning must then store
 * that value before GetEnemyTuning can hand it out.
 */
#include "game/objects/enemy_tuning.h"

#include <string>

#include <fmt/format.h>

#include "kiln/base/never_destroyed.h"

namespace starvane {
namespace {

kiln::NeverDestroyed<EnemyTuning> tuning;  // the main loop reads it to the end

// These counts go along with the outline and tail lookups below, so data with a different number
// of points needs the matching constant changed too. Outline points are taken in pairs, so 34
// points make 17 line segments, 28 make 14 and 6 make 3.
constexpr size_t kDeflectorOutlinePoints = 34;
constexpr size_t kChainHeadPoints = 28;
constexpr size_t kChainSegmentPoints = 6;
constexpr size_t kTailEntries = 6;

void BindAttractor(const TitleData& data, EnemyTuning& t) {
  // The role is only the last part of the key: "reach" looks up "enemies.attractor.reach". Entries
  // kept under another prefix must go through data directly, as some below do.
  auto f = [&data](const char* role) {
    return data.GetFloat(std::string("enemies.attractor.") + role);
  };
  EnemyTuning::Attractor& a = t.attractor;
  a.reach = f("reach");
  // Read from the kill effects' entry, so changing that explosion speed in the data also changes
  // the attractor's size.
  a.baseRadius = data.GetFloat("objects.kills.explosion_speed_b");
  a.angleUnit = f("angle_unit");
  a.outlineStep = f("outline_step");
  a.startGreen = data.GetFloat("objects.attractor.initial_green");
  a.startBlue = f("start_blue");
  a.phasePerMass = f("phase_per_mass");
  a.phaseStep = f("phase_step");
  a.pulseFactor = f("pulse_factor");
  a.warningGreen = f("warning_green");
  a.warningBlue = f("warning_blue");
  a.normalRed = f("normal_red");
  a.driftStopDistance = f("drift_stop_distance");
  a.damping = f("damping");
  a.pulseRadiusGain = f("pulse_radius_gain");
  a.pullScale = f("pull_scale");
  a.pullNumerator = f("pull_numerator");
  a.pullCap = f("pull_cap");
  // BindDeflector reads this same entry for its damping, so the two values cannot be tuned apart
  // in the data.
  a.swirlBlend = data.GetFloat("objects.attractor.swirl_blend");
  a.swirlMagnitude = f("swirl_magnitude");
  a.segmentThreshold = f("segment_threshold");
  a.segmentCap = f("segment_cap");
  a.headNumerator = f("head_numerator");
  a.otherNumerator = f("other_numerator");
  a.otherThreshold = f("other_threshold");
  a.otherCap = f("other_cap");
  a.otherSwirlBlend = f("other_swirl_blend");
  a.shotNumerator = f("shot_numerator");
  a.shotGain = f("shot_gain");
  a.sideFlip = f("side_flip");
  a.pushNumerator = f("push_numerator");
  a.pushCap = f("push_cap");
  a.ring7Factor = f("ring7_factor");
  a.ring7Speed = f("ring7_speed");
  a.ring5Speed = f("ring5_speed");
  a.ring3Factor = data.GetFloat("objects.attractor.third_ring_angle_factor");
  a.ring3Speed = f("ring3_speed");
}

void BindBrood(const TitleData& data, EnemyTuning& t) {
  auto f = [&data](const char* role) {
    return data.GetFloat(std::string("enemies.brood.") + role);
  };
  t.brood.freeFlight = f("free_flight");
  t.brood.angleUnit = f("angle_unit");
  t.brood.outlineStep = f("outline_step");
  t.brood.launchSpeed = f("launch_speed");
  t.brood.wanderScale = f("wander_scale");
  t.brood.damping = f("damping");
}

void BindDeflector(const TitleData& data, EnemyTuning& t) {
  auto f = [&data](const char* role) {
    return data.GetFloat(std::string("enemies.deflector.") + role);
  };
  EnemyTuning::Deflector& d = t.deflector;
  d.radius = f("radius");
  // Stored under the divider's keys; an edit made there for the divider's pieces reaches the
  // deflector's outline as well.
  d.outlineScale = data.GetFloat("objects.divider.piece_scale");
  d.wrapInverse = f("wrap_inverse");
  d.wrapPeriod = f("wrap_period");
  d.aimLow = f("aim_low");
  d.aimLowValue = f("aim_low_value");
  d.aimHigh = f("aim_high");
  d.aimHighValue = f("aim_high_value");
  d.chargeLow = f("charge_low");
  d.chargeLowValue = f("charge_low_value");
  d.chargeHigh = f("charge_high");
  d.chargeHighValue = f("charge_high_value");
  d.aimFloor = f("aim_floor");
  d.thrust = f("thrust");
  // The attractor's swirl blend entry, read a second time. Giving the deflector a damping of its
  // own needs a new entry and a changed key here.
  d.damping = data.GetFloat("objects.attractor.swirl_blend");
  d.reachSquared = f("reach_squared");
  d.push = f("push");
  d.markLow = f("mark_low");
  d.outline = data.GetPoints("enemies.deflector.outline", kDeflectorOutlinePoints);
}

void BindChain(const TitleData& data, EnemyTuning& t) {
  auto f = [&data](const char* role) {
    return data.GetFloat(std::string("enemies.chain.") + role);
  };
  EnemyTuning::Chain& c = t.chain;
  c.headColourRG = f("head_colour_rg");
  c.headScale = f("head_scale");
  c.headRadius = f("head_radius");
  c.headAngleRange = f("head_angle_range");
  c.headThrust = f("head_thrust");
  c.friction = f("friction");
  c.wiggleRate = f("wiggle_rate");
  c.wiggleDepth = f("wiggle_depth");
  c.turnWrapScale = f("turn_wrap_scale");
  c.turnWrapPeriod = f("turn_wrap_period");
  c.headBounce = f("head_bounce");
  c.headExplosionSpeed = f("head_explosion_speed");
  c.segmentAngleRange = f("segment_angle_range");
  c.segmentScale = f("segment_scale");
  c.segmentGreen = f("segment_green");
  c.segmentBlue = f("segment_blue");
  c.segmentLaunchAngle = f("segment_launch_angle");
  c.segmentLaunchSpeed = f("segment_launch_speed");
  // Point2 serves as a plain pair here, not a position: x is a segment's size and y its alpha. The
  // order of the entries matters, since the first belongs to the tail.
  c.tail = data.GetPoints("enemies.chain.tail", kTailEntries);
  c.deathDelayStepA = f("death_delay_step_a");
  c.deathDelayStepB = f("death_delay_step_b");
  c.flashDecay = f("flash_decay");
  c.flashGreenBase = f("flash_green_base");
  c.flashBlueBase = f("flash_blue_base");
  c.followGain = f("follow_gain");
  c.followFloor = f("follow_floor");
  c.followCeiling = f("follow_ceiling");
  c.strongHit = f("strong_hit");
  c.segmentBurstSpeed = f("segment_burst_speed");
  c.headShape = data.GetPoints("enemies.chain.head_shape", kChainHeadPoints);
  c.segmentShape = data.GetPoints("enemies.chain.segment_shape", kChainSegmentPoints);
}

void BindDrone(const TitleData& data, EnemyTuning& t) {
  auto f = [&data](const char* role) {
    return data.GetFloat(std::string("enemies.drone.") + role);
  };
  EnemyTuning::Drone& d = t.drone;
  d.red = f("red");
  d.shapeStep = f("shape_step");
  d.shapeTurn = f("shape_turn");
  d.pull = f("pull");
  d.cousinPull = f("cousin_pull");
  d.friction = f("friction");
  d.splitTime = f("split_time");
  d.pulseRate = f("pulse_rate");
  d.pulseDepth = f("pulse_depth");
  // The key belongs to the director's start interval, so retiming the director also changes how
  // the drones bounce.
  d.bounce = data.GetFloat("objects.director.start_interval");
  d.separationStrength = f("separation_strength");
  d.timerSpread = f("timer_spread");
  d.generationFloor = f("generation_floor");
  d.generationCeiling = f("generation_ceiling");
  d.redPerGeneration = f("red_per_generation");
  d.greenPerGeneration = f("green_per_generation");
  d.explosionSpeed = f("explosion_speed");
}

void BindKnockback(const TitleData& data, EnemyTuning& t) {
  auto f = [&data](const char* role) {
    return data.GetFloat(std::string("enemies.knockback_seeker.") + role);
  };
  EnemyTuning::Knockback& k = t.knockback;
  k.approach = f("approach");
  k.friction = f("friction");
  k.regeneration = f("regeneration");
  k.healthCap = f("health_cap");
  k.healthCapValue = f("health_cap_value");
  k.weakHealth = f("weak_health");
  k.colourGain = f("colour_gain");
  k.flashDecay = f("flash_decay");
  k.spinGain = f("spin_gain");
  k.knockback = f("knockback");
  k.wallDamping = f("wall_damping");
  k.startHealth = f("start_health");
  k.radius = f("radius");
  k.colour = data.GetColour("enemies.knockback_seeker.colour");
  // Named once because both the lookup and the error text need it, which keeps the message true if
  // the key changes.
  constexpr const char* kShape = "enemies.knockback_seeker.shape";
  // No point count is passed for this outline, so its length is free and has to be checked here.
  k.shape = data.GetPoints(kShape);
  // Each segment takes two points: 8 points make four segments, while 7 would leave the last point
  // without a partner. An empty outline is refused too, although zero is even.
  if (k.shape.empty() || k.shape.size() % 2 != 0) {
    throw TitleDataError(
        fmt::format("title data entry '{}' holds {} points, not a whole number of segments", kShape,
                    k.shape.size()));
  }
}

}  // namespace

// The binders fill a local struct, so if one throws, the caller gets no half-bound tuning and the
// stored one keeps its old values.
EnemyTuning BindEnemyTuning(const TitleData& data) {
  EnemyTuning t;
  BindAttractor(data, t);
  BindBrood(data, t);
  BindDeflector(data, t);
  BindChain(data, t);
  BindDrone(data, t);
  BindKnockback(data, t);
  return t;
}

// Assigns over the one stored object, vectors included. A raw pointer taken earlier from one of
// its outlines may dangle afterwards, so call this before objects borrow those points.
void SetEnemyTuning(const EnemyTuning& t) {
  *tuning = t;
}

// The reference stays tied to the stored object, so a later SetEnemyTuning shows through
// references taken earlier.
const EnemyTuning& GetEnemyTuning() {
  return *tuning;
}

}  // namespace starvane
