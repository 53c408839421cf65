// The spawn director against scripted rolls: what each step spawns, in order, and how
// many rolls it takes.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/objects/spawn_director.h"
#include "game/objects/spawn_patterns.h"
#include "tests/game_display/title_data_support.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr float kStep = 1.0f / 60.0f;
constexpr float kHit = 0.0f;     // below every chance
constexpr float kMiss = 0.999f;  // above every chance

// The tuning is read from the title image once, on first use, and shared by reference. A test that
// wants other values has to change a copy.
const SpawnDirectorTuning& Authored() {
  static const SpawnDirectorTuning tuning = BindSpawnTuning(TitleData(BuiltTitleImage())).director;
  return tuning;
}

// Takes the place of the arena and the random source: rolls, hostile count and ship position come
// from the test, and each spawn request is written down as text. Comparing the texts checks kind,
// arguments and order in one go. One hostile is the default because an empty arena would shorten
// the countdown.
class ScriptedActions : public SpawnDirectorActions {
 public:
  std::vector<float> rolls;
  std::vector<int32_t> rands;
  size_t rollsTaken = 0;
  size_t randsTaken = 0;
  int32_t hostiles = 1;
  bool shipAlive = true;
  Point2 ship{0.0f, 0.0f};
  std::vector<std::string> calls;

  float Roll() override {
    // A roll past the end of the script fails the test but still counts and returns a miss, so the
    // step can finish and the other checks still report.
    if (rollsTaken >= rolls.size()) {
      ADD_FAILURE() << "roll " << rollsTaken + 1 << " was not scripted";
      ++rollsTaken;
      return kMiss;
    }
    return rolls[rollsTaken++];
  }
  // Unlike the rolls, these may run out: the result is then 0 without a failure, so tests that do
  // not care about corners need no list.
  int32_t Rand() override { return randsTaken < rands.size() ? rands[randsTaken++] : 0; }
  int32_t CountHostiles() override { return hostiles; }
  bool LivePlayerPosition(Point2* position) override {
    *position = ship;
    // The position is filled in even with no live ship, so the return value alone tells the caller
    // whether to use it.
    return shipAlive;
  }
  void Away(int32_t kind) override { calls.push_back(fmt::format("Away({})", kind)); }
  void Away2(int32_t kind) override { calls.push_back(fmt::format("Away2({})", kind)); }
  void Corners(int32_t kind) override { calls.push_back(fmt::format("Corners({})", kind)); }
  void AtCorner(int32_t kind, int32_t corner) override {
    calls.push_back(fmt::format("AtCorner({},{})", kind, corner));
  }
  void Ring(int32_t kind, int32_t count, float radius) override {
    calls.push_back(fmt::format("Ring({},{},{})", kind, count, radius));
  }
};

// A director whose countdown is already spent, so the call makes a step of `phase`.
SpawnDirectorState Due(float clock, int32_t phase, int32_t kind = 1, int32_t count = 0) {
  return SpawnDirectorState{
      .clock = clock, .countdown = 0.0f, .phase = phase, .burstKind = kind, .burstCount = count};
}

// One director step from a given state: the rolls it is fed, where the ship is, and then the
// spawns and the phase, kind and count expected afterwards.
struct StepCase {
  const char* name;
  SpawnDirectorState state;
  std::vector<float> rolls;
  Point2 ship;
  std::vector<std::string> calls;
  int32_t phaseAfter;
  int32_t kindAfter;
  int32_t countAfter;
};

