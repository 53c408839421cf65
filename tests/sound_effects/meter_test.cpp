/*
 * Checks two meters that measure frames and report through a parameter. The RMS meter averages
 * energy over a window of twelve frames and over the channels, and goes on measuring under bypass.
 * The peak meter keeps the largest magnitude seen until it is written to, and ignores frames under
 * bypass. Both carry state from frame to frame, so the order of frames within a test is part of
 * the test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sound/effects/peak_meter_effect.h"
#include "sound/effects/rms_meter_effect.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

TEST(RmsMeterTest, AveragesTheLastTwelveFrames) {
  TestAllocator allocator;
  RmsMeterEffect& meter = *Make<RmsMeterEffect>(allocator);
  Frame(1, 0.5f).Through(meter);
  // One frame of energy 0.25 among twelve gives sqrt(0.25 / 12), about 0.144; the eleven empty
  // ones count as silence.
  EXPECT_FLOAT_EQ(Get(meter, 1), 0.5f / std::sqrt(12.0f));
  for (int i = 0; i < 11; ++i) {
    Frame(1, 0.5f).Through(meter);
  }
  EXPECT_FLOAT_EQ(Get(meter, 1), 0.5f);
  for (int i = 0; i < 12; ++i) {
    Frame(1, 0.0f).Through(meter);
  }
  // Exactly zero: once the loud frames have left the window, no rounding remainder may stay.
  EXPECT_EQ(Get(meter, 1), 0.0f);
}

TEST(RmsMeterTest, SineReadsItsAmplitudeOverRootTwo) {
  for (const uint32_t channels : {1u, 2u, 6u}) {
    TestAllocator allocator;
    RmsMeterEffect& meter = *Make<RmsMeterEffect>(allocator);
    // Twelve frames fill the window, and eight whole cycles in each make the mean square exactly
    // half the squared amplitude. The channels are averaged, not summed, so the count must not
    // matter.
    Stream(meter, Sine(8.0 / 256.0, 0.6f, 12 * kN), channels);
    EXPECT_NEAR(Get(meter, 1), 0.6 / std::sqrt(2.0), 1e-5) << channels;
  }
}

TEST(RmsMeterTest, MeasuresThroughTheBypassButNotWhileDisabled) {
  TestAllocator allocator;
  RmsMeterEffect& meter = *Make<RmsMeterEffect>(allocator);
  {
    BypassScope bypass;
    Frame(2, 1.0f).Through(meter);
  }
  const float level = Get(meter, 1);
  EXPECT_FLOAT_EQ(level, 1.0f / std::sqrt(12.0f));
  console::AudioBuffer empty{nullptr, 0};
  meter.Process(&empty, nullptr);  // no channels to divide by: the level stays
  EXPECT_EQ(Get(meter, 1), level);
}

TEST(PeakMeterTest, HoldsTheLargestMagnitudeUntilReset) {
  const PeakMeterTuning tuning = TestTuning().peak_meter;
  TestAllocator allocator;
  PeakMeterEffect& meter = *Make<PeakMeterEffect>(allocator, tuning);
  Frame frame(2, 0.3f);
  // The largest value is negative and on the second channel, so both the sign and the channel loop
  // are tested.
  frame.At(1, 77) = -0.8f;
  frame.Through(meter);
  Frame(1, 0.1f).Through(meter);
  EXPECT_FLOAT_EQ(Get(meter, 0), 0.8f);
  {
    BypassScope bypass;
    Frame(1, 2.0f).Through(meter);
  }
  EXPECT_FLOAT_EQ(Get(meter, 0), 0.8f);

  // Writing the parameter replaces the held peak. A negative value is clamped to 0, which serves
  // as a reset.
  Set(meter, 0, -1.0f);
  EXPECT_EQ(Get(meter, 0), 0.0f);
  Set(meter, 0, 1000.0f);
  EXPECT_EQ(Get(meter, 0), tuning.peak.upper);
  EXPECT_EQ(Set(meter, 1, 0.0f), console::kEffectBadParameter);
}

TEST(PeakMeterTest, PeakOfASine) {
  TestAllocator allocator;
  const PeakMeterTuning tuning = TestTuning().peak_meter;
  PeakMeterEffect& meter = *Make<PeakMeterEffect>(allocator, tuning);
  // A cycle of 64 samples has its crest exactly on sample 16, so the sampled peak equals the
  // amplitude.
  Stream(meter, Sine(1.0 / 64.0, 0.7f, 4 * kN), 6);
  EXPECT_FLOAT_EQ(Get(meter, 0), 0.7f);
}

}  // namespace
}  // namespace starvane::testing
