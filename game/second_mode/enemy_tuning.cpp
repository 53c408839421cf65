/*
 * Reads the enemies' and the spawner's constants out of the title data and refuses values the game
 * could not use. One binder per struct looks up each field by its entry name, and BindEnemyTuning
 * runs the four in turn. The range checks come only after that, on the finished structs, so they
 * can compare fields with one another and with the arena size. Several fields take their value
 * from an entry named after a different role, so editing one entry can change behaviour elsewhere.
 */
#include "game/second_mode/enemy_tuning.h"

#include <string>
#include <string_view>

#include <fmt/format.h>

#include "game/second_mode/tuning_tables.h"

namespace starvane {
namespace {

// Entries that serve several roles, each one stored value.
constexpr const char* kTenthStep = "second_mode.splitter.rock_rate";
// Binds the launch speed of the Splitter's Fragments, the Swarmers' launch speed and the well's
// impulse speed, so one edit moves all three.
constexpr const char* kShotSpeed = "second_mode.craft_shot_speed";

// Short role names go through f, which puts the section in front: f("dodge_knee") reads
// "second_mode.hunters.dodge_knee". A field that calls data.GetFloat directly lies outside this
// section.
HunterTuning BindHunters(const TitleData& data) {
  auto f = [&data](std::string_view role) {
    return data.GetFloat(fmt::format("second_mode.hunters.{}", role));
  };
  HunterTuning t;
  t.chaseMinDistance = f("chase_min_distance");
  t.chaserAccel = f("chaser_accel");
  t.chaserFriction = f("chaser_friction");
  t.dodgerAccel = f("dodger_accel");
  t.dodgerSpin = f("dodger_spin");
  t.threatRadiusSq = f("threat_radius_sq");
  t.headingWeight = f("heading_weight");
  t.dodgeFloor = f("dodge_floor");
  t.dodgeKnee = f("dodge_knee");
  // A shared entry supplies this slope, so changing it also changes how Dodgers react to shots,
  // and CheckHunters can then refuse the data.
  t.titleTextScale = data.GetFloat("shared.title_text_scale");
  t.dodgeStrength = f("dodge_strength");
  t.fragmentAccel = f("fragment_accel");
  t.fragmentWobble = f("fragment_wobble");
  t.swarmerAccel = f("swarmer_accel");
  t.swarmerFriction = f("swarmer_friction");
  t.shimmerRate = f("shimmer_rate");
  t.shimmerDepth = f("shimmer_depth");
  t.swarmerRed = f("swarmer_red");
  t.swarmerGreen = f("swarmer_green");
  t.explodeDebrisSpeed = f("explode_debris_speed");
  t.smallExplodeDebrisSpeed = f("small_explode_debris_speed");
  t.chaserRadius = f("chaser_radius");
  t.dodgerRadius = f("dodger_radius");
  t.fragmentRadius = f("fragment_radius");
  t.swarmerRadius = f("swarmer_radius");
  // The counts in angle brackets go with the array sizes in HunterTuning; a shape with more or
  // fewer points needs both changed.
  t.chaserShape = PointTable<8>(data, "second_mode.hunters.chaser_shape");
  t.dodgerShape = PointTable<16>(data, "second_mode.hunters.dodger_shape");
  t.fragmentShape = PointTable<12>(data, "second_mode.hunters.fragment_shape");
  return t;
}

// The rock rate, the split step and the launch speed come from entries outside the Splitter's own
// role list or shared with other roles; the remaining fields belong to the Splitter alone within
// these binders.
SplitterTuning BindSplitter(const TitleData& data) {
  auto f = [&data](std::string_view role) {
    return data.GetFloat(fmt::format("second_mode.splitter.{}", role));
  };
  SplitterTuning t;
  t.accel = f("accel");
  t.friction = f("friction");
  t.rockRate = data.GetFloat(kTenthStep);
  t.radius = f("radius");
  t.debrisSpeed = f("debris_speed");
  t.splitStep = data.GetFloat("second_mode.debris_ring_step");
  t.fragmentLaunchSpeed = data.GetFloat(kShotSpeed);
  t.fragmentRed = f("fragment_red");
  t.fragmentGreen = f("fragment_green");
  t.fragmentDrawScale = f("fragment_draw_scale");
  t.shape = PointTable<12>(data, "second_mode.splitter.shape");
  return t;
}

// Many well fields borrow entries of other sections. The green level is the spawner's minimum wave
// interval, the base radius its tier 5 wave scale, and the radius per unit of mass the first spawn
// delay. Tuning the spawner through those entries therefore also recolours or resizes wells; to
// separate them, give the well an entry of its own.
WellTuning BindWell(const TitleData& data) {
  auto f = [&data](std::string_view role) {
    return data.GetFloat(fmt::format("second_mode.well.{}", role));
  };
  WellTuning t;
  t.green = data.GetFloat("second_mode.spawner.wave_interval_min");
  t.blue = f("blue");
  t.radiusBase = data.GetFloat("second_mode.spawner.wave_tier_scale5");
  t.radiusPerMass = data.GetFloat("second_mode.first_spawn_delay");
  t.pulseRadius = f("pulse_radius");
  // Copied from the field above rather than read again, so this line must stay below the one that
  // sets pulseRadius.
  t.shardSpeed = t.pulseRadius;
  // The same entry as the Splitter's rock rate; it also sets the pulse amplitude, flicker rate,
  // shape scale and Swarmer spread step below.
  t.spinPerMass = data.GetFloat(kTenthStep);
  t.spinBase = f("spin_base");
  t.pulseAmplitude = data.GetFloat(kTenthStep);
  t.flickerRate = data.GetFloat(kTenthStep);
  t.warnFlickerDepth = f("warn_flicker_depth");
  t.warnGreen = f("warn_green");
  t.warnBlue = f("warn_blue");
  t.shapeScale = data.GetFloat(kTenthStep);
  t.burstDebrisSpeed = f("burst_debris_speed");
  t.enemyDebrisSpeed = data.GetFloat("second_mode.craft.enemy_debris_speed");
  t.accel = f("accel");
  t.friction = f("friction");
  t.swarmerLaunchSpeed = data.GetFloat(kShotSpeed);
  t.swarmerSpreadStep = data.GetFloat(kTenthStep);
  t.growthPerMass = f("growth_per_mass");
  t.pullRange = f("pull_range");
  t.forceNumerator = f("force_numerator");
  t.forceDistanceScale = f("force_distance_scale");
  t.forceCap = f("force_cap");
  t.shotPullFactor = f("shot_pull_factor");
  t.swirlGain = f("swirl_gain");
  t.swirlBase = f("swirl_base");
  t.swirlScale = f("swirl_scale");
  t.wellOnWellFactor = f("well_on_well_factor");
  t.impulseRadiusSq = f("impulse_radius_sq");
  t.impulseSpeed = data.GetFloat(kShotSpeed);
  t.shardImpulseFactor = f("shard_impulse_factor");
  return t;
}

// Some fields here are copies of fields bound earlier in the function, so the order of the
// assignments matters: a copy moved above its source would take the struct's default of 0 without
// any error.
SpawnerTuning BindSpawner(const TitleData& data) {
  auto f = [&data](std::string_view role) {
    return data.GetFloat(fmt::format("second_mode.spawner.{}", role));
  };
  SpawnerTuning t;
  t.firstSpawnDelay = data.GetFloat("second_mode.first_spawn_delay");
  t.difficultyStep = data.GetFloat("second_mode.draw_scale_alternate");
  t.upgradeDifficulty = data.GetFloat("second_mode.motion_scale");
  t.spawnIntervalBase = data.GetFloat("shared.spawn_interval_base");
  t.spawnIntervalRate = data.GetFloat("shared.spawn_interval_rate");
  t.intervalAtStart = f("interval_at_start");
  t.trickleIntervalMin = f("trickle_interval_min");
  t.trickleIntervalFloor = f("trickle_interval_floor");
  t.cornerIntervalRate = f("corner_interval_rate");
  t.cornerIntervalMin = f("corner_interval_min");
  t.cornerIntervalFloor = f("corner_interval_floor");
  t.cornerIntervalScale = f("corner_interval_scale");
  t.splitterWaveScale = f("splitter_wave_scale");
  t.cornerWavesEndScale = data.GetFloat("second_mode.well_shape_radius");
  t.waveIntervalMin = f("wave_interval_min");
  t.waveIntervalFloor = f("wave_interval_floor");
  t.waveEndScale = f("wave_end_scale");
  t.earlyDifficulty = data.GetFloat("second_mode.swarmer_shape_radius");
  t.earlyDodgerChance = f("early_dodger_chance");
  t.advancedDifficulty = f("advanced_difficulty");
  t.midChaserChance = f("mid_chaser_chance");
  t.kindCut1 = f("kind_cut1");
  t.kindCut2 = f("kind_cut2");
  t.kindCut3 = f("kind_cut3");
  t.midCornerChance = f("mid_corner_chance");
  // The trickle's mid-wave difficulty is the wave end scale, already bound above.
  t.midWaveDifficulty = t.waveEndScale;
  t.midWaveChance = f("mid_wave_chance");
  t.coinChance = f("coin_chance");
  t.extraNearDifficulty = f("extra_near_difficulty");
  for (size_t i = 0; i < t.extraDifficulty.size(); ++i) {
    // Entry names count from 1 while the array counts from 0, so index 0 reads extra_difficulty1
    // and index 4 reads extra_difficulty5. The formatted name is a temporary that lives until the
    // end of this statement, long enough for the string_view that f takes.
    t.extraDifficulty[i] = f(fmt::format("extra_difficulty{}", i + 1));
  }
  t.lateCornerChance = f("late_corner_chance");
  // Shares its value with the rate that shortens the corner interval, so the two cannot be tuned
  // apart.
  t.cornerWaveCut = t.cornerIntervalRate;
  t.ringWaveCut = f("ring_wave_cut");
  t.assaultCut = f("assault_cut");
  t.waveKindCut1 = f("wave_kind_cut1");
  t.waveKindCut2 = f("wave_kind_cut2");
  t.waveTierDifficulty1 = f("wave_tier_difficulty1");
  t.waveTierDifficulty2 = f("wave_tier_difficulty2");
  t.waveTierDifficulty5 = f("wave_tier_difficulty5");
  t.waveTierScale1 = f("wave_tier_scale1");
  t.waveTierScale4 = f("wave_tier_scale4");
  t.waveTierScale5 = f("wave_tier_scale5");
  for (size_t i = 0; i < t.assaultTierDifficulty.size(); ++i) {
    // The offset is 2 because the array starts at tier 2: indexes 0 to 2 read
    // assault_tier_difficulty2 to assault_tier_difficulty4.
    t.assaultTierDifficulty[i] = f(fmt::format("assault_tier_difficulty{}", i + 2));
  }
  t.ringZoneMinX = f("ring_zone_min_x");
  t.ringZoneMaxX = f("ring_zone_max_x");
  t.ringZoneMinY = f("ring_zone_min_y");
  // Takes extra_difficulty1, so it must follow the loop that fills extraDifficulty.
  t.ringZoneMaxY = t.extraDifficulty[0];
  t.lookAheadTime = f("look_ahead_time");
  t.ringOneRadius = f("ring_one_radius");
  t.ringTwoRadius = f("ring_two_radius");
  t.ringThreeRadius = f("ring_three_radius");
  t.ringThreeDifficulty = f("ring_three_difficulty");
  t.ringThreeFactor = f("ring_three_factor");
  for (size_t i = 0; i < t.waveExtraDifficulty.size(); ++i) {
    t.waveExtraDifficulty[i] = f(fmt::format("wave_extra_difficulty{}", i + 1));
  }
  t.spawnDistanceFar = f("spawn_distance_far");
  t.spawnDistanceNear = f("spawn_distance_near");
  t.spawnSpanX = f("spawn_span_x");
  t.spawnSpanY = f("spawn_span_y");
  t.cornerMinX = f("corner_min_x");
  t.cornerMaxX = f("corner_max_x");
  t.cornerMinY = f("corner_min_y");
  t.cornerMaxY = f("corner_max_y");
  t.ringClampLowX = f("ring_clamp_low_x");
  t.ringClampHighX = f("ring_clamp_high_x");
  t.ringClampLowY = f("ring_clamp_low_y");
  t.ringClampHighY = f("ring_clamp_high_y");
  return t;
}

// Every range check below reports through here. It never returns, so a check that fails stops at
// its first bad entry and the caller gets no tuning.
[[noreturn]] void Refuse(std::string_view entry, const std::string& why) {
  throw TitleDataError(fmt::format("title data entry '{}': {}", entry, why));
}

// A span may cover the whole arena but no more: with a half size of 400, a span of 800 passes and
// 801 is refused. The condition is written as a negated <= so that a NaN, which fails every
// comparison, is refused too.
void CheckSpan(std::string_view entry, float span, float arenaMax) {
  if (!(span <= 2.0f * arenaMax)) {
    Refuse(entry, fmt::format("{} is more than twice the arena's half size {}", span, arenaMax));
  }
}

// The arena is taken as symmetric about 0 and its edges count as inside, so with a half size of
// 400 both -400 and 400 pass. A NaN is refused, as in CheckSpan.
void CheckInside(std::string_view entry, float value, float arenaMax) {
  if (!(value >= -arenaMax && value <= arenaMax)) {
    Refuse(entry, fmt::format("{} lies outside the arena (-{} to {})", value, arenaMax, arenaMax));
  }
}

// Horizontal values are held against arenaMaxX and vertical ones against arenaMaxY. The name
// beside each value is the tail of its entry, so that an error points to the entry to edit; a
// renamed entry has to be renamed here as well as in BindSpawner.
void CheckPlacement(const SpawnerTuning& t, float arenaMaxX, float arenaMaxY) {
  const std::string prefix = "second_mode.spawner.";
  CheckSpan(prefix + "spawn_span_x", t.spawnSpanX, arenaMaxX);
  CheckSpan(prefix + "spawn_span_y", t.spawnSpanY, arenaMaxY);
  for (const auto& [name, value] : {std::pair{"corner_min_x", t.cornerMinX},
                                    {"corner_max_x", t.cornerMaxX},
                                    {"ring_clamp_low_x", t.ringClampLowX},
                                    {"ring_clamp_high_x", t.ringClampHighX}}) {
    CheckInside(prefix + name, value, arenaMaxX);
  }
  for (const auto& [name, value] : {std::pair{"corner_min_y", t.cornerMinY},
                                    {"corner_max_y", t.cornerMaxY},
                                    {"ring_clamp_low_y", t.ringClampLowY},
                                    {"ring_clamp_high_y", t.ringClampHighY}}) {
    CheckInside(prefix + name, value, arenaMaxY);
  }
}

void CheckHunters(const HunterTuning& t) {
  if (!(t.chaseMinDistance >= 0.0f)) {
    Refuse("second_mode.hunters.chase_min_distance",
           fmt::format("{} is below 0", t.chaseMinDistance));
  }
  // Above 1 the fall-off turns negative for a shot flying straight at the Dodger.
  const float fallOff = (2.0f * t.headingWeight - t.dodgeKnee) * t.titleTextScale;
  if (!(fallOff <= 1.0f)) {
    Refuse("second_mode.hunters.dodge_knee",
           fmt::format("(2 x heading_weight {} - dodge_knee {}) x shared.title_text_scale {} is "
                       "{}, above 1: a Dodger would be drawn towards a shot flying at it",
                       t.headingWeight, t.dodgeKnee, t.titleTextScale, fallOff));
  }
}

}  // namespace

// The hunters are checked before the spawner's placement, so when both hold bad values only the
// hunters' entry is reported.
EnemyTuning BindEnemyTuning(const TitleData& data, float arenaMaxX, float arenaMaxY) {
  EnemyTuning t{
      .hunters = BindHunters(data),
      .splitter = BindSplitter(data),
      .well = BindWell(data),
      .spawner = BindSpawner(data),
  };
  CheckHunters(t.hunters);
  CheckPlacement(t.spawner, arenaMaxX, arenaMaxY);
  return t;
}

}  // namespace starvane