TEST(SpawnDirector, EachTierAndPhaseSpawnsInOrderAndTakesExactlyItsRolls) {
  const SpawnDirectorTuning& t = Authored();
  const float tier3 = t.tier3Clock;
  const float tier4 = t.burstClockGate + 0.5f;  // bursts may start
  const float early4 = t.lateClock;             // before the burst gate
  const float tier5 = t.tier5Clock;
  const float late = 1000.0f;  // past every gate
  // The radii are formatted as ScriptedActions formats them, so the expected text follows the
  // tuning and does not depend on a number written here.
  const std::string inner = fmt::format("{}", t.innerRingRadius);
  const std::string outer = fmt::format("{}", t.outerRingRadius);
  const std::string third = fmt::format("{}", t.thirdRingRadius);
  // The chances are rising limits on a single roll: below burstChance is a burst, from there to
  // ringChance rings, and from there to assaultChance an assault. The midpoint of two limits lands
  // in the wanted band whatever the authored values are, provided they rise.
  const float ringRoll = (t.burstChance + t.ringChance) * 0.5f;
  const float assaultRoll = (t.ringChance + t.assaultChance) * 0.5f;
  const Point2 centre{0.0f, 0.0f};
  // Rolls are used up in order, and some are taken only after an earlier result. In tier 3 a hit
  // on the first roll gives kind 1 and ends the choice, so one roll is listed; a miss takes a
  // second roll to choose between kinds 2 and 3. Likewise the ring case takes a sixth roll for its
  // kind, but with the ship outside the box no sequence starts and the sixth roll is not taken.
  const std::vector<StepCase> cases = {
      {"tier 1", Due(0.0f, 0), {}, centre, {"Away2(0)"}, 0, 1, 0},
      {"tier 2", Due(t.startInterval, 0), {}, centre, {"Away(1)", "Away(0)", "Away(0)"}, 0, 1, 0},
      {"tier 3 seeker", Due(tier3, 0), {kHit}, centre, {"Away(1)"}, 0, 1, 0},
      {"tier 3 evader", Due(tier3, 0), {kMiss, kHit}, centre, {"Away(2)"}, 0, 1, 0},
      {"tier 3 divider", Due(tier3, 0), {kMiss, kMiss}, centre, {"Away(3)"}, 0, 1, 0},
      {"tier 4 all hit",
       Due(tier4, 0),
       {kHit, kHit, kHit, kHit, kHit},
       centre,
       {"Away(1)", "Corners(2)", "Away(0)"},
       1,
       2,
       5},
      {"tier 4 seeker burst",
       Due(tier4, 0),
       {kHit, kMiss, kMiss, kHit, kMiss},
       centre,
       {"Away(1)"},
       1,
       1,
       10},
      {"tier 4 all miss",
       Due(tier4, 0),
       {kMiss, kMiss, kMiss, kMiss, kMiss},
       centre,
       {"Away(4)"},
       0,
       1,
       0},
      {"tier 4 before the burst gate",
       Due(early4, 0),
       {kMiss, kHit, kMiss, kMiss},
       centre,
       {"Away(3)"},
       0,
       1,
       0},
      {"tier 5 early, nothing",
       Due(tier5, 0),
       {kMiss, kMiss, kMiss, kMiss, kMiss},
       centre,
       {"Away(4)"},
       0,
       1,
       0},
      {"tier 5 rings",
       Due(tier5, 0),
       {kHit, kMiss, kMiss, kMiss, ringRoll, kHit},
       centre,
       {"Away2(1)"},
       2,
       2,
       7},
      {"tier 5 rings outside the box",
       Due(tier5, 0),
       {kHit, kMiss, kMiss, kMiss, ringRoll},
       Point2{t.ringBoxX + 1.0f, 0.0f},
       {"Away2(1)"},
       0,
       1,
       0},
      {"tier 5 assault",
       Due(tier5, 0),
       {kHit, kMiss, kMiss, kMiss, assaultRoll},
       centre,
       {"Away2(1)"},
       3,
       1,
       1},
      {"tier 5 late, all hit",
       Due(late, 0),
       {kHit, kHit, kHit, kHit, kHit, kHit, kHit, kHit, kHit, kHit},
       centre,
       {"Away2(1)", "AtCorner(5,1)", "AtCorner(5,2)", "AtCorner(5,3)", "Away(0)", "Away2(1)",
        "Away(1)", "Away(2)", "Away(3)", "Away(1)", "Away(2)", "Corners(2)", "AtCorner(7,0)",
        "AtCorner(7,0)", "AtCorner(7,0)", "AtCorner(7,1)", "AtCorner(7,1)", "AtCorner(7,1)"},
       1,
       2,
       static_cast<int32_t>(10 * t.countFactor5)},
      {"burst step", Due(tier5, 1, 3, 4), {}, centre, {"Corners(3)"}, 1, 3, 3},
      {"last burst step", Due(tier5, 1, 1, 1), {}, centre, {"Corners(1)"}, 0, 1, 0},
      {"late burst step",
       Due(late, 1, 2, 4),
       {kHit, kHit},
       centre,
       {"Corners(2)", "Away(1)", "Away(2)", "Away(3)", "Away(5)"},
       1,
       2,
       3},
      {"rings",
       Due(tier5, 2, 2, 7),
       {},
       centre,
       {fmt::format("Ring(2,7,{})", inner), fmt::format("Ring(2,14,{})", outer)},
       0,
       2,
       7},
      {"late rings",
       Due(late, 2, 1, 12),
       {},
       centre,
       {fmt::format("Ring(1,12,{})", inner), fmt::format("Ring(1,24,{})", outer), "Away(1)",
        "Away(1)", "Away(2)", "Away(2)", "Away(3)", "Away(3)", "Away(3)",
        fmt::format("Ring(1,{},{})", static_cast<int32_t>(12 * t.thirdRingFactor), third)},
       0,
       1,
       12},
      {"assault step",
       Due(tier5, 3, 1, 2),
       {},
       centre,
       {"Corners(1)", "Corners(3)", "Corners(2)"},
       3,
       1,
       1},
      {"last assault step",
       Due(tier5, 3, 1, 1),
       {},
       centre,
       {"Corners(1)", "Corners(3)", "Corners(2)", "Corners(4)"},
       0,
       1,
       0},
      {"late assault step",
       Due(late, 3, 1, 1),
       {},
       centre,
       {"Corners(1)", "Corners(3)", "Corners(2)", "Away(1)", "Away(1)", "Away(2)", "Away(2)",
        "Away(3)", "Away(3)", "Away(3)", "Away(5)", "Away(5)", "Away(5)", "Corners(4)"},
       0,
       1,
       0},
      {"unknown phase", Due(tier5, 7), {}, centre, {}, 7, 1, 0},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedActions actions;
    actions.rolls = c.rolls;
    // Corners come from these numbers modulo 4. In the late tier 5 case 1, 2 and 3 give corners 1,
    // 2 and 3, then 4 gives corner 0 and 5 gives corner 1, each of the last two used for three
    // spawns.
    actions.rands = {1, 2, 3, 4, 5};
    actions.ship = c.ship;
    SpawnDirectorState state = c.state;
    int32_t deathPause = 0;
    StepSpawnDirector(state, deathPause, kStep, t, actions);
    EXPECT_THAT(actions.calls, ElementsAreArray(c.calls));
    // This catches rolls that were scripted but not taken; rolls beyond the script already fail
    // inside Roll.
    EXPECT_EQ(actions.rollsTaken, c.rolls.size());
    EXPECT_EQ(state.phase, c.phaseAfter);
    EXPECT_EQ(state.burstKind, c.kindAfter);
    EXPECT_EQ(state.burstCount, c.countAfter);
  }
}

