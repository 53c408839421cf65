/*
 * Decides when enemies appear and which ones, as a state machine driven by a countdown.
 * StepSpawnDirector lowers the countdown and, once it is below 0, runs one step of the current
 * phase, which sets a new countdown and spawns. The timer phase picks enemies by how far the clock
 * has come, and its later tiers can start a corner burst, rings or a corner assault, each of which
 * ends by going back to the timer phase. Rolls, spawns and questions about the world go through
 * the actions object, while all progress is kept in the state.
 */
#include "game/objects/spawn_director.h"

#include <cmath>

#include "game/core/float_ops.h"
#include "game/core/frame_step.h"
#include "game/core/game_flow_state.h"
#include "game/objects/object_world.h"
#include "game/objects/spawn_patterns.h"

namespace starvane {
namespace {

constexpr int32_t kCornerCount = 4;
constexpr int32_t kChainGroups = 2;
constexpr int32_t kChainsPerGroup = 3;
constexpr float kSequenceStartCountdown = 1.0f;

SpawnDirectorState g_director;

// An interval that shrinks with the clock: the floor once it reaches `floorTest`, the
// ceiling while it has not dropped below its start.
double ShrunkInterval(float t, float floorTest, double floor, float start, double ceiling) {
  if (t <= floorTest) {
    return floor;
  }
  if (t >= start) {
    return ceiling;
  }
  return t;
}

// Lives for a single step and holds only references, so whatever must last until the next step has
// to go into the state.
class DirectorStep {
 public:
  DirectorStep(SpawnDirectorState& s, const SpawnDirectorTuning& t, SpawnDirectorActions& a)
      : s_(s), t_(t), a_(a) {}

  // The only place where the clock moves, so it counts timer steps and stands still during bursts,
  // rings and assaults. The interval comes from the old clock, the choice of tier from the new
  // one.
  void Timer() {
    float oldClock = s_.clock;
    s_.clock = oldClock + t_.clockStep;
    float t = t_.startInterval - oldClock * t_.intervalSlope;
    s_.countdown = static_cast<float>(ShrunkInterval(t, t_.intervalFloorTest, t_.intervalFloor,
                                                     t_.startInterval, t_.intervalCeiling));
    float clock = s_.clock;
    // The start interval doubles as the clock value that ends the first tier, so tuning it changes
    // both the opening pace and the length of this tier.
    if (clock < t_.startInterval) {
      a_.Away2(kSpawnJitterSeeker);
      s_.countdown += t_.tier1ExtraDelay;
    } else if (clock < t_.tier3Clock) {
      a_.Away(kSpawnSeeker);
      a_.Away(kSpawnJitterSeeker);
      a_.Away(kSpawnJitterSeeker);
      s_.countdown += t_.tier2ExtraDelay;
    } else if (clock < t_.lateClock) {
      int32_t kind = kSpawnSeeker;
      // The second roll happens only if the first fails. With a chance of 0.5 and even rolls, that
      // gives a seeker half the time and an evader or a divider a quarter each.
      if (!(a_.Roll() < t_.splitChance)) {
        kind = a_.Roll() < t_.splitChance ? kSpawnShotEvader : kSpawnDivider;
      }
      a_.Away(kind);
    } else if (clock < t_.tier5Clock) {
      Tier4();
    } else {
      Tier5();
    }
  }

  void CornerBurst() {
    float t = t_.burstIntervalStart - s_.clock * t_.burstIntervalSlope;
    double interval = ShrunkInterval(t, t_.burstIntervalFloorTest, t_.burstIntervalFloor,
                                     t_.burstIntervalStart, t_.burstIntervalCeiling);
    s_.countdown = static_cast<float>(interval * t_.burstIntervalFactor);
    if (s_.burstKind == kSpawnDivider) {
      s_.countdown *= t_.dividerBurstFactor;
    }
    // The count drops before the spawn below, so the last step still fills the corners: a count of
    // 5 gives five bursts. That last step also stretches the wait before the timer phase resumes.
    s_.burstCount -= 1;
    if (s_.burstCount <= 0) {
      s_.phase = kSpawnPhaseTimer;
      s_.countdown *= t_.burstEndFactor;
    }
    a_.Corners(s_.burstKind);
    float clock = s_.clock;
    if (clock > t_.sequenceSeekerClock) {
      a_.Away(kSpawnSeeker);
    }
    if (clock > t_.sequenceEvaderClock) {
      a_.Away(kSpawnShotEvader);
    }
    if (clock > t_.burstDividerClock && a_.Roll() < t_.splitChance) {
      a_.Away(kSpawnDivider);
    }
    if (clock > t_.sequenceLateClock && a_.Roll() < t_.burstDeflectorChance) {
      a_.Away(kSpawnShotDeflector);
    }
  }

