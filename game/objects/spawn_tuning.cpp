/*
 * Copies the spawn numbers out of the title data into plain structs, so that the director and the
 * patterns read fields instead of looking up names. BindSpawnTuning only builds and returns a
 * value; SetSpawnTuning installs it in the one shared variable, and GetSpawnTuning hands out a
 * reference to that. Start-up therefore has to bind and then set before anything spawns. Many
 * fields draw on the same entry, so a change to one entry can move several unrelated rules.
 */
#include "game/objects/spawn_tuning.h"

#include <string>

namespace starvane {
namespace {

// Static storage, so all the numbers read as zero until SetSpawnTuning has run.
SpawnTuning tuning;

// Fills the fields in the order of the struct's groups. A missing entry ends the binding by
// exception, so no half-filled struct gets out.
SpawnDirectorTuning BindDirector(const TitleData& data) {
  // Puts the section name before the role: "clock_step" reads "objects.director.clock_step".
  // Entries from other sections must go through data.GetFloat with their full name.
  auto f = [&data](const char* role) {
    return data.GetFloat(std::string("objects.director.") + role);
  };
  SpawnDirectorTuning t{};
  // Each value read into a local here feeds two or more fields below. To tune one of those roles
  // alone, give it an entry of its own; editing the shared entry moves them all.
  float startInterval = f("start_interval");
  float lateClock = f("late_clock");
  float hurryDelay = f("hurry_delay");
  float deathPauseDelay = f("death_pause_delay");
  float tier2ExtraDelay = f("tier2_extra_delay");
  float tier4KindChance = f("tier4_kind_chance");
  float cornerEvaderChance = f("corner_evader_chance");
  float jitterChance = f("jitter_chance");
  float tier5SeekerChance = f("tier5_seeker_chance");
  float deflectorClock2 = f("deflector_clock2");
  float deflectorClock3 = f("deflector_clock3");
  float extraDividerClock = f("extra_divider_clock");
  float burstKind3Chance = f("burst_kind3_chance");
  float burstKind6Chance = f("burst_kind6_chance");
  float countFactor1 = f("count_factor1");
  float countFactor4 = f("count_factor4");
  float ringIntervalFloor = f("ring_interval_floor");

  t.deathPauseDelay = deathPauseDelay;
  t.hurryDelay = hurryDelay;
  t.lateClock = lateClock;

  t.clockStep = f("clock_step");
  t.startInterval = startInterval;
  // This slope lies in the shared section, outside the director's own entries.
  t.intervalSlope = data.GetFloat("shared.spawn_interval_rate");
  t.intervalFloorTest = f("interval_floor_test");
  // The floor and ceiling fields are doubles filled from floats, so they keep float precision: an
  // entry of 0.1 arrives as about 0.10000000149, and a comparison in double sees that value.
  t.intervalFloor = f("interval_floor");
  t.intervalCeiling = f("interval_ceiling");
  t.tier1ExtraDelay = deathPauseDelay;
  t.tier2ExtraDelay = tier2ExtraDelay;
  t.tier3Clock = f("tier3_clock");
  t.tier5Clock = f("tier5_clock");
  // A delay doubles as a chance here and again in ringKind3Chance, so a new hurry delay also
  // changes both chances.
  t.splitChance = hurryDelay;

  t.tier4KindChance = tier4KindChance;
  t.cornerEvaderChance = cornerEvaderChance;
  t.jitterChance = jitterChance;
  t.burstClockGate = f("burst_clock_gate");
  // One chance also supplies deflectorChance1 and, as a bound on an interval,
  // burstIntervalFloorTest.
  t.tier4BurstChance = cornerEvaderChance;

  t.tier5SeekerChance = tier5SeekerChance;
  t.tier5EvaderChance = f("tier5_evader_chance");
  t.tier5DividerChance = f("tier5_divider_chance");
  t.deflectorClock1 = f("deflector_clock1");
  t.deflectorClock2 = deflectorClock2;
  t.deflectorClock3 = deflectorClock3;
  t.deflectorChance1 = cornerEvaderChance;
  t.deflectorChance2 = jitterChance;
  t.deflectorChance3 = f("deflector_chance3");
  t.tier5JitterChance = f("tier5_jitter_chance");
  t.tier5NearClock = f("tier5_near_clock");
  t.tier5NearChance = tier5SeekerChance;
  t.extraSeekerClock = f("extra_seeker_clock");
  t.extraEvaderClock = deflectorClock2;
  t.extraDividerClock = extraDividerClock;
  t.extraSeekerClock2 = f("extra_seeker_clock2");
  t.extraEvaderClock2 = deflectorClock3;
  t.tier5CornerChance = f("tier5_corner_chance");
  t.chainChance = f("chain_chance");
  t.burstChance = f("burst_chance");
  t.ringChance = f("ring_chance");
  t.assaultChance = f("assault_chance");

  t.burstKind2Chance = f("burst_kind2_chance");
  t.burstKind3Chance = burstKind3Chance;
  t.burstKind6Chance = burstKind6Chance;
  t.burstKind7Chance = tier4KindChance;
  t.clockGateLate = f("clock_gate_late");
  t.countBand1 = f("count_band1");
  // Bands 2 and 3 are the clocks of tier 5 fields, while 1 and 4 have their own entries; check the
  // order of the four bands after changing either clock.
  t.countBand2 = deflectorClock2;
  t.countBand3 = extraDividerClock;
  t.countBand4 = f("count_band4");
  t.countFactor1 = countFactor1;
  t.countFactor2 = tier2ExtraDelay;
  t.countFactor3 = startInterval;
  t.countFactor4 = countFactor4;
  t.countFactor5 = f("count_factor5");
  t.ringBoxX = f("ring_box_x");
  t.ringBoxY = f("ring_box_y");
  t.ringKind2Chance = f("ring_kind2_chance");
  t.ringKind3Chance = hurryDelay;
  t.ringKind1Chance = f("ring_kind1_chance");
  // A clock threshold taken from the arena's size: resizing the arena also moves this step, as the
  // half width does for sequenceSeekerClock.
  t.assaultClock2 = data.GetFloat("arena.half_height");
  t.assaultClock3 = f("assault_clock3");
  t.assaultClock4 = f("assault_clock4");

  t.burstIntervalStart = burstKind6Chance;
  t.burstIntervalSlope = f("burst_interval_slope");
  t.burstIntervalFloorTest = cornerEvaderChance;
  t.burstIntervalFloor = f("burst_interval_floor");
  t.burstIntervalCeiling = f("burst_interval_ceiling");
  t.burstIntervalFactor = countFactor1;
  t.dividerBurstFactor = f("divider_burst_factor");
  t.burstEndFactor = lateClock;
  t.sequenceSeekerClock = data.GetFloat("arena.half_width");
  t.sequenceEvaderClock = f("sequence_evader_clock");
  t.burstDividerClock = deflectorClock3;
  t.sequenceLateClock = f("sequence_late_clock");
  t.burstDeflectorChance = burstKind3Chance;

  // The starting interval of the rings equals tier4KindChance, which is burstKind7Chance as well.
  t.ringIntervalStart = tier4KindChance;
  t.ringIntervalFloorTest = burstKind3Chance;
  t.ringIntervalFloor = ringIntervalFloor;
  t.ringIntervalCeiling = f("ring_interval_ceiling");
  t.innerRingRadius = f("inner_ring_radius");
  t.outerRingRadius = f("outer_ring_radius");
  t.thirdRingClock = f("third_ring_clock");
  t.thirdRingFactor = countFactor4;
  t.thirdRingRadius = f("third_ring_radius");
  t.phaseEndFactor = f("phase_end_factor");

  t.assaultIntervalStart = data.GetFloat("shared.spawn_interval_base");
  t.assaultIntervalFloorTest = burstKind3Chance;
  // Rings and assaults share their floor and the value it is tested against, but each has its own
  // ceiling.
  t.assaultIntervalFloor = ringIntervalFloor;
  t.assaultIntervalCeiling = f("assault_interval_ceiling");
  t.assaultDeflectorClock = f("assault_deflector_clock");
  return t;
}

}  // namespace

SpawnTuning BindSpawnTuning(const TitleData& data) {
  SpawnTuning t;
  t.director = BindDirector(data);
  // Built after the director's part because the second clearance and the drone spread are copied
  // from it. Changing clockGateLate or startInterval therefore also changes where objects are
  // placed.
  t.patterns = SpawnPatternTuning{
      .spawnClearance = data.GetFloat("objects.spawn.clearance"),
      .spawnClearance2 = t.director.clockGateLate,
      .leadTime = data.GetFloat("objects.spawn.lead_time"),
      .hopperSpread = data.GetFloat("objects.spawn.hopper_spread"),
      .droneSpread = t.director.startInterval,
      .ringArc = data.GetFloat("objects.spawn.ring_arc"),
  };
  return t;
}

void SetSpawnTuning(const SpawnTuning& value) {
  tuning = value;
}

// The reference shows the live variable, so a later SetSpawnTuning changes what its holders read.
const SpawnTuning& GetSpawnTuning() {
  return tuning;
}

}  // namespace starvane