TEST(SpawnDirector, IntervalsShrinkWithTheClockBetweenTheirCeilingsAndFloors) {
  const SpawnDirectorTuning& t = Authored();
  struct Case {
    SpawnDirectorState state;
    std::vector<float> rolls;
    float countdown;
  };
  const float tier3 = t.tier3Clock;
  const float late = 1000.0f;
  // Burst steps have their own line: a start value less slope times clock, scaled by a factor. The
  // cases then multiply it again for kind 3 or for the burst's last step.
  const float burst = static_cast<float>((t.burstIntervalStart - tier3 * t.burstIntervalSlope) *
                                         t.burstIntervalFactor);
  // In the late tier ten misses are needed, one for each roll, since the count of rolls is
  // compared exactly below.
  const std::vector<float> allMiss(10, kMiss);
  // The interval falls in a straight line with the clock and is held between two limits. At clock
  // 0 the ceiling applies, at tier3 the line itself, and at 1000 the line is far below the floor,
  // so the floor is used.
  const std::vector<Case> cases = {
      // Clock 0: the ceiling, plus the lone seekers' extra wait.
      {Due(0.0f, 0), {}, static_cast<float>(t.intervalCeiling) + t.tier1ExtraDelay},
      {Due(tier3, 0), {kHit}, t.startInterval - tier3 * t.intervalSlope},
      {Due(late, 0), allMiss, static_cast<float>(t.intervalFloor)},
      // A sequence start waits one second.
      {Due(t.tier5Clock, 0), {kMiss, kMiss, kMiss, kMiss, kHit, kMiss}, 1.0f},
      {Due(tier3, 1, 3, 4), {}, burst * t.dividerBurstFactor},
      {Due(tier3, 1, 1, 1), {}, burst * t.burstEndFactor},
      {Due(late, 2, 1, 1), {}, static_cast<float>(t.ringIntervalFloor) * t.phaseEndFactor},
      {Due(tier3, 3, 1, 2), {}, t.assaultIntervalStart - tier3 * t.intervalSlope},
  };
  for (const Case& c : cases) {
    ScriptedActions actions;
    actions.rolls = c.rolls;
    SpawnDirectorState state = c.state;
    int32_t deathPause = 0;
    StepSpawnDirector(state, deathPause, kStep, t, actions);
    // The new interval is stored whole: the call that makes the step does not also take its own
    // frame time off it.
    EXPECT_FLOAT_EQ(state.countdown, c.countdown)
        << "clock " << c.state.clock << " phase " << c.state.phase;
    EXPECT_EQ(actions.rollsTaken, c.rolls.size());
  }
}