  void Rings() {
    // For dividers the factor scales the ring radii here, while in a corner burst the same value
    // scales the interval.
    float factor = s_.burstKind == kSpawnDivider ? t_.dividerBurstFactor : 1.0f;
    float t = t_.ringIntervalStart - s_.clock * t_.intervalSlope;
    s_.countdown =
        static_cast<float>(ShrunkInterval(t, t_.ringIntervalFloorTest, t_.ringIntervalFloor,
                                          t_.ringIntervalStart, t_.ringIntervalCeiling));
    // All rings appear in this one step, and here burstCount is a ring size and not a number of
    // repeats. Seven evaders give rings of 7 and 14; with a third factor of 2.5 the last ring
    // would get 17, as 17.5 is cut down.
    a_.Ring(s_.burstKind, s_.burstCount, t_.innerRingRadius * factor);
    a_.Ring(s_.burstKind, 2 * s_.burstCount, t_.outerRingRadius * factor);
    float clock = s_.clock;
    SequenceExtras(clock);
    if (clock > t_.thirdRingClock) {
      int32_t count = TruncateToInt32(static_cast<float>(s_.burstCount) * t_.thirdRingFactor);
      a_.Ring(s_.burstKind, count, t_.thirdRingRadius * factor);
    }
    s_.phase = kSpawnPhaseTimer;
    s_.countdown *= t_.phaseEndFactor;
  }

  void CornerAssault() {
    float t = t_.assaultIntervalStart - s_.clock * t_.intervalSlope;
    s_.countdown =
        static_cast<float>(ShrunkInterval(t, t_.assaultIntervalFloorTest, t_.assaultIntervalFloor,
                                          t_.assaultIntervalStart, t_.assaultIntervalCeiling));
    a_.Corners(kSpawnSeeker);
    a_.Corners(kSpawnDivider);
    a_.Corners(kSpawnShotEvader);
    float clock = s_.clock;
    SequenceExtras(clock);
    if (clock > t_.assaultDeflectorClock) {
      Repeat(3, [&] { a_.Away(kSpawnShotDeflector); });
    }
    s_.burstCount -= 1;
    // While waves remain, the countdown set above is the gap to the next one. Only the last wave
    // adds attractors and the longer pause.
    if (s_.burstCount > 0) {
      return;
    }
    a_.Corners(kSpawnAttractor);
    s_.phase = kSpawnPhaseTimer;
    s_.countdown *= t_.phaseEndFactor;
  }

 private:
  template <typename F>
  static void Repeat(int32_t times, F&& spawn) {
    for (int32_t i = 0; i < times; ++i) {
      spawn();
    }
  }

  // The late additions of rings and assaults: seekers and evaders twice, dividers thrice.
  void SequenceExtras(float clock) {
    if (clock > t_.sequenceSeekerClock) {
      Repeat(2, [&] { a_.Away(kSpawnSeeker); });
    }
    if (clock > t_.sequenceEvaderClock) {
      Repeat(2, [&] { a_.Away(kSpawnShotEvader); });
    }
    if (clock > t_.sequenceLateClock) {
      Repeat(3, [&] { a_.Away(kSpawnDivider); });
    }
  }

  void CornerDeflector() { a_.AtCorner(kSpawnShotDeflector, a_.Rand() % kCornerCount); }

  void Tier4() {
    int32_t kind = kSpawnSeeker;
    if (!(a_.Roll() < t_.tier4KindChance)) {
      kind = a_.Roll() < t_.tier4KindChance ? kSpawnDivider : kSpawnAttractor;
    }
    a_.Away(kind);
    if (a_.Roll() < t_.cornerEvaderChance) {
      a_.Corners(kSpawnShotEvader);
    }
    if (a_.Roll() < t_.jitterChance) {
      a_.Away(kSpawnJitterSeeker);
    }
    // The roll is drawn only after the clock has passed the gate. Unlike StartCornerBurst, this
    // leaves the countdown set by Timer in place, so the first burst comes after a normal
    // interval.
    if (s_.clock > t_.burstClockGate && a_.Roll() < t_.tier4BurstChance) {
      s_.phase = kSpawnPhaseCornerBurst;
      if (a_.Roll() < t_.splitChance) {
        s_.burstKind = kSpawnShotEvader;
        s_.burstCount = 5;
      } else {
        s_.burstKind = kSpawnSeeker;
        s_.burstCount = 10;
      }
    }
  }

