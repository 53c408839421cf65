// The spawn director's and the spawn patterns' tuning, bound once at start-up. Each role
// has its own field; where one stored value serves several roles, all of them are bound
// from that one entry.
#pragma once

#include "game/core/title_data.h"

namespace starvane {

struct SpawnDirectorTuning {
  // Every call.
  float deathPauseDelay, hurryDelay, lateClock;
  // Timer phase.
  float clockStep, startInterval, intervalSlope, intervalFloorTest;
  double intervalFloor, intervalCeiling;
  float tier1ExtraDelay, tier2ExtraDelay, tier3Clock, tier5Clock, splitChance;
  // Tier 4.
  float tier4KindChance, cornerEvaderChance, jitterChance, burstClockGate, tier4BurstChance;
  // Tier 5.
  float tier5SeekerChance, tier5EvaderChance, tier5DividerChance;
  float deflectorClock1, deflectorClock2, deflectorClock3;
  float deflectorChance1, deflectorChance2, deflectorChance3;
  float tier5JitterChance, tier5NearClock, tier5NearChance;
  float extraSeekerClock, extraEvaderClock, extraDividerClock, extraSeekerClock2, extraEvaderClock2;
  float tier5CornerChance, chainChance, burstChance, ringChance, assaultChance;
  // Sequence starts.
  float burstKind2Chance, burstKind3Chance, burstKind6Chance, burstKind7Chance;
  float clockGateLate;
  float countBand1, countBand2, countBand3, countBand4;
  float countFactor1, countFactor2, countFactor3, countFactor4, countFactor5;
  float ringBoxX, ringBoxY;
  float ringKind2Chance, ringKind3Chance, ringKind1Chance;
  float assaultClock2, assaultClock3, assaultClock4;
  // Corner bursts.
  float burstIntervalStart, burstIntervalSlope, burstIntervalFloorTest;
  double burstIntervalFloor, burstIntervalCeiling;
  float burstIntervalFactor, dividerBurstFactor, burstEndFactor;
  float sequenceSeekerClock, sequenceEvaderClock, burstDividerClock, sequenceLateClock;
  float burstDeflectorChance;
  // Rings.
  float ringIntervalStart, ringIntervalFloorTest;
  double ringIntervalFloor, ringIntervalCeiling;
  float innerRingRadius, outerRingRadius, thirdRingClock, thirdRingFactor, thirdRingRadius;
  float phaseEndFactor;
  // Corner assaults.
  float assaultIntervalStart, assaultIntervalFloorTest;
  double assaultIntervalFloor, assaultIntervalCeiling;
  float assaultDeflectorClock;
};

struct SpawnPatternTuning {
  float spawnClearance, spawnClearance2;  // minimum distances of Away and Away2
  float leadTime;                         // how far ahead the player's path is projected
  float hopperSpread, droneSpread;        // offset ranges of a Hopper and the second drone
  float ringArc;                          // the angle a ring's objects spread over
};

struct SpawnTuning {
  SpawnDirectorTuning director;
  SpawnPatternTuning patterns;
};

// Throws TitleDataError naming the entry that is missing or ill-typed.
SpawnTuning BindSpawnTuning(const TitleData& data);
void SetSpawnTuning(const SpawnTuning& tuning);
const SpawnTuning& GetSpawnTuning();

}  // namespace starvane