TEST(SpawnDirector, TheDeathPauseRestartsTheCountdownAndEndsInTheCallThatSpawns) {
  const SpawnDirectorTuning& t = Authored();
  // No rolls are scripted, so the spawn that ends the pause must come from the first tier, which
  // takes none.
  ScriptedActions actions;
  actions.hostiles = 0;  // an empty arena does not hurry a death pause
  SpawnDirectorState state = Due(0.0f, 0);
  state.countdown = 0.2f;
  int32_t deathPause = 1;
  StepSpawnDirector(state, deathPause, kStep, t, actions);
  EXPECT_EQ(deathPause, 2);
  // State 1 asks for the pause. The call replaces the remaining 0.2 s with the full delay, moves
  // on to state 2 and already takes its own frame off, hence the kStep.
  EXPECT_FLOAT_EQ(state.countdown, t.deathPauseDelay - kStep);
  int32_t calls = 1;
  // The limit on calls turns a pause that does not end into a failure instead of an endless loop.
  while (deathPause == 2 && calls < 100000) {
    StepSpawnDirector(state, deathPause, kStep, t, actions);
    ++calls;
  }
  EXPECT_EQ(deathPause, 0);
  // Taking 1/60 off again and again gathers rounding error, so the pause may end a frame early or
  // late.
  EXPECT_NEAR(static_cast<float>(calls) * kStep, t.deathPauseDelay, kStep * 1.5f);
  EXPECT_THAT(actions.calls, ElementsAre("Away2(0)"));  // that same call spawned
  // The clock has moved by a single clockStep although many calls were made: it advances with
  // spawn steps, not with time.
  EXPECT_EQ(state.clock, t.clockStep);
}

TEST(SpawnDirector, AnEmptyArenaHurriesTheTimerAndLateInTheGameSpawnsAtOnce) {
  const SpawnDirectorTuning& t = Authored();
  int32_t deathPause = 0;
  {
    ScriptedActions actions;
    actions.hostiles = 0;
    SpawnDirectorState state{.clock = 0.0f, .countdown = 10.0f};
    StepSpawnDirector(state, deathPause, kStep, t, actions);
    // The 10 seconds are cut to hurryDelay first and the frame time is taken off after that, in
    // the same call, so nothing spawns yet.
    EXPECT_FLOAT_EQ(state.countdown, t.hurryDelay - kStep);
    EXPECT_THAT(actions.calls, IsEmpty());
  }
  {
    // From the late clock on the countdown drops to 0, and the step comes in the same call.
    ScriptedActions actions;
    actions.hostiles = 0;
    // The first roll hits and gives the one spawn; the other two miss and add nothing. A miss on
    // the first roll would have needed a fourth.
    actions.rolls = {kHit, kMiss, kMiss};
    SpawnDirectorState state{.clock = t.lateClock, .countdown = 10.0f};
    StepSpawnDirector(state, deathPause, kStep, t, actions);
    EXPECT_THAT(actions.calls, ElementsAre("Away(1)"));
  }
  {
    ScriptedActions actions;  // one hostile left: no hurry
    SpawnDirectorState state{.clock = t.tier3Clock, .countdown = 10.0f};
    StepSpawnDirector(state, deathPause, kStep, t, actions);
    // With one hostile alive the countdown loses its frame time and nothing else.
    EXPECT_FLOAT_EQ(state.countdown, 10.0f - kStep);
  }
}