  void Tier5() {
    float clock = s_.clock;
    float r = a_.Roll();
    // One roll is held against rising limits, so each limit includes the ones before it: limits of
    // 0.4, 0.6 and 0.8 would mean shares of 40, 20, 20 and 20 percent.
    if (r < t_.tier5SeekerChance) {
      a_.Away2(kSpawnSeeker);
    } else if (r < t_.tier5EvaderChance) {
      a_.Away(kSpawnShotEvader);
    } else if (r < t_.tier5DividerChance) {
      a_.Away(kSpawnDivider);
    } else {
      a_.Away(kSpawnAttractor);
    }
    // The three checks are independent, so late in the game one step can add up to three
    // deflectors, each at a corner of its own draw.
    if (clock > t_.deflectorClock1 && a_.Roll() < t_.deflectorChance1) {
      CornerDeflector();
    }
    if (clock > t_.deflectorClock2 && a_.Roll() < t_.deflectorChance2) {
      CornerDeflector();
    }
    if (clock > t_.deflectorClock3 && a_.Roll() < t_.deflectorChance3) {
      CornerDeflector();
    }
    if (a_.Roll() < t_.tier5JitterChance) {
      a_.Away(kSpawnJitterSeeker);
    }
    if (clock > t_.tier5NearClock) {
      if (a_.Roll() < t_.splitChance) {
        a_.Away2(kSpawnSeeker);
      } else if (a_.Roll() < t_.tier5NearChance) {
        a_.Away2(kSpawnShotEvader);
      }
    }
    if (clock > t_.extraSeekerClock) {
      a_.Away(kSpawnSeeker);
    }
    if (clock > t_.extraEvaderClock) {
      a_.Away(kSpawnShotEvader);
    }
    if (clock > t_.extraDividerClock) {
      a_.Away(kSpawnDivider);
    }
    if (clock > t_.extraSeekerClock2) {
      a_.Away(kSpawnSeeker);
    }
    if (clock > t_.extraEvaderClock2) {
      a_.Away(kSpawnShotEvader);
    }
    if (a_.Roll() < t_.tier5CornerChance) {
      a_.Corners(kSpawnShotEvader);
    }
    if (a_.Roll() < t_.chainChance) {
      // The corner is drawn once per group, so three chain heads share it; both groups can draw
      // the same corner, which then gets six.
      for (int32_t group = 0; group < kChainGroups; ++group) {
        int32_t corner = a_.Rand() % kCornerCount;
        Repeat(kChainsPerGroup, [&] { a_.AtCorner(kSpawnChainHead, corner); });
      }
    }
    // Comes last because a sequence that starts replaces the phase and the countdown from Timer.
    // The spawns above still happen, and a roll at or past the assault limit starts nothing.
    float sequence = a_.Roll();
    if (sequence < t_.burstChance) {
      StartCornerBurst(clock);
    } else if (sequence < t_.ringChance) {
      StartRings();
    } else if (sequence < t_.assaultChance) {
      StartCornerAssault(clock);
    }
  }

  void StartCornerBurst(float clock) {
    s_.phase = kSpawnPhaseCornerBurst;
    s_.countdown = kSequenceStartCountdown;
    float r = a_.Roll();
    if (r < t_.burstKind2Chance) {
      s_.burstKind = kSpawnShotEvader;
      s_.burstCount = 10;
    } else if (r < t_.burstKind3Chance) {
      s_.burstKind = kSpawnDivider;
      s_.burstCount = 8;
    } else if (r < t_.burstKind6Chance && clock > t_.clockGateLate) {
      s_.burstKind = kSpawnHoppers;
      s_.burstCount = 40;
    } else if (r < t_.burstKind7Chance) {
      s_.burstKind = kSpawnChainHead;
      s_.burstCount = 6;
    } else {
      s_.burstKind = kSpawnSeeker;
      s_.burstCount = 20;
    }
    if (!(clock > t_.clockGateLate)) {
      return;
    }
    // The last factor holds from countBand4 onward; the bands must rise for the tests below to
    // work. The result is cut to a whole number, so 10 times 1.25 gives 12 bursts.
    float factor = t_.countFactor5;
    if (clock < t_.countBand1) {
      factor = t_.countFactor1;
    } else if (clock < t_.countBand2) {
      factor = t_.countFactor2;
    } else if (clock < t_.countBand3) {
      factor = t_.countFactor3;
    } else if (clock < t_.countBand4) {
      factor = t_.countFactor4;
    }
    s_.burstCount = TruncateToInt32(static_cast<float>(s_.burstCount) * factor);
  }

