// The kinds that change with bank updates and cue ops: timer, level crossing, the
// control-rate filters, spring, derivative and sample-and-hold.
#include <cmath>

#include "sound/banks/kinds/derivative_node.h"
#include "sound/banks/kinds/filter_nodes.h"
#include "sound/banks/kinds/level_crossing_node.h"
#include "sound/banks/kinds/sample_hold_node.h"
#include "sound/banks/kinds/spring_node.h"
#include "sound/banks/kinds/timer_node.h"
#include "tests/sound_banks/kind_fixture.h"

namespace starvane::sound::test {
namespace {

constexpr uint32_t kLowPass = 8, kHighPass = 9, kSpring = 10, kDerivative = 11, kSampleHold = 12,
                   kLevelCrossing = 13, kTimer = 38;

using TimeKinds = KindTest;

// Counts updates up to the first request. Each update adds rate / 60 in single precision, and the
// rounding leaves the sum just under 1.0 after sixty of them, so the request comes on the
// sixty-first.
TEST_F(TimeKinds, TimerAsksForItsCueOnceItReachesTheThreshold) {
  const int16_t rate = Probe({1}), threshold = Probe({1});
  const int16_t cue = AddCue();
  auto& timer = Load<TimerNode>(kTimer, Record().I16(rate).I16(threshold).I16(cue));
  timer.Update();
  EXPECT_EQ(timer.GetValue(), 0.0f);  // loaded stopped
  // Op 0 starts the timer; the update before it left the value at 0.0.
  timer.Trigger(0);
  for (int i = 0; i < 60; ++i) {
    timer.Update();
    EXPECT_FALSE(TakeRequest(cue)) << i;
  }
  EXPECT_FLOAT_EQ(timer.GetValue(), 0.9999997f);  // sixty single-precision sixtieths
  timer.Update();
  EXPECT_TRUE(TakeRequest(cue));
  EXPECT_FLOAT_EQ(timer.GetValue(), 1.0166664f);
  for (int i = 0; i < 3; ++i) {
    timer.Update();
    EXPECT_TRUE(TakeRequest(cue)) << i;  // on every later update while it runs
  }
}

// Op 0 starts, op 1 stops and op 2 resets without changing whether the timer runs. Other ops are
// ignored, so 0, 3, 0xFFFF with an update after each gives three steps of 0.1.
TEST_F(TimeKinds, TimerOps) {
  const int16_t rate = Probe({6});  // 0.1 per update
  struct Case {
    std::initializer_list<uint16_t> ops;  // each followed by one update
    float elapsed;
  } cases[] = {
      {{0}, 0.1f},       {{0, 1}, 0.1f},         {{0, 2}, 0.1f},  // reset, still running
      {{0, 1, 2}, 0.0f}, {{0, 3, 0xFFFF}, 0.3f}, {{3}, 0.0f},
  };
  // Each row loads a new timer, so it begins stopped at 0.0. In the row 0, 1, 2 the reset follows
  // a stop, so the last update adds nothing and the result is 0.0.
  for (const Case& c : cases) {
    auto& timer = Load<TimerNode>(kTimer, Record().I16(rate).I16(-1).I16(-1));
    for (uint16_t op : c.ops) {
      timer.Trigger(op);
      timer.Update();
    }
    EXPECT_FLOAT_EQ(timer.GetValue(), c.elapsed) << c.ops.size() << " ops";
  }
}

TEST_F(TimeKinds, TimerWithoutThresholdOrCueNeverAsks) {
  // A rate of 60 adds 1.0 per update. The threshold of 0 would be reached at once, so the missing
  // cue alone explains the silence of the second timer.
  const int16_t rate = Probe({60}), threshold = Probe({0});
  const int16_t cue = AddCue();
  auto& no_threshold = Load<TimerNode>(kTimer, Record().I16(rate).I16(-1).I16(cue));
  auto& no_cue = Load<TimerNode>(kTimer, Record().I16(rate).I16(threshold).I16(-1));
  for (TimerNode* timer : {&no_threshold, &no_cue}) {
    timer->Trigger(0);
    timer->Update();
    timer->Update();
    EXPECT_EQ(timer->GetValue(), 2.0f);
  }
  EXPECT_FALSE(TakeRequest(cue));
  // Without a cue to ask for, the timer does not even read its threshold.
  EXPECT_EQ(probe(threshold).reads, 0u);
}

// Centre 10 and width 2 put the edges at 8 and 12. Reaching an edge is not enough: 12 does
// nothing, 12.5 switches on, 8 keeps it on and 7.9 switches off. A NaN fails both comparisons and
// leaves the state alone.
TEST_F(TimeKinds, LevelCrossingSwitchesOnlyPastTheEdges) {
  const int16_t input = Probe({0}), centre = Probe({10}), width = Probe({2});
  const int16_t rise = AddCue(), fall = AddCue();
  auto& node = Load<LevelCrossingNode>(
      kLevelCrossing, Record().I16(input).I16(centre).I16(width).I16(rise).I16(fall));
  struct Step {
    float in;
    bool rose, fell;
    float value;
  } steps[] = {
      {12, false, false, 0},   {12.5f, true, false, 1}, {13, false, false, 1},
      {8, false, false, 1},    {7.9f, false, true, 0},  {NAN, false, false, 0},
      {12.1f, true, false, 1},
  };
  EXPECT_EQ(node.GetValue(), 0.0f);
  // Each step depends on the state left by the one before, so the order of the rows matters.
  for (const Step& s : steps) {
    Set(input, s.in);
    node.Update();
    EXPECT_EQ(TakeRequest(rise), s.rose) << s.in;
    EXPECT_EQ(TakeRequest(fall), s.fell) << s.in;
    EXPECT_EQ(node.GetValue(), s.value) << s.in;
  }
  // Without a centre and width the edges are both 0.0.
  auto& bare =
      Load<LevelCrossingNode>(kLevelCrossing, Record().I16(input).I16(-1).I16(-1).I16(-1).I16(-1));
  Set(input, 0.0f);
  bare.Update();
  EXPECT_EQ(bare.GetValue(), 0.0f);
  // With both edges at 0.0 the smallest positive step past them switches the node on, even with no
  // cue to ask for.
  Set(input, 0.001f);
  bare.Update();
  EXPECT_EQ(bare.GetValue(), 1.0f);
}

TEST_F(TimeKinds, FiltersMakeCoefficientsOnlyWhenTheCutoffChanges) {
  const int16_t input = Probe({3}), cutoff = Probe({5});
  auto& low = Load<LowPassNode>(kLowPass, Record().I16(input).I16(cutoff));
  auto& high = Load<HighPassNode>(kHighPass, Record().I16(input).I16(cutoff));
  EXPECT_EQ(low.GetValue(), 0.0f);
  EXPECT_EQ(high.GetValue(), 0.0f);
  for (FilterNode* filter : std::initializer_list<FilterNode*>{&low, &high}) {
    filter->Update();
    const float b0 = filter->SlotFloat(FilterNode::kB0);
    EXPECT_GT(b0, 0.0f);
    // Overwrites a coefficient with a marker value: it survives an update with the same cutoff and
    // is replaced as soon as the filter recalculates.
    filter->SetSlotFloat(FilterNode::kB0, 0.5f);
    filter->Update();
    EXPECT_EQ(filter->SlotFloat(FilterNode::kB0), 0.5f);  // the same cutoff keeps them
    // The next float above 5.0 is the smallest possible change, so this shows that the cutoff is
    // compared exactly, without a tolerance.
    Set(cutoff, std::nextafter(5.0f, 6.0f));
    filter->Update();
    EXPECT_NEAR(filter->SlotFloat(FilterNode::kB0), b0, 1e-6f);
    // Both filters read this probe, so it goes back to 5.0 before the second one runs.
    Set(cutoff, 5.0f);
  }
}

TEST_F(TimeKinds, LowPassSettlesToItsInputAndHighPassToZero) {
  const int16_t input = Probe({3}), cutoff = Probe({2});
  auto& low = Load<LowPassNode>(kLowPass, Record().I16(input).I16(cutoff));
  auto& high = Load<HighPassNode>(kHighPass, Record().I16(input).I16(cutoff));
  // Six hundred updates are ten seconds at sixty per second, long enough at this cutoff for the
  // start-up transient to fall below the tolerance.
  for (int i = 0; i < 600; ++i) {
    low.Update();
    high.Update();
  }
  EXPECT_NEAR(low.GetValue(), 3.0f, 1e-4f);
  EXPECT_NEAR(high.GetValue(), 0.0f, 1e-4f);
}

TEST_F(TimeKinds, ALowPassWithCutoffZeroHoldsItsOutput) {
  const int16_t input = Probe({3}), cutoff = Probe({0});
  auto& low = Load<LowPassNode>(kLowPass, Record().I16(input).I16(cutoff));
  for (int i = 0; i < 3; ++i) {
    low.Update();
    EXPECT_EQ(low.GetValue(), 0.0f);
  }
  // With b0 at 0.0 the input contributes nothing, and with a1 at 1.0 the previous output is kept
  // whole, so the filter stays at its starting 0.0.
  EXPECT_EQ(low.SlotFloat(FilterNode::kB0), 0.0f);
  EXPECT_EQ(low.SlotFloat(FilterNode::kA1), 1.0f);
}

TEST_F(TimeKinds, SpringChasesItsTarget) {
  const int16_t target = Probe({1}), stiffness = Probe({1}), divisor = Probe({1}),
                damping = Probe({0});
  auto& spring =
      Load<SpringNode>(kSpring, Record().I16(target).I16(stiffness).I16(divisor).I16(damping));
  // The first update turns the distance of 1 into a velocity of 1 and lands on the target. On the
  // second the distance is 0 and the damping factor of 0.0 removes the old velocity, so the spring
  // rests there.
  spring.Update();
  EXPECT_EQ(spring.GetValue(), 1.0f);
  EXPECT_EQ(spring.velocity, 1.0f);
  spring.Update();
  EXPECT_EQ(spring.GetValue(), 1.0f);
  EXPECT_EQ(spring.velocity, 0.0f);
  EXPECT_EQ(spring.dampingFactor, 0.0f);  // the loaded damping time was never left

  // A damping time of 1 second gives the factor exp(-1/60), about 0.983 per update.
  Set(damping, 1.0f);
  spring.Update();
  EXPECT_NEAR(spring.dampingFactor, std::exp(-1.0f / 60.0f), 1e-6f);
  // A marker again: an unchanged damping time must leave it in place.
  spring.dampingFactor = 0.5f;
  spring.Update();
  EXPECT_EQ(spring.dampingFactor, 0.5f);  // made only when the damping time changes

  // A divisor of 0 is not caught: the division makes the value infinite, and moving the target
  // afterwards does not bring it back to a finite number.
  const int16_t zero = Probe({0});
  auto& broken =
      Load<SpringNode>(kSpring, Record().I16(target).I16(stiffness).I16(zero).I16(damping));
  broken.Update();
  Set(target, 0.0f);
  broken.Update();
  EXPECT_FALSE(std::isfinite(broken.GetValue()));
}

// The previous input starts at 0.0, so the first update sees a change of 5 and gives 0.001 * 60 *
// 5 = 0.3. A steady input gives 0.0, and the step from 5 to 6 gives 0.06.
TEST_F(TimeKinds, DerivativeIsTheChangePerSecondTimesLmin) {
  const int16_t input = Probe({5});
  auto& node = Load<DerivativeNode>(kDerivative, Record().I16(input));
  node.Update();
  EXPECT_FLOAT_EQ(node.GetValue(), 0.001f * 60.0f * 5.0f);
  node.Update();
  EXPECT_EQ(node.GetValue(), 0.0f);
  Set(input, 6.0f);
  node.Update();
  EXPECT_FLOAT_EQ(node.GetValue(), 0.001f * 60.0f);
}

TEST_F(TimeKinds, SampleHoldKeepsWhatOpZeroSampled) {
  const int16_t input = Probe({4});
  auto& node = Load<SampleHoldNode>(kSampleHold, Record().I16(input));
  EXPECT_EQ(node.GetValue(), 0.0f);
  node.Trigger(0);
  Set(input, 9.0f);
  // Ops other than 0 must not sample: the input is already 9.0, yet the node still answers the 4.0
  // taken earlier.
  node.Trigger(1);
  node.Trigger(0xFFFF);
  EXPECT_EQ(node.GetValue(), 4.0f);
  node.Trigger(0);
  EXPECT_EQ(node.GetValue(), 9.0f);
}

}  // namespace
}  // namespace starvane::sound::test