TEST(SpawnDirector, BurstCountsScaleByClockBandAndACountBelowOneStillStepsOnce) {
  // A copy, because Authored() hands out one shared object and the changes below would otherwise
  // reach the other tests.
  SpawnDirectorTuning t = Authored();
  // Only the kind roll, the jitter, corner, chain and sequence rolls, then the burst kind.
  t.deflectorClock1 = t.deflectorClock2 = t.deflectorClock3 = t.tier5NearClock = 1e9f;
  t.extraSeekerClock = t.extraEvaderClock = t.extraDividerClock = t.extraSeekerClock2 =
      t.extraEvaderClock2 = 1e9f;
  // The fifth roll hits and starts a burst; the sixth misses and chooses kind 1 for it, whose base
  // count in this tier is 20.
  const std::vector<float> seekerBurst = {kMiss, kMiss, kMiss, kMiss, kHit, kMiss};
  struct Case {
    float clock;  // after the step's increase
    float factor;
  };
  // The first gate is exclusive and the later bands are inclusive: at clockGateLate the factor is
  // still 1, while a clock equal to countBand1 already takes countFactor2.
  const std::vector<Case> bands = {
      {t.clockGateLate, 1.0f},  // the gate itself is not past it
      {t.clockGateLate + 1.0f, t.countFactor1},
      {t.countBand1, t.countFactor2},
      {t.countBand2, t.countFactor3},
      {t.countBand3, t.countFactor4},
      {t.countBand4, t.countFactor5},
  };
  int32_t deathPause = 0;
  for (const Case& band : bands) {
    ScriptedActions actions;
    actions.rolls = seekerBurst;
    // The step raises the clock before it chooses the factor, so clockStep is taken off here to
    // have the comparison made at exactly the band's value.
    SpawnDirectorState state = Due(band.clock - t.clockStep, 0);
    StepSpawnDirector(state, deathPause, kStep, t, actions);
    EXPECT_EQ(state.phase, 1) << band.clock;
    EXPECT_EQ(state.burstKind, 1) << band.clock;
    EXPECT_EQ(state.burstCount, static_cast<int32_t>(20.0f * band.factor)) << band.clock;
  }

  // 20 x 0.04 is 0.8, which the conversion to an integer cuts to 0, so a burst begins with nothing
  // left to count.
  t.countFactor1 = 0.04f;  // 20 x 0.04 truncates to 0
  ScriptedActions actions;
  actions.rolls = seekerBurst;
  SpawnDirectorState state = Due(t.clockGateLate + 1.0f - t.clockStep, 0);
  StepSpawnDirector(state, deathPause, kStep, t, actions);
  ASSERT_EQ(state.burstCount, 0);
  // The countdown is cleared so that the next call makes the burst's step at once. That step has
  // no scripted rolls left and must not take one.
  state.countdown = 0.0f;
  actions.calls.clear();
  StepSpawnDirector(state, deathPause, kStep, t, actions);
  EXPECT_THAT(actions.calls, ElementsAre("Corners(1)"));
  // The burst spawns before it looks at its count, so a count of 0 still gives one spawn and then
  // returns to phase 0 instead of running on below zero.
  EXPECT_EQ(state.phase, 0);
}

TEST(SpawnDirector, AResetGameStartsInTheTimerPhaseAtTheStartInterval) {
  const SpawnDirectorTuning& t = Authored();
  SpawnDirectorState fresh = FreshSpawnDirectorState(t);
  EXPECT_EQ(fresh.clock, 0.0f);
  // The countdown starts full and not at 0, so a new game waits out one interval before its first
  // spawn.
  EXPECT_EQ(fresh.countdown, t.startInterval);
  EXPECT_EQ(fresh.phase, 0);
  EXPECT_EQ(fresh.burstKind, 1);
  EXPECT_EQ(fresh.burstCount, 0);
}

}  // namespace
}  // namespace starvane::testing