  void StartRings() {
    Point2 ship;
    // Without a live ship inside the box nothing is changed, so the phase stays on the timer with
    // its countdown. The position is read only after the call has reported success.
    if (!a_.LivePlayerPosition(&ship) || !(std::fabs(ship.x) <= t_.ringBoxX) ||
        !(std::fabs(ship.y) <= t_.ringBoxY)) {
      return;
    }
    s_.phase = kSpawnPhaseRings;
    s_.countdown = kSequenceStartCountdown;
    float r = a_.Roll();
    if (r < t_.ringKind2Chance) {
      s_.burstKind = kSpawnShotEvader;
      s_.burstCount = 7;
    } else if (r < t_.ringKind3Chance) {
      s_.burstKind = kSpawnDivider;
      s_.burstCount = 4;
    } else if (r < t_.ringKind1Chance) {
      s_.burstKind = kSpawnSeeker;
      s_.burstCount = 12;
    } else {
      s_.burstKind = kSpawnChainHead;
      s_.burstCount = 8;
    }
  }

  void StartCornerAssault(float clock) {
    s_.phase = kSpawnPhaseCornerAssault;
    s_.countdown = kSequenceStartCountdown;
    // The count is the number of waves: one until the clock passes the gate, then two to five as
    // it passes the later limits.
    s_.burstCount = 1;
    if (!(clock > t_.clockGateLate)) {
      return;
    }
    if (clock < t_.assaultClock2) {
      s_.burstCount = 2;
    } else if (clock < t_.assaultClock3) {
      s_.burstCount = 3;
    } else if (clock < t_.assaultClock4) {
      s_.burstCount = 4;
    } else {
      s_.burstCount = 5;
    }
  }

  SpawnDirectorState& s_;
  const SpawnDirectorTuning& t_;
  SpawnDirectorActions& a_;
};

}  // namespace

SpawnDirectorState& GetSpawnDirectorState() {
  return g_director;
}

SpawnDirectorState FreshSpawnDirectorState(const SpawnDirectorTuning& tuning) {
  // The first wait is the full start interval; the other fields keep their default values.
  return SpawnDirectorState{.countdown = tuning.startInterval};
}

void StepSpawnDirector(SpawnDirectorState& s, int32_t& deathPauseState, float frameStep,
                       const SpawnDirectorTuning& t, SpawnDirectorActions& actions) {
  int32_t d = deathPauseState;
  // A death pause arrives as 1, is taken up here by replacing the countdown, and stays at 2 until
  // that countdown ends, when it goes back to 0.
  if (d == 1) {
    d = 2;
    deathPauseState = 2;
    s.countdown = t.deathPauseDelay;
  }
  // With no hostiles left, the wait is cut short, but not during a death pause. From lateClock on
  // it becomes 0, so subtracting the frame step below triggers a spawn in this same call.
  if (s.countdown > t.hurryDelay && actions.CountHostiles() == 0 && d == 0) {
    s.countdown = s.clock < t.lateClock ? t.hurryDelay : 0.0f;
  }
  s.countdown -= frameStep;
  // The pause ends at 0 or below, but a spawn needs a value below 0, so a countdown that lands
  // exactly on 0 spawns on the next call.
  if (s.countdown <= 0.0f && d == 2) {
    deathPauseState = 0;
  }
  if (!(s.countdown < 0.0f)) {
    return;
  }
  DirectorStep step(s, t, actions);
  switch (s.phase) {
    case kSpawnPhaseTimer:
      step.Timer();
      break;
    case kSpawnPhaseCornerBurst:
      step.CornerBurst();
      break;
    case kSpawnPhaseRings:
      step.Rings();
      break;
    case kSpawnPhaseCornerAssault:
      step.CornerAssault();
      break;
    default:
      break;
  }
}

void ResetSpawnDirector() {
  g_director = FreshSpawnDirectorState(GetSpawnTuning().director);
}

void UpdateSpawnDirector() {
  // The pause state is passed by reference, so the step changes it in the game flow state itself.
  StepSpawnDirector(g_director, GetGameFlowState().deathPauseState, GetFrameStep(),
                    GetSpawnTuning().director, WorldSpawnActions());
}

}  // namespace starvane
