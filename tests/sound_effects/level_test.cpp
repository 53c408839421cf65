/*
 * Checks an effect that writes the scaled difference of the first two channels to the third and
 * its negative to the fourth. The gain follows a curve of the ratio between front level and
 * difference level, and moves toward its target over several frames. The audio tests feed a steady
 * tone long enough for that gain to settle, then compare with the curve worked out from the same
 * tuning. The remaining tests cover the parameters, which refuse values outside their range, and
 * the engine lock.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/audio/engine_lock.h"
#include "sound/effects/level_effect.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

// The effects and the expected values both read this one copy, so a changed test tuning moves them
// together.
const LevelTuning kLevelTuning = TestTuning().level;

// A six-channel frame: `front` times a tone on channel 0, `side` times it on channel 1,
// and markers on the others.
Frame FrontFrame(float front, float side) {
  // The marker 9.0 shows which channels were written: 2 and 3 must lose it, 4 and 5 must keep it.
  Frame frame(6, 9.0f);
  // Four whole cycles fit in a frame, so repeated frames join without a jump and carry equal
  // energy.
  const std::vector<float> tone = Sine(4.0 / 256.0, 0.5f, kN);
  for (uint32_t n = 0; n < kN; ++n) {
    frame.At(0, n) = front * tone[n];
    frame.At(1, n) = side * tone[n];
  }
  return frame;
}

TEST(LevelEffectTest, LeavesVoicesOfFewerThanFourChannelsAlone) {
  TestAllocator allocator;
  LevelEffect& level = *Make<LevelEffect>(allocator, kLevelTuning);
  for (const uint32_t channels : {1u, 2u, 3u}) {
    Frame frame(channels, 0.3f);
    // Makes channel 0 differ from the others, so that a difference written by mistake would not be
    // zero and go unnoticed.
    frame.At(0, 5) = -0.6f;
    const Frame before = frame;
    frame.Through(level);
    EXPECT_EQ(frame.samples, before.samples) << channels;
  }
}

TEST(LevelEffectTest, IdenticalFrontChannelsLeaveSilentDifferences) {
  TestAllocator allocator;
  LevelEffect& level = *Make<LevelEffect>(allocator, kLevelTuning);
  for (int i = 0; i < 64; ++i) {
    Frame frame = FrontFrame(1.0f, 1.0f);
    frame.Through(level);
    for (uint32_t n = 0; n < kN; ++n) {
      // The comparison is exact on purpose. With no difference energy the level ratio has a zero
      // divisor, and an infinite or NaN gain times zero would give NaN here.
      ASSERT_EQ(frame.At(2, n), 0.0f);
      ASSERT_EQ(frame.At(3, n), 0.0f);
      ASSERT_EQ(frame.At(4, n), 9.0f);  // channels 4 and 5 are never touched
    }
  }
}

TEST(LevelEffectTest, SettlesOnTheGainCurveOfTheLevelRatio) {
  TestAllocator allocator;
  LevelEffect& level = *Make<LevelEffect>(allocator, kLevelTuning);
  Frame frame = FrontFrame(1.0f, 0.5f);
  // One hundred frames let the averages fill and the gain come to rest, so the last frame shows
  // the settled value.
  for (int i = 0; i < 100; ++i) {
    frame = FrontFrame(1.0f, 0.5f);
    frame.Through(level);
  }
  // Front energy 1 + 0.25, difference energy 2 x 0.25 of the tone's.
  const double ratio = std::sqrt(1.25 / 0.5);
  const double r = ratio - kLevelTuning.ratio_offset;
  const double b = kLevelTuning.sensitivity_default * ratio / r;
  // The curve rises with b toward `curve_scale`: where b times the factor is 1 the gain is half of
  // it, at 3 three quarters.
  const double g = kLevelTuning.curve_scale * (1.0 - 1.0 / (1.0 + b * kLevelTuning.curve_factor));
  for (const uint32_t n : {10u, 100u, 200u}) {
    // Channel 1 holds half of channel 0, so this is channel 0 less channel 1. The sample positions
    // avoid the tone's zero crossings.
    const float difference = frame.At(0, n) - frame.At(0, n) * 0.5f;
    EXPECT_NEAR(frame.At(2, n), difference * g, 1e-4) << n;
    EXPECT_NEAR(frame.At(3, n), -difference * g, 1e-4) << n;
  }
}

TEST(LevelEffectTest, LowRatioGivesTheCurvesLimitInsteadOfANegativeGain) {
  // Opposite front channels: the difference is twice as loud as the front, so the
  // ratio less its offset is negative; the gain ramps toward the curve's limit.
  TestAllocator allocator;
  LevelEffect& level = *Make<LevelEffect>(allocator, kLevelTuning);
  // Front energy is 1 + 1 = 2 and difference energy 2 x 2^2 = 8, so the ratio is 0.5.
  Frame frame = FrontFrame(1.0f, -1.0f);
  frame.Through(level);
  // The gain added per sample in the first frame. It starts at zero, so sample n has n steps, and
  // the frame covers just the response's share of the way to the limit.
  const float step =
      kLevelTuning.ramp_factor * (kLevelTuning.response_default * kLevelTuning.curve_scale);
  for (const uint32_t n : {1u, 128u, 255u}) {
    const float difference = 2.0f * FrontFrame(1.0f, -1.0f).At(0, n);
    EXPECT_NEAR(frame.At(2, n), difference * static_cast<float>(n) * step, 1e-6) << n;
  }
  for (int i = 0; i < 200; ++i) {
    frame = FrontFrame(1.0f, -1.0f);
    frame.Through(level);
  }
  const float difference = 2.0f * frame.At(0, 40);
  EXPECT_NEAR(frame.At(2, 40), difference * kLevelTuning.curve_scale, 1e-4);
}

TEST(LevelEffectTest, NonFiniteFrameDoesNotPoisonTheWindows) {
  TestAllocator allocator;
  LevelEffect& poisoned = *Make<LevelEffect>(allocator, kLevelTuning);
  LevelEffect& fresh = *Make<LevelEffect>(allocator, kLevelTuning);
  Frame bad = FrontFrame(1.0f, 0.5f);
  // One infinite sample would stay in any running sum it entered and turn later gains into NaN.
  bad.At(0, 3) = std::numeric_limits<float>::infinity();
  bad.Through(poisoned);
  for (int i = 0; i < 3; ++i) {
    Frame a = FrontFrame(1.0f, 0.5f);
    Frame b = FrontFrame(1.0f, 0.5f);
    a.Through(poisoned);
    b.Through(fresh);
    // Exact equality means the bad frame left no trace: it may not even count as a frame of
    // silence, since the fresh effect never saw one.
    EXPECT_EQ(a.samples, b.samples);
  }
}

TEST(LevelEffectTest, RefusesValuesOutsideTheRange) {
  TestAllocator allocator;
  LevelEffect& level = *Make<LevelEffect>(allocator, kLevelTuning);
  EXPECT_EQ(Get(level, 0), kLevelTuning.sensitivity_default);
  EXPECT_EQ(Get(level, 1), kLevelTuning.response_default);
  EXPECT_EQ(Get(level, 2), 1.0f);
  const struct {
    uint8_t index;
    float value;
    int32_t result;
  } cases[] = {
      {0, 1.5f, console::kEffectBadParameter}, {0, 1.0f, console::kEffectOk},
      {2, 0.0f, console::kEffectOk},           {2, -0.1f, console::kEffectBadParameter},
      {1, 0.0f, console::kEffectBadParameter}, {1, kLevelTuning.response.lower, console::kEffectOk},
      {3, 0.5f, console::kEffectBadParameter},
  };
  // Tracks the last accepted values. All three are read after each write, so a refused write must
  // change neither its own parameter nor a neighbour.
  float expected[3] = {kLevelTuning.sensitivity_default, kLevelTuning.response_default, 1.0f};
  for (const auto& c : cases) {
    EXPECT_EQ(Set(level, c.index, c.value), c.result) << int(c.index) << " " << c.value;
    if (c.result == console::kEffectOk) {
      expected[c.index] = c.value;
    }
    for (uint8_t i = 0; i < 3; ++i) {
      EXPECT_EQ(Get(level, i), expected[i]);
    }
  }
}

TEST(LevelEffectTest, ParameterCallsTakeTheEngineLockAgainOnItsHoldersThread) {
  TestAllocator allocator;
  LevelEffect& level = *Make<LevelEffect>(allocator, kLevelTuning);
  // Held until the test ends, so both calls below lock a second time on this thread. A lock that
  // is not recursive would hang here.
  console::AudioEngineLockGuard held;
  EXPECT_EQ(Set(level, 0, 0.25f), console::kEffectOk);
  EXPECT_EQ(Get(level, 0), 0.25f);
}

}  // namespace
}  // namespace starvane::testing
