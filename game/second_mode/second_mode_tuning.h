// Every constant of the second mode, bound once from the title data at start-up. The
// border must lie on the first mode's walls: the arena bounds times the draw scale in
// use give the shared arena's half size, and the arena is centred on the origin.
#pragma once

#include <array>

#include "game/core/title_data.h"
#include "game/second_mode/enemy_tuning.h"

namespace starvane {

struct WorldTuning {
  float materialiseRate = 0.0f;  // growth of `materialise` per unit of frame step
  float motionScale = 0.0f;      // distance per velocity x frame step
  float arenaMinX = 0.0f;
  float arenaMaxX = 0.0f;
  float arenaMinY = 0.0f;
  float arenaMaxY = 0.0f;
  float drawScaleNormal = 1.0f;     // narrow displays
  float drawScaleAlternate = 1.0f;  // widescreen displays
  float fullTurn = 0.0f;
  float wellShapeRadius = 0.0f;
  float wellShapeAngleScale = 0.0f;
  float swarmerShapeRadius = 0.0f;
  float swarmerShapeAngleScale = 0.0f;
  float firstSpawnDelay = 0.0f;
  float craftRadius = 0.0f;
};

struct SoundSlotTuning {
  float levelScale = 0.0f;  // a slot's level times this is its variable's value
  float levelLow = 0.0f;    // the value at or below 0
  float levelHigh = 1.0f;   // the value at or above 1
};

struct ShardTuning {
  float life = 0.0f;
  float friction = 0.0f;
  float glowScale = 0.0f;  // speed to glow, and the colour's easing per frame
  float heatStart = 0.0f;
  float heatScale = 0.0f;
  float heatWhite = 0.0f;
  float minGlow = 0.0f;
  float radius = 0.0f;
  float debrisRingStep = 0.0f;
  float burstBase = 0.0f;
  std::array<float, 6> red{};
  std::array<float, 6> green{};
  std::array<float, 6> blue{};
};

struct ShotTuning {
  float shotRadius = 0.0f;
  float homingShotRadius = 0.0f;
  float sparkSpeed = 0.0f;  // debris speed of a shot at the arena edge
  float homingTurn = 0.0f;
  float craftShotSpeed = 0.0f;
  std::array<Point2, 6> playerShotShape{};
  std::array<Point2, 6> homingShotShape{};
};

struct EntityDrawTuning {
  float coreGain = 0.0f;
  float coreWhite = 0.0f;  // also the second glow colour's alpha
  float glowGainA = 0.0f;  // also the first glow's alpha and a materialising copy's base size
  float glowGainB = 0.0f;
  float materialisePeriod = 1.0f;
  float materialiseGrowth = 0.0f;
  float materialiseFold = 0.0f;
  float materialiseMinBright = 0.0f;
  float shardStreakScale = 0.0f;
  float shardStreakWidth = 0.0f;
  Colour border;
  float borderGlowWidth = 0.0f;
  float borderCoreWidth = 0.0f;
  float lineTexLow = 0.0f;
  float lineTexHigh = 1.0f;
};

struct CraftTuning {
  // Squared length of a processed stick above which it counts as deflected; also the
  // dead-zone radius the sticks are read through.
  float stickActiveThreshold = 0.0f;
  float thrust = 0.0f;    // velocity per frame per unit of move stick
  float friction = 1.0f;  // velocity factor per frame
  double turnsPerRadian = 0.0;
  double radiansPerTurn = 0.0;
  // Turn fraction per frame; also the homing weapon's cooldown and the three-shot spread.
  float turnRate = 0.0f;
  float exhaustBackAngle = 0.0f;
  float exhaustSpreadCentre = 0.0f;
  float bombPressThreshold = 0.0f;
  float bombBurstSpeed = 0.0f;
  float respawnShield = 0.0f;
  float shieldCircleRadius = 0.0f;
  float enemyDebrisSpeed = 0.0f;
  float lossBurstSpeedStep = 0.0f;
  // a to j: V0 (a, 0), V1 (b, c), V2 (d, e), V3 (0, f), V4 (g, 0), V5 (0, h), V6 (d, i),
  // V7 (b, j), closed.
  std::array<float, 10> outline{};
  float fireCooldownFloor = 0.0f;
  float shotDrawScale = 1.0f;
  float twinSpread = 0.0f;
  float fanSpreadInner = 0.0f;
  float fanSpreadOuter = 0.0f;
  float standardCooldown = 0.0f;
  float kind1CooldownBasic = 0.0f;
  float kind1CooldownUpgraded = 0.0f;
};

struct SecondModeTuning {
  WorldTuning world;
  CraftTuning craft;
  SoundSlotTuning slots;
  ShardTuning shards;
  ShotTuning shots;
  EntityDrawTuning draw;
  EnemyTuning enemies;
};

// `wideScreen` is the display's flag, which picks the draw scale the border is checked
// with. Throws TitleDataError naming the entry that is missing, ill-typed or off the walls.
SecondModeTuning BindSecondModeTuning(const TitleData& data, bool wideScreen);
void SetSecondModeTuning(const SecondModeTuning& tuning);
const SecondModeTuning& GetSecondModeTuning();

}  // namespace starvane
