/*
 * Reads named title data entries into one ObjectTuning and keeps a single shared copy for the game
 * to read. BindObjectTuning fills a local value and returns it, and SetObjectTuning then copies it
 * into the shared instance, so a throw half way through binding leaves the shared values as they
 * were. Until SetObjectTuning has run, GetObjectTuning hands out the struct's defaults, which are
 * mostly zeros. Several entries feed fields in more than one group, so one edit to the data can
 * change unrelated behaviour.
 */
#include "game/objects/object_tuning.h"

#include <fmt/format.h>

#include "kiln/base/never_destroyed.h"

namespace starvane {
namespace {

kiln::NeverDestroyed<ObjectTuning> tuning;  // the main loop reads it to the end

// Passed to GetPoints as the point count of each shape; keep these in step with the counts noted
// beside the vectors in ObjectTuning.
constexpr size_t kShotPoints = 6;
constexpr size_t kShipOutlinePoints = 16;
constexpr size_t kSeekerPoints = 8;
constexpr size_t kJitterSeekerPoints = 24;

float Positive(const TitleData& data, const char* name) {
  float value = data.GetFloat(name);
  // The comparison is negated so that NaN is refused along with zero and negatives: NaN > 0 is
  // false, while a test for value <= 0 would let NaN through.
  if (!(value > 0.0f)) {
    throw TitleDataError(fmt::format("title data entry '{}' must be above 0, not {}", name, value));
  }
  return value;
}

void BindMultiplierTable(const TitleData& data, ObjectTuning::Kills& kills) {
  constexpr const char* kTable = "objects.kills.multiplier_thresholds";
  std::vector<int32_t> table = data.GetInts(kTable);
  // This must come before the copy below, because thresholds is a fixed array of
  // kMultiplierTableRoom slots and a longer table would be written past its end.
  if (table.empty() || table.size() > kMultiplierTableRoom) {
    throw TitleDataError(fmt::format("title data entry '{}' holds {} thresholds, not 1 to {}",
                                     kTable, table.size(), kMultiplierTableRoom));
  }
  std::copy(table.begin(), table.end(), kills.thresholds.begin());
  // The count marks how much of the array is in use: a table of 4 fills slots 0 to 3, sets the
  // count to 4 and leaves slots 4 to 9 at zero.
  kills.thresholdCount = static_cast<int32_t>(table.size());

  constexpr const char* kFormat = "objects.kills.multiplier_format";
  kills.multiplierFormat = data.GetString(kFormat);
  // The format comes from data, so it can only be checked at run time. A trial call with a text
  // and an integer turns a bad one into a start-up error instead of a throw during play: "{} {}
  // {}" is refused because there is no third argument. Fields left out are not noticed, since fmt
  // ignores surplus arguments.
  try {
    (void)fmt::format(fmt::runtime(kills.multiplierFormat), "", 2);
  } catch (const fmt::format_error& error) {
    throw TitleDataError(
        fmt::format("title data entry '{}' is not a format of a text and a "
                    "number: {}",
                    kFormat, error.what()));
  }
}

}  // namespace

ObjectTuning BindObjectTuning(const TitleData& data) {
  ObjectTuning t;
  auto f = [&data](const char* name) { return data.GetFloat(name); };

  t.doubling = f("objects.doubling");
  t.clampLow = f("objects.clamp_low");
  t.clampHigh = f("objects.clamp_high");
  t.fullTurn = f("objects.full_turn");
  // Feeds ship.exhaustRed, shatter.midFraction and shatter.glowMid, which therefore move together.
  float half = f("objects.half");
  // Must be above 0; it becomes both the ship's dead zone and its bomb cooldown.
  float deadZone = Positive(data, "stick.dead_zone");

  t.tick.spawnCycleRate = f("objects.spawn_in.cycle_rate");
  // Read as a float and then widened to double, so the stored value keeps float rounding: 0.1
  // arrives as about 0.1000000015.
  t.tick.spawnCycleLength = f("objects.spawn_in.cycle_length");
  t.tick.ghostScaleSlope = f("objects.spawn_in.ghost_scale_slope");
  t.tick.ghostScaleBase = f("objects.spawn_in.ghost_scale_base");
  t.tick.ghostThreshold = f("objects.spawn_in.ghost_threshold");
  t.tick.brightness = f("objects.colours.brightness");
  t.tick.coreGain = f("objects.colours.core_gain");
  t.tick.coreLift = f("objects.colours.core_lift");
  t.tick.ghostCoreLift = f("objects.colours.ghost_core_lift");
  t.tick.innerGain = f("objects.colours.inner_gain");
  t.tick.outerGain = f("objects.colours.outer_gain");
  t.tick.outerAlpha = f("objects.colours.outer_alpha");
  t.tick.shotInnerAlpha = f("objects.colours.shot_inner_alpha");
  t.tick.shotOuterAlpha = f("objects.colours.shot_outer_alpha");

  t.grid.coincide = f("objects.grid.coincide");
  t.grid.push = f("objects.grid.push");

  t.shot.radius = f("objects.shot.radius");
  t.shot.scale = f("objects.shot.scale");
  t.shot.speedScale = f("objects.shot.speed_scale");
  t.shot.muzzleDistance = f("objects.shot.muzzle_distance");
  t.shot.gridPush = f("objects.shot.grid_push");
  t.shot.gridPushVariant1 = f("objects.shot.grid_push_variant1");
  t.shot.pullVariant1 = f("objects.shot.pull_variant1");
  t.shot.pullVariant2 = f("objects.shot.pull_variant2");
  t.shot.green = f("objects.shot.green");
  t.shot.blue = f("objects.shot.blue");
  t.shot.variant1Red = f("objects.shot.variant1_red");
  t.shot.variant1Green = f("objects.shot.variant1_green");
  t.shot.sparkVelocityScale = f("objects.shot.spark_velocity_scale");
  t.shot.sparkGain = f("objects.shot.spark_gain");
  t.shot.sparkLift = f("objects.shot.spark_lift");
  t.shot.sparkSpeed = f("objects.shot.spark_speed");
  t.shot.threatBox = f("objects.shot.threat_box");
  t.shot.threatRangeSquared = f("objects.shot.threat_range_squared");
  t.shot.threatHeadingWeight = f("objects.shot.threat_heading_weight");
  t.shot.shape = data.GetPoints("objects.shot.shape", kShotPoints);

  // Read ahead of the kills group because the pickup's spin uses the same number.
  float explosionSpeedB = f("objects.kills.explosion_speed_b");
  t.pickup.lifetime = f("objects.pickup.lifetime");
  t.pickup.spin = explosionSpeedB;

  // Entries that serve more than one role are read into locals once. This one sets turnRate,
  // shieldTime, fireInterval0 and spread3, so tuning the steering also alters the shield and the
  // guns. Others reach later groups: centreSpeed becomes shatter.fade and blast.ageRate,
  // thrustAccel becomes blast.startRadius, and outerSpeed becomes blast.drag.
  float turnRate = f("objects.ship.turn_rate");
  float exhaustBlue = f("objects.ship.exhaust_blue");
  float thrustAccel = f("objects.ship.thrust_accel");
  float exhaustSpeedB = f("objects.ship.exhaust_speed_b");
  float exhaustRed2 = f("objects.ship.exhaust_red2");
  float exhaustGreen2 = f("objects.ship.exhaust_green2");
  float centreSpeed = f("objects.ship.centre_speed");
  float outerSpeed = f("objects.ship.outer_speed");
  float fireReady = f("objects.ship.fire_ready");
  t.ship.grey = f("objects.ship.grey");
  t.ship.respawnInvulnerability = f("objects.ship.respawn_invulnerability");
  t.ship.radius = f("objects.ship.radius");
  t.ship.ringRadius = f("objects.ship.ring_radius");
  t.ship.ringStep = f("objects.ship.ring_step");
  t.ship.ringAngleScale = f("objects.ship.ring_angle_scale");
  t.ship.deadZone = deadZone;
  t.ship.thrustAccel = thrustAccel;
  t.ship.damping = f("objects.ship.damping");
  t.ship.anglePeriod = f("objects.ship.angle_period");
  t.ship.turnRate = turnRate;
  t.ship.shieldTime = turnRate;
  t.ship.fireInterval0 = turnRate;
  t.ship.exhaustRed = half;
  t.ship.exhaustBlue = exhaustBlue;
  t.ship.exhaustPhaseStart = f("objects.ship.exhaust_phase_start");
  t.ship.exhaustPhaseStep = f("objects.ship.exhaust_phase_step");
  t.ship.exhaustWobble = f("objects.ship.exhaust_wobble");
  t.ship.exhaustBack = f("objects.ship.exhaust_back");
  t.ship.exhaustJitterA = f("objects.ship.exhaust_jitter_a");
  t.ship.exhaustJitterB = f("objects.ship.exhaust_jitter_b");
  t.ship.exhaustSpeedA = f("objects.ship.exhaust_speed_a");
  t.ship.exhaustSpeedB = exhaustSpeedB;
  t.ship.exhaustRed2 = exhaustRed2;
  t.ship.exhaustGreen2 = exhaustGreen2;
  t.ship.exhaustBlue2 = f("objects.ship.exhaust_blue2");
  t.ship.fireReady = fireReady;
  t.ship.twinOffset = f("objects.ship.twin_offset");
  t.ship.spread3 = turnRate;
  t.ship.sideSpeed = f("objects.ship.side_speed");
  t.ship.centreSpeed = centreSpeed;
  t.ship.fireInterval1 = f("objects.ship.fire_interval1");
  t.ship.spread5Outer = f("objects.ship.spread5_outer");
  t.ship.spread5Inner = exhaustBlue;
  t.ship.outerSpeed = outerSpeed;
  t.ship.bombThreshold = f("objects.ship.bomb_threshold");
  t.ship.bombCooldown = deadZone;
  t.ship.outline = data.GetPoints("objects.ship.outline", kShipOutlinePoints);

  BindMultiplierTable(data, t.kills);
  // Also used below as the shatter's kick and its marker fade.
  float textRise = f("objects.kills.multiplier_text_rise");
  float smallExplosionSpeed = f("objects.kills.small_explosion_speed");
  t.kills.multiplierTextRise = textRise;
  t.kills.multiplierTextTime = f("objects.kills.multiplier_text_time");
  t.kills.explosionSpeed = f("objects.kills.explosion_speed");
  t.kills.explosionSpeedB = explosionSpeedB;
  t.kills.smallExplosionSpeed = smallExplosionSpeed;
  t.kills.massKillDamage = f("objects.kills.mass_kill_damage");

  // Only spin, drag and glowLift have entries of their own in this group; the other nine fields
  // borrow values read earlier, so a change meant for the shatter alone needs a new entry.
  t.shatter.midFraction = half;
  t.shatter.aim = exhaustRed2;
  t.shatter.kick = textRise;
  t.shatter.spin = f("objects.shatter.spin");
  t.shatter.drag = f("objects.shatter.drag");
  t.shatter.bounce = exhaustSpeedB;
  t.shatter.fade = centreSpeed;
  t.shatter.flash = smallExplosionSpeed;
  t.shatter.markerFade = textRise;
  t.shatter.glowCore = exhaustGreen2;
  t.shatter.glowMid = half;
  t.shatter.glowLift = f("objects.shatter.glow_lift");

  t.seekers.wallBounce = f("objects.hunters.wall_bounce");
  t.seekers.startAcceleration = f("objects.seeker.start_acceleration");
  t.seekers.accelerationGrowth = f("objects.seeker.acceleration_growth");
  float pulseRate = f("objects.seeker.pulse_rate");
  t.seekers.pulseRate = pulseRate;
  t.seekers.pullDistance = f("objects.seeker.pull_distance");
  t.seekers.friction = f("objects.seeker.friction");
  t.seekers.pulseAmplitude = f("objects.seeker.pulse_amplitude");
  t.seekers.radius = f("objects.seeker.radius");
  t.seekers.jitterRed = f("objects.jitter_seeker.red");
  t.seekers.jitterSpinSpread = f("objects.jitter_seeker.spin_spread");
  t.seekers.jitterScale = f("objects.jitter_seeker.scale");
  t.seekers.jitterStartSpeed = f("objects.jitter_seeker.start_speed");
  // The same number as pulseRate, so the two seeker kinds cannot be tuned apart here.
  t.seekers.jitterPerFrame = pulseRate;
  t.seekers.cruiseSpeed = f("objects.jitter_seeker.cruise_speed");
  // Taken from the font's entry and not from objects.half, so editing objects.half leaves this
  // roll alone while editing font.half changes it.
  t.seekers.mirrorChance = f("font.half");
  t.seekers.seekerShape = data.GetPoints("objects.seeker.shape", kSeekerPoints);
  t.seekers.jitterShape = data.GetPoints("objects.jitter_seeker.shape", kJitterSeekerPoints);

  t.blast.startSpeed = f("objects.blast.start_speed");
  t.blast.startRadius = thrustAccel;
  t.blast.ringStep = f("objects.blast.ring_step");
  t.blast.sprayStep = f("objects.blast.spray_step");
  t.blast.spraySpeed = f("objects.blast.spray_speed");
  t.blast.ageRate = centreSpeed;
  t.blast.slowdown = f("objects.blast.slowdown");
  // Zero, negative and NaN values stop the binding here; the accepted float is then widened to
  // double.
  t.blast.stopSpeed = Positive(data, "objects.blast.stop_speed");
  t.blast.drag = outerSpeed;
  t.blast.margin = f("objects.blast.margin");
  // Adds the hopper, evader and divider groups through the reference. It runs last, so it is
  // handed a value in which every group above is already bound.
  BindHunterKinds(data, t);
  return t;
}

// The whole struct is assigned in place, so references from GetObjectTuning stay valid and see the
// new numbers. Pointers into the shape vectors may not survive, because assigning a vector can
// reallocate its points.
void SetObjectTuning(const ObjectTuning& value) {
  *tuning = value;
}

const ObjectTuning& GetObjectTuning() {
  return *tuning;
}

}  // namespace starvane
