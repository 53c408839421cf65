// The constants of the second mode's enemies and of its spawner, bound from the title data
// with the rest of the mode's tuning. Roles that share one stored value bind the same entry.
#pragma once

#include <array>

#include "game/core/title_data.h"

namespace starvane {

struct HunterTuning {
  float chaseMinDistance = 0.0f;  // every hunter accelerates only while farther than this
  float chaserAccel = 0.0f;
  float chaserFriction = 1.0f;  // Chaser, Dodger and Fragment
  float dodgerAccel = 0.0f;
  float dodgerSpin = 0.0f;
  float threatRadiusSq = 0.0f;
  float headingWeight = 0.0f;
  float dodgeFloor = 0.0f;
  float dodgeKnee = 0.0f;
  float titleTextScale = 0.0f;  // the slope of the dodge's fall-off above the knee
  float dodgeStrength = 0.0f;
  float fragmentAccel = 0.0f;  // also its turn per frame
  float fragmentWobble = 0.0f;
  float swarmerAccel = 0.0f;
  float swarmerFriction = 1.0f;
  float shimmerRate = 0.0f;
  float shimmerDepth = 0.0f;
  float swarmerRed = 0.0f;
  float swarmerGreen = 0.0f;
  float explodeDebrisSpeed = 0.0f;
  float smallExplodeDebrisSpeed = 0.0f;
  float chaserRadius = 0.0f;
  float dodgerRadius = 0.0f;
  float fragmentRadius = 0.0f;
  float swarmerRadius = 0.0f;
  std::array<Point2, 8> chaserShape{};
  std::array<Point2, 16> dodgerShape{};
  std::array<Point2, 12> fragmentShape{};
};

struct SplitterTuning {
  float accel = 0.0f;
  float friction = 1.0f;
  float rockRate = 0.0f;
  float radius = 0.0f;
  float debrisSpeed = 0.0f;
  float splitStep = 0.0f;  // of a full turn between the three Fragments
  float fragmentLaunchSpeed = 0.0f;
  float fragmentRed = 0.0f;
  float fragmentGreen = 0.0f;
  float fragmentDrawScale = 1.0f;
  std::array<Point2, 12> shape{};
};

struct WellTuning {
  float green = 0.0f;
  float blue = 0.0f;
  float radiusBase = 0.0f;
  float radiusPerMass = 0.0f;
  float pulseRadius = 0.0f;
  float shardSpeed = 0.0f;
  float spinPerMass = 0.0f;
  float spinBase = 0.0f;
  float pulseAmplitude = 0.0f;
  float flickerRate = 0.0f;
  float warnFlickerDepth = 0.0f;
  float warnGreen = 0.0f;
  float warnBlue = 0.0f;
  float shapeScale = 0.0f;  // draw scale per unit of radius
  float burstDebrisSpeed = 0.0f;
  float enemyDebrisSpeed = 0.0f;  // a hit that leaves mass, and a swallowed enemy
  float accel = 0.0f;
  float friction = 1.0f;
  float swarmerLaunchSpeed = 0.0f;
  float swarmerSpreadStep = 0.0f;
  float growthPerMass = 0.0f;
  float pullRange = 0.0f;
  float forceNumerator = 0.0f;
  float forceDistanceScale = 0.0f;
  float forceCap = 0.0f;
  float shotPullFactor = 0.0f;
  float swirlGain = 0.0f;
  float swirlBase = 0.0f;
  float swirlScale = 0.0f;
  float wellOnWellFactor = 0.0f;
  float impulseRadiusSq = 0.0f;
  float impulseSpeed = 0.0f;
  float shardImpulseFactor = 0.0f;
};

struct SpawnerTuning {
  float firstSpawnDelay = 0.0f;
  float difficultyStep = 0.0f;
  float upgradeDifficulty = 0.0f;
  // The interval formula: base - difficulty x rate, with a floor below each limit.
  float spawnIntervalBase = 0.0f;
  float spawnIntervalRate = 0.0f;
  double intervalAtStart = 0.0;
  float trickleIntervalMin = 0.0f;
  double trickleIntervalFloor = 0.0;
  float cornerIntervalRate = 0.0f;
  float cornerIntervalMin = 0.0f;
  double cornerIntervalFloor = 0.0;
  float cornerIntervalScale = 0.0f;
  float splitterWaveScale = 0.0f;
  float cornerWavesEndScale = 0.0f;
  float waveIntervalMin = 0.0f;
  double waveIntervalFloor = 0.0;
  float waveEndScale = 0.0f;
  // The trickle's choices.
  float earlyDifficulty = 0.0f;
  float earlyDodgerChance = 0.0f;
  float advancedDifficulty = 0.0f;
  float midChaserChance = 0.0f;
  float kindCut1 = 0.0f;
  float kindCut2 = 0.0f;
  float kindCut3 = 0.0f;
  float midCornerChance = 0.0f;
  float midWaveDifficulty = 0.0f;
  float midWaveChance = 0.0f;
  float coinChance = 0.0f;
  float extraNearDifficulty = 0.0f;
  std::array<float, 5> extraDifficulty{};
  float lateCornerChance = 0.0f;
  // The late trickle's phase choice.
  float cornerWaveCut = 0.0f;
  float ringWaveCut = 0.0f;
  float assaultCut = 0.0f;
  float waveKindCut1 = 0.0f;
  float waveKindCut2 = 0.0f;
  float waveTierDifficulty1 = 0.0f;
  float waveTierDifficulty2 = 0.0f;
  float waveTierDifficulty5 = 0.0f;
  float waveTierScale1 = 0.0f;
  float waveTierScale4 = 0.0f;
  float waveTierScale5 = 0.0f;
  std::array<float, 3> assaultTierDifficulty{};  // tiers 2, 3 and 4
  // The ring wave.
  float ringZoneMinX = 0.0f;
  float ringZoneMaxX = 0.0f;
  float ringZoneMinY = 0.0f;
  float ringZoneMaxY = 0.0f;
  float lookAheadTime = 0.0f;
  float ringOneRadius = 0.0f;
  float ringTwoRadius = 0.0f;
  float ringThreeRadius = 0.0f;
  float ringThreeDifficulty = 0.0f;
  float ringThreeFactor = 0.0f;
  std::array<float, 3> waveExtraDifficulty{};
  // Placement.
  float spawnDistanceFar = 0.0f;
  float spawnDistanceNear = 0.0f;
  float spawnSpanX = 0.0f;
  float spawnSpanY = 0.0f;
  float cornerMinX = 0.0f;
  float cornerMaxX = 0.0f;
  float cornerMinY = 0.0f;
  float cornerMaxY = 0.0f;
  float ringClampLowX = 0.0f;
  float ringClampHighX = 0.0f;
  float ringClampLowY = 0.0f;
  float ringClampHighY = 0.0f;
};

struct EnemyTuning {
  HunterTuning hunters;
  SplitterTuning splitter;
  WellTuning well;
  SpawnerTuning spawner;
};

// Throws TitleDataError naming the entry that is missing, ill-typed or out of range
// (placement outside the arena of half size arenaMaxX by arenaMaxY, a negative chase
// distance, a dodge fall-off that would pull a Dodger towards a shot).
EnemyTuning BindEnemyTuning(const TitleData& data, float arenaMaxX, float arenaMaxY);

}  // namespace starvane
