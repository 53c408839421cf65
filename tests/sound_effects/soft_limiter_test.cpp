/*
 * Checks the limiter's transfer curve at chosen points, its peak level under heavy overdrive, and
 * the clamping of its parameters. Each case builds its own effect from a local allocator, sets
 * parameters by index and then passes audio through in place. Indexes 0 to 3 are input gain, knee,
 * output gain and the on/off switch.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sound/effects/soft_limiter_effect.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

const SoftLimiterTuning kSoftLimiterTuning = TestTuning().soft_limiter;

TEST(SoftLimiterTest, ShapesSamplesAlongItsCurve) {
  // With a = |x * input_gain|, the output is linear up to 1 - knee and a / (a + knee) above it,
  // then scaled by the output gain with the sign kept. The two pieces meet: at a = 1 - knee the
  // divisor is 1. For -0.25 with knee 1 that gives -0.25 / 1.25 = -0.2.
  const struct {
    float input_gain;
    float knee;
    float output_gain;
    float x;
    float y;
  } cases[] = {
      {1.0f, 0.0f, 1.0f, 0.7f, 0.7f},         // below a hard knee: unchanged
      {1.0f, 0.0f, 1.0f, -3.0f, -1.0f},       // above it: clipped to 1
      {1.0f, 1.0f, 1.0f, 1.0f, 0.5f},         // full knee: a / (1 + a)
      {1.0f, 1.0f, 1.0f, -0.25f, -0.2f},      //
      {2.0f, 0.5f, 1.0f, 0.2f, 0.4f},         // input gain, still linear
      {2.0f, 0.5f, 1.0f, 0.5f, 1.0f / 1.5f},  // 1 / (1 + 1 - 0.5)
      {1.0f, 0.5f, 0.5f, 0.4f, 0.2f},         // output gain
  };
  for (const auto& c : cases) {
    TestAllocator allocator;
    SoftLimiterEffect& limiter = *Make<SoftLimiterEffect>(allocator, kSoftLimiterTuning);
    Set(limiter, 0, c.input_gain);
    Set(limiter, 1, c.knee);
    Set(limiter, 2, c.output_gain);
    Frame frame(3, c.x);
    frame.Through(limiter);
    // Reads the last of three channels in mid-frame, so a limiter that shaped just the first
    // channel or the first samples would fail.
    EXPECT_FLOAT_EQ(frame.At(2, 100), c.y) << c.x << " knee " << c.knee;
  }
}

TEST(SoftLimiterTest, NeverExceedsTheOutputGain) {
  TestAllocator allocator;
  SoftLimiterEffect& limiter = *Make<SoftLimiterEffect>(allocator, kSoftLimiterTuning);
  Set(limiter, 0, 8.0f);
  Set(limiter, 1, 0.3f);
  Set(limiter, 2, 0.9f);
  std::vector<float> loud = Sine(0.01, 5.0f, 8 * kN);
  const std::vector<float> out = Stream(limiter, loud);
  float peak = 0.0f;
  for (const float y : out) {
    peak = std::max(peak, std::fabs(y));
  }
  // The peak is driven to 5 * 8 = 40, which gives 40 / 40.3 * 0.9, about 0.893. The curve
  // approaches the output gain without reaching it, hence the strict bound and the close lower
  // one.
  EXPECT_LT(peak, 0.9f);
  EXPECT_GT(peak, 0.89f);
}

TEST(SoftLimiterTest, ParametersClampAndSwitch) {
  TestAllocator allocator;
  SoftLimiterEffect& limiter = *Make<SoftLimiterEffect>(allocator, kSoftLimiterTuning);
  EXPECT_EQ(Get(limiter, 2), kSoftLimiterTuning.output_gain_default);
  Set(limiter, 1, 2.5f);
  EXPECT_EQ(Get(limiter, 1), 1.0f);
  Set(limiter, 0, -3.0f);
  EXPECT_EQ(Get(limiter, 0), 0.0f);
  Set(limiter, 2, 100.0f);
  EXPECT_EQ(Get(limiter, 2), kSoftLimiterTuning.gain.upper);
  // The input gain was clamped to 0 above, so the output is silent even at the largest output
  // gain.
  Frame silenced(1, 0.5f);
  silenced.Through(limiter);
  EXPECT_EQ(silenced.At(0, 0), 0.0f);

  Set(limiter, 3, 0.0f);
  EXPECT_EQ(Get(limiter, 3), 0.0f);
  Frame passed(1, 0.5f);
  passed.Through(limiter);
  // Switched off, the effect passes the sample through although the input gain is still 0.
  EXPECT_EQ(passed.At(0, 0), 0.5f);
  EXPECT_EQ(Set(limiter, 4, 1.0f), console::kEffectBadParameter);
}

}  // namespace
}  // namespace starvane::testing
