/*
 * Turns the title data into one SecondModeTuning and holds the copy the mode runs on.
 * BindSecondModeTuning fills the groups, checks the arena against the current screen's draw scale,
 * and then binds the enemy values, which need the arena's size. It leaves the installed tuning
 * alone, so a binding that throws changes nothing. SetSecondModeTuning has to install the result
 * before code that calls GetSecondModeTuning can see it.
 */
#include "game/second_mode/second_mode_tuning.h"

#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "game/second_mode/tuning_tables.h"

namespace starvane {
namespace {

// The single installed tuning, which the mode's entities, sound slots and world set-up read
// through GetSecondModeTuning.
SecondModeTuning g_tuning;

// The low bound must mirror the high one, and the high one times the draw scale must
// reach the shared arena's wall.
void CheckArenaAxis(const TitleData& data, const char* minName, float min, const char* maxName,
                    float max, float drawScale, const char* wallName) {
  // The comparison is exact because ClampToArena places entities at the low walls by negating the
  // maximum. A minimum that differed even slightly would let the clamp test one wall and place
  // against another. A NaN in either bound also fails here.
  if (min != -max) {
    throw TitleDataError(fmt::format("title data entry '{}': {} is not the negative of '{}' ({})",
                                     minName, min, maxName, max));
  }
  const float wall = data.GetFloat(wallName);
  const float reach = max * drawScale;
  // The tolerance is relative, to absorb float rounding. With a maximum of 400 and a draw scale of
  // 0.5 the reach is 200, and a wall of 200 allows a difference of about 0.002. Written as a
  // negated <=, the test also rejects a reach that is NaN.
  if (!(std::fabs(reach - wall) <= 1e-5f * std::fabs(wall))) {
    throw TitleDataError(fmt::format(
        "title data entry '{}': {} times the draw scale {} is {}, not the arena's '{}' ({})",
        maxName, max, drawScale, reach, wallName, wall));
  }
}

// Reads the bounds as they stand; they are checked later in BindSecondModeTuning, where the screen
// shape is known.
WorldTuning BindWorld(const TitleData& data) {
  WorldTuning t;
  t.materialiseRate = data.GetFloat("second_mode.materialise_rate");
  t.motionScale = data.GetFloat("second_mode.motion_scale");
  t.arenaMinX = data.GetFloat("second_mode.arena_min_x");
  t.arenaMaxX = data.GetFloat("second_mode.arena_max_x");
  t.arenaMinY = data.GetFloat("second_mode.arena_min_y");
  t.arenaMaxY = data.GetFloat("second_mode.arena_max_y");
  // Both scales are read whatever the screen, but the arena check covers the one in use, so an
  // edit to either needs a start in that screen shape to be tested.
  t.drawScaleNormal = data.GetFloat("second_mode.draw_scale_normal");
  t.drawScaleAlternate = data.GetFloat("second_mode.draw_scale_alternate");
  t.fullTurn = data.GetFloat("second_mode.full_turn");
  t.wellShapeRadius = data.GetFloat("second_mode.well_shape_radius");
  t.wellShapeAngleScale = data.GetFloat("second_mode.well_shape_angle_scale");
  t.swarmerShapeRadius = data.GetFloat("second_mode.swarmer_shape_radius");
  t.swarmerShapeAngleScale = data.GetFloat("second_mode.swarmer_shape_angle_scale");
  t.firstSpawnDelay = data.GetFloat("second_mode.first_spawn_delay");
  t.craftRadius = data.GetFloat("second_mode.craft_radius");
  return t;
}

SoundSlotTuning BindSlots(const TitleData& data) {
  // levelScale turns a slot's whole-number level into a variable value. levelLow replaces results
  // at or below 0 and levelHigh those at or above 1, so neither is a limit on the level itself.
  return SoundSlotTuning{
      .levelScale = data.GetFloat("second_mode.slot_level_scale"),
      .levelLow = data.GetFloat("second_mode.slot_level_low"),
      .levelHigh = data.GetFloat("second_mode.slot_level_high"),
  };
}

ShardTuning BindShards(const TitleData& data) {
  ShardTuning t;
  t.life = data.GetFloat("second_mode.shard_life");
  t.friction = data.GetFloat("second_mode.shard_friction");
  t.glowScale = data.GetFloat("second_mode.shard_glow_scale");
  t.heatStart = data.GetFloat("second_mode.shard_heat_start");
  t.heatScale = data.GetFloat("second_mode.shard_heat_scale");
  t.heatWhite = data.GetFloat("second_mode.shard_heat_white");
  t.minGlow = data.GetFloat("second_mode.shard_min_glow");
  t.radius = data.GetFloat("second_mode.shard_radius");
  t.debrisRingStep = data.GetFloat("second_mode.debris_ring_step");
  t.burstBase = data.GetFloat("second_mode.burst_base");
  // The shard colours are kept as a table per channel, six floats long, rather than as six
  // colours.
  t.red = FloatTable<6>(data, "second_mode.shard_colour_red");
  t.green = FloatTable<6>(data, "second_mode.shard_colour_green");
  t.blue = FloatTable<6>(data, "second_mode.shard_colour_blue");
  return t;
}

ShotTuning BindShots(const TitleData& data) {
  ShotTuning t;
  t.shotRadius = data.GetFloat("second_mode.shot_radius");
  t.homingShotRadius = data.GetFloat("second_mode.homing_shot_radius");
  t.sparkSpeed = data.GetFloat("second_mode.shot_spark_speed");
  t.homingTurn = data.GetFloat("second_mode.homing_turn");
  t.craftShotSpeed = data.GetFloat("second_mode.craft_shot_speed");
  t.playerShotShape = PointTable<6>(data, "second_mode.player_shot_shape");
  t.homingShotShape = PointTable<6>(data, "second_mode.homing_shot_shape");
  return t;
}

EntityDrawTuning BindDraw(const TitleData& data) {
  EntityDrawTuning t;
  t.coreGain = data.GetFloat("second_mode.entity_core_gain");
  t.coreWhite = data.GetFloat("second_mode.entity_core_white");
  t.glowGainA = data.GetFloat("second_mode.entity_glow_gain_a");
  t.glowGainB = data.GetFloat("second_mode.entity_glow_gain_b");
  t.materialisePeriod = data.GetFloat("second_mode.materialise_period");
  t.materialiseGrowth = data.GetFloat("second_mode.materialise_growth");
  t.materialiseFold = data.GetFloat("second_mode.materialise_fold");
  t.materialiseMinBright = data.GetFloat("second_mode.materialise_min_bright");
  t.shardStreakScale = data.GetFloat("second_mode.shard_streak_scale");
  t.shardStreakWidth = data.GetFloat("second_mode.shard_streak_width");
  t.border = data.GetColour("second_mode.border_colour");
  t.borderGlowWidth = data.GetFloat("second_mode.border_glow_width");
  t.borderCoreWidth = data.GetFloat("second_mode.border_core_width");
  // These two entries sit outside the second_mode names, so a change to them reaches whatever else
  // reads the line texture range.
  t.lineTexLow = data.GetFloat("lines.uv_low");
  t.lineTexHigh = data.GetFloat("lines.uv_high");
  return t;
}

CraftTuning BindCraft(const TitleData& data) {
  // Captures data by reference, which is fine while the lambda stays inside this function.
  auto f = [&data](const char* name) { return data.GetFloat(name); };
  CraftTuning t;
  // One value with the first mode's dead zone: both crafts read their sticks alike.
  t.stickActiveThreshold = f("stick.dead_zone");
  t.thrust = f("second_mode.craft.thrust");
  t.friction = f("second_mode.craft.friction");
  t.turnsPerRadian = f("second_mode.craft.turns_per_radian");
  t.radiansPerTurn = f("second_mode.craft.radians_per_turn");
  t.turnRate = f("second_mode.craft.turn_rate");
  t.exhaustBackAngle = f("second_mode.craft.exhaust_back_angle");
  t.exhaustSpreadCentre = f("second_mode.craft.exhaust_spread_centre");
  t.bombPressThreshold = f("second_mode.craft.bomb_press_threshold");
  t.bombBurstSpeed = f("second_mode.craft.bomb_burst_speed");
  t.respawnShield = f("second_mode.craft.respawn_shield");
  t.shieldCircleRadius = f("second_mode.craft.shield_circle_radius");
  t.enemyDebrisSpeed = f("second_mode.craft.enemy_debris_speed");
  t.lossBurstSpeedStep = f("second_mode.craft.loss_burst_speed_step");
  // The outline is bound as ten loose floats, unlike the shot shapes, which are bound as points.
  t.outline = FloatTable<10>(data, "second_mode.craft.outline");
  t.fireCooldownFloor = f("second_mode.craft.fire_cooldown_floor");
  t.shotDrawScale = f("second_mode.craft.shot_draw_scale");
  t.twinSpread = f("second_mode.craft.twin_spread");
  t.fanSpreadInner = f("second_mode.craft.fan_spread_inner");
  t.fanSpreadOuter = f("second_mode.craft.fan_spread_outer");
  t.standardCooldown = f("second_mode.craft.standard_cooldown");
  t.kind1CooldownBasic = f("second_mode.craft.kind1_cooldown_basic");
  t.kind1CooldownUpgraded = f("second_mode.craft.kind1_cooldown_upgraded");
  return t;
}

}  // namespace

// Order matters: the world group comes first because the arena checks and the enemy binding work
// from it. A failed check throws before the enemy values are bound, and the caller gets no partly
// filled tuning.
SecondModeTuning BindSecondModeTuning(const TitleData& data, bool wideScreen) {
  SecondModeTuning t{
      .world = BindWorld(data),
      .craft = BindCraft(data),
      .slots = BindSlots(data),
      .shards = BindShards(data),
      .shots = BindShots(data),
      .draw = BindDraw(data),
      .enemies = {},
  };
  const WorldTuning& w = t.world;
  // This must pick the same scale as StartGameWorld does for WorldDrawScale; otherwise the check
  // would approve an arena that is drawn at another size.
  const float drawScale = wideScreen ? w.drawScaleAlternate : w.drawScaleNormal;
  CheckArenaAxis(data, "second_mode.arena_min_x", w.arenaMinX, "second_mode.arena_max_x",
                 w.arenaMaxX, drawScale, "arena.half_width");
  // One draw scale serves both axes, so the arena's width and height must stand in the same
  // proportion as the shared arena's.
  CheckArenaAxis(data, "second_mode.arena_min_y", w.arenaMinY, "second_mode.arena_max_y",
                 w.arenaMaxY, drawScale, "arena.half_height");
  // Replaces the empty group set above, now that the maxima are known to mirror the minima and can
  // stand for the whole arena.
  t.enemies = BindEnemyTuning(data, w.arenaMaxX, w.arenaMaxY);
  return t;
}

// Overwrites the stored tuning in place, so references from GetSecondModeTuning stay valid and
// show the new values. Shapes already built from the old tuning do not follow; SetUpGameWorld has
// to run again for those.
void SetSecondModeTuning(const SecondModeTuning& tuning) {
  g_tuning = tuning;
}

// Hands out a reference, not a copy, so callers can fetch it on each use at little cost. Before
// the first SetSecondModeTuning it refers to a default-built tuning without title data.
const SecondModeTuning& GetSecondModeTuning() {
  return g_tuning;
}

}  // namespace starvane
