/*
 * Decides when enemies appear and in what pattern, leaving their placement to the spawn functions.
 * UpdateEntitySpawner runs down the countdown in g_spawner and, once it falls below zero, calls
 * the handler of the current phase: 0 trickle, 1 corner waves, 2 ring wave, 3 assault. The handler
 * sets the next countdown. The trickle alone raises the difficulty and may start another phase;
 * the wave handlers go back to phase 0 when done. ResetEntitySpawner reads its first delay from
 * the tuning, so the tuning must be set before it.
 */
#include "game/second_mode/spawner.h"

#include <cmath>

#include "game/core/float_ops.h"
#include "game/second_mode/craft.h"
#include "game/second_mode/entity_lists.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/spawn_placement.h"
#include "game/second_mode/world_state.h"

namespace starvane {
namespace {

SpawnerState g_spawner;

const SpawnerTuning& Tuning() {
  return GetSecondModeTuning().enemies.spawner;
}

// base - difficulty x rate; the start value while that is not below the base, the floor
// at or below `limit`.
float SpawnInterval(float difficulty, float rate, float limit, double floor) {
  const SpawnerTuning& t = Tuning();
  const float x = std::fma(-difficulty, rate, t.spawnIntervalBase);
  // At difficulty 0, x equals the base and the start value applies instead. With a base of 60, a
  // rate of 2 and a limit of 20, difficulty 10 gives 40, and from difficulty 20 on the floor is
  // returned.
  if (x - t.spawnIntervalBase >= 0.0f) {
    return static_cast<float>(t.intervalAtStart);
  }
  if (limit - x >= 0.0f) {
    return static_cast<float>(floor);
  }
  return x;
}

float TrickleInterval(float difficulty) {
  const SpawnerTuning& t = Tuning();
  return SpawnInterval(difficulty, t.spawnIntervalRate, t.trickleIntervalMin,
                       t.trickleIntervalFloor);
}

float CornerInterval(float difficulty) {
  const SpawnerTuning& t = Tuning();
  return SpawnInterval(difficulty, t.cornerIntervalRate, t.cornerIntervalMin,
                       t.cornerIntervalFloor);
}

float WaveInterval(float difficulty) {
  const SpawnerTuning& t = Tuning();
  return SpawnInterval(difficulty, t.spawnIntervalRate, t.waveIntervalMin, t.waveIntervalFloor);
}

// The far spawns that come with waves past each extra difficulty, `counts` of them.
void SpawnWaveExtras(float d, const std::array<int32_t, 3>& counts) {
  const SpawnerTuning& t = Tuning();
  // The loop index is both the SpawnKind and the index into the thresholds and counts, so the
  // three must keep the same order.
  for (int32_t kind = 0; kind < 3; ++kind) {
    if (d > t.waveExtraDifficulty[kind]) {
      for (int32_t n = 0; n < counts[kind]; ++n) {
        SpawnAtRandomFar(kind);
      }
    }
  }
}

// Some entries used here have a second job: cornerIntervalScale also scales the corner countdown,
// firstSpawnDelay is also the opening delay, and extraDifficulty also gates LateTrickle's extra
// enemies. Retuning one of them changes both places.
float WaveTierScale(float d) {
  const SpawnerTuning& t = Tuning();
  if (d <= t.waveTierDifficulty1) {
    return 1.0f;
  }
  if (d < t.waveTierDifficulty2) {
    return t.waveTierScale1;
  }
  if (d < t.extraDifficulty[1]) {
    return t.cornerIntervalScale;
  }
  if (d < t.extraDifficulty[2]) {
    return t.firstSpawnDelay;
  }
  if (d < t.waveTierDifficulty5) {
    return t.waveTierScale4;
  }
  return t.waveTierScale5;
}

bool InRingZone(float x, float y) {
  const SpawnerTuning& t = Tuning();
  return t.ringZoneMinX <= x && x <= t.ringZoneMaxX && t.ringZoneMinY <= y && y <= t.ringZoneMaxY;
}

bool CraftInRingZone() {
  const Craft* craft = GetEntityLists().craft;
  const float lead = Tuning().lookAheadTime;
  // Both the present and the extrapolated position must lie in the zone, so a craft about to leave
  // it does not start a ring.
  return InRingZone(craft->position.x, craft->position.y) &&
         InRingZone(std::fma(craft->velocity.x, lead, craft->position.x),
                    std::fma(craft->velocity.y, lead, craft->position.y));
}

void StartCornerWaves(float d) {
  g_spawner.phase = 1;
  // Overrides the interval Trickle has just set, so the first wave follows quickly.
  g_spawner.countdown = 1.0f;
  const SpawnerTuning& t = Tuning();
  const float r = SpawnRoll();
  int32_t count = 20;
  g_spawner.waveKind = KindChaser;
  if (r < t.waveKindCut1) {
    g_spawner.waveKind = KindDodger;
    count = 10;
  } else if (r < t.waveKindCut2) {
    g_spawner.waveKind = KindSplitter;
    count = 4;
  }
  // Counts waves, not enemies: 20 waves of Chasers put 80 at the corners. A product that truncates
  // to 0 still gives one wave, as CornerWave spawns even on the call that ends the phase.
  g_spawner.waveCount = TruncateToInt32(static_cast<float>(count) * WaveTierScale(d));
}

void StartRingWave() {
  // Leaving before the roll keeps phase 0 and the trickle's own countdown, so a failed start costs
  // nothing but the chance.
  if (!CraftInRingZone()) {
    return;
  }
  g_spawner.phase = 2;
  g_spawner.countdown = 1.0f;
  const SpawnerTuning& t = Tuning();
  const float r = SpawnRoll();
  if (r < t.waveKindCut1) {
    g_spawner.waveKind = KindDodger;
    g_spawner.waveCount = 7;
  } else if (r < t.waveKindCut2) {
    g_spawner.waveKind = KindSplitter;
    g_spawner.waveCount = 4;
  } else {
    g_spawner.waveKind = KindChaser;
    g_spawner.waveCount = 12;
  }
}

void StartAssault(float d) {
  const SpawnerTuning& t = Tuning();
  g_spawner.phase = 3;
  g_spawner.countdown = 1.0f;
  int32_t waves = 5;
  if (d <= t.waveTierDifficulty1) {
    waves = 1;
  } else if (d < t.assaultTierDifficulty[0]) {
    waves = 2;
  } else if (d < t.assaultTierDifficulty[1]) {
    waves = 3;
  } else if (d < t.assaultTierDifficulty[2]) {
    waves = 4;
  }
  g_spawner.waveCount = waves;
}

void MiddleTrickle(float d) {
  const SpawnerTuning& t = Tuning();
  int32_t kind = KindChaser;
  if (SpawnRoll() >= t.midChaserChance) {
    kind = SpawnRoll() < t.kindCut2 ? KindSplitter : KindGravityWell;
  }
  SpawnAtRandomFar(kind);
  if (SpawnRoll() < t.midCornerChance) {
    SpawnAtCorners(KindDodger);
  }
  // The roll is drawn only above midWaveDifficulty. Unlike StartCornerWaves, this start leaves the
  // countdown alone, so the first wave waits out the normal trickle interval.
  if (d > t.midWaveDifficulty && SpawnRoll() < t.midWaveChance) {
    g_spawner.phase = 1;
    if (SpawnRoll() < t.coinChance) {
      g_spawner.waveKind = KindDodger;
      g_spawner.waveCount = 5;
    } else {
      g_spawner.waveKind = KindChaser;
      g_spawner.waveCount = 10;
    }
  }
}

void LateTrickle(float d) {
  const SpawnerTuning& t = Tuning();
  const float r = SpawnRoll();
  if (r < t.kindCut1) {
    SpawnAtRandomNear(KindChaser);
  } else if (r < t.kindCut2) {
    SpawnAtRandomFar(KindDodger);
  } else if (r < t.kindCut3) {
    SpawnAtRandomFar(KindSplitter);
  } else {
    SpawnAtRandomFar(KindGravityWell);
  }
  if (d > t.extraNearDifficulty) {
    // The second roll is drawn only when the first fails, so at most one extra near enemy appears.
    if (SpawnRoll() < t.coinChance) {
      SpawnAtRandomNear(KindChaser);
    } else if (SpawnRoll() < t.kindCut1) {
      SpawnAtRandomNear(KindDodger);
    }
  }
  static constexpr std::array<int32_t, 5> kExtraKinds = {KindChaser, KindDodger, KindSplitter,
                                                         KindChaser, KindDodger};
  // The tests are independent, so at high difficulty all five extras can arrive in one trickle.
  for (size_t i = 0; i < kExtraKinds.size(); ++i) {
    if (d > t.extraDifficulty[i]) {
      SpawnAtRandomFar(kExtraKinds[i]);
    }
  }
  if (SpawnRoll() < t.lateCornerChance) {
    SpawnAtCorners(KindDodger);
  }
  // One roll picks at most one special phase; at or above assaultCut the trickle simply goes on.
  const float phaseRoll = SpawnRoll();
  if (phaseRoll < t.cornerWaveCut) {
    StartCornerWaves(d);
  } else if (phaseRoll < t.ringWaveCut) {
    StartRingWave();
  } else if (phaseRoll < t.assaultCut) {
    StartAssault(d);
  }
}

void Trickle() {
  const SpawnerTuning& t = Tuning();
  const float before = g_spawner.difficulty;
  const float d = before + t.difficultyStep;
  g_spawner.difficulty = d;
  // The interval uses the difficulty before this step, while the spawns below use the raised one.
  // It must be set before the spawns, because a phase started there may replace it.
  g_spawner.countdown = TrickleInterval(before);
  if (d < t.earlyDifficulty) {
    SpawnAtRandomFar(SpawnRoll() >= t.earlyDodgerChance ? KindDodger : KindChaser);
  } else if (d < t.advancedDifficulty) {
    MiddleTrickle(d);
  } else {
    LateTrickle(d);
  }
}

void CornerWave() {
  const SpawnerTuning& t = Tuning();
  const float d = g_spawner.difficulty;
  g_spawner.countdown = CornerInterval(d) * t.cornerIntervalScale;
  if (g_spawner.waveKind == KindSplitter) {
    g_spawner.countdown = g_spawner.countdown * t.splitterWaveScale;
  }
  // The last wave still spawns below; it only lengthens the wait that follows. The scales
  // multiply, so a final Splitter wave carries all three.
  if (--g_spawner.waveCount <= 0) {
    g_spawner.phase = 0;
    g_spawner.countdown = g_spawner.countdown * t.cornerWavesEndScale;
  }
  SpawnAtCorners(g_spawner.waveKind);
  SpawnWaveExtras(d, {1, 1, 1});
}

void RingWave() {
  const SpawnerTuning& t = Tuning();
  const float d = g_spawner.difficulty;
  const float m = g_spawner.waveKind == KindSplitter ? t.splitterWaveScale : 1.0f;
  const int32_t n = g_spawner.waveCount;
  g_spawner.countdown = WaveInterval(d);
  // The second ring has twice the enemies: a Chaser wave of 12 sends 12 and 24, or 36 before the
  // extras and any third ring.
  SpawnRing(g_spawner.waveKind, n, t.ringOneRadius * m);
  SpawnRing(g_spawner.waveKind, 2 * n, t.ringTwoRadius * m);
  SpawnWaveExtras(d, {2, 2, 3});
  if (d > t.ringThreeDifficulty) {
    SpawnRing(g_spawner.waveKind, TruncateToInt32(static_cast<float>(n) * t.ringThreeFactor),
              t.ringThreeRadius * m);
  }
  g_spawner.phase = 0;
  g_spawner.countdown = g_spawner.countdown * t.waveEndScale;
}

void Assault() {
  const SpawnerTuning& t = Tuning();
  const float d = g_spawner.difficulty;
  g_spawner.countdown = WaveInterval(d);
  SpawnAtCorners(KindChaser);
  SpawnAtCorners(KindSplitter);
  SpawnAtCorners(KindDodger);
  SpawnWaveExtras(d, {2, 2, 3});
  // Each wave puts 12 enemies at the corners, so five waves make 60 before extras. Only the last
  // adds the four wells and ends the phase.
  if (--g_spawner.waveCount > 0) {
    return;
  }
  SpawnAtCorners(KindGravityWell);
  g_spawner.phase = 0;
  g_spawner.countdown = g_spawner.countdown * t.waveEndScale;
}

}  // namespace

SpawnerState& GetSpawnerState() {
  return g_spawner;
}

void ResetEntitySpawner() {
  // Assigning a whole new state returns the members not named here to their defaults, so no phase
  // or difficulty carries over.
  g_spawner = SpawnerState{.countdown = Tuning().firstSpawnDelay};
}

void UpdateEntitySpawner() {
  const SpawnerTuning& t = Tuning();
  EntityLists& lists = GetEntityLists();
  int32_t pause = SpawnPause;
  float c = g_spawner.countdown;
  // A pause request of 1 is taken up once: it restarts the countdown and becomes 2, which lasts
  // until that countdown runs out.
  if (pause == 1) {
    SpawnPause = pause = 2;
    c = t.firstSpawnDelay;
  }
  // An empty arena cuts a long wait to 1, so a countdown of 5 drops to 1. During a pause the full
  // delay stands.
  if (c > 1.0f && lists.enemyCount == 0 && pause == 0) {
    c = 1.0f;
  }
  c = c - WorldFrameStep;
  g_spawner.countdown = c;
  if (c <= 0.0f && pause == 2) {
    SpawnPause = 0;
  }
  // Checked on every update, before the early return, so the upgrade does not wait for the next
  // spawn.
  if (g_spawner.difficulty > t.upgradeDifficulty) {
    lists.craft->weaponUpgraded = 1;
  }
  if (c >= 0.0f) {
    return;
  }
  switch (g_spawner.phase) {
    case 0:
      Trickle();
      break;
    case 1:
      CornerWave();
      break;
    case 2:
      RingWave();
      break;
    case 3:
      Assault();
      break;
    default:
      break;
  }
}

}  // namespace starvane
