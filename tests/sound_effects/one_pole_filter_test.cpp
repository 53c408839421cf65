/*
 * Checks the low-pass and high-pass forms of a one-pole filter with the same tuning. The frequency
 * test works the cutoff formula backwards to place the -3 dB point on a chosen tone and measures
 * that tone after the filter. The step test looks at the first and last output samples, and the
 * last test at how written parameters read back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sound/effects/one_pole_filter_effect.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

const OnePoleTuning kOnePoleTuning = TestTuning().one_pole;

// Returns the base type so that one test body can drive both shapes, which are separate classes.
console::AudioEffect& MakeOnePoleFilter(TestAllocator& allocator, FilterShape shape) {
  if (shape == FilterShape::kLowPass) {
    return *Make<OnePoleFilterEffect>(allocator, kOnePoleTuning);
  }
  return *Make<OnePoleFilterEffect2>(allocator, kOnePoleTuning);
}

TEST(OnePoleFilterTest, BothShapesAreThreeDecibelsDownAtTheCutoff) {
  // The frequency term is atan(cutoff * scale); the bilinear design puts the -3 dB point
  // where tan(w / 2) equals it. Each cut-off is a bin of 4096 for a clean measurement.
  for (const double bin : {40.0, 200.0, 600.0}) {
    const double w3 = 2.0 * kPi * bin / 4096.0;
    // Undoes the filter's own mapping: the outer tangent cancels its atan. For bin 600 this gives
    // a cutoff of about 0.172, well inside the permitted range.
    const float cutoff =
        static_cast<float>(std::tan(std::tan(w3 / 2.0)) / kOnePoleTuning.cutoff_scale);
    for (const FilterShape shape : {FilterShape::kLowPass, FilterShape::kHighPass}) {
      TestAllocator allocator;
      console::AudioEffect& filter = MakeOnePoleFilter(allocator, shape);
      Set(filter, 1, cutoff);
      const std::vector<float> out = Stream(filter, Sine(bin / 4096.0, 0.5f, 64 * kN));
      // Skips 48 frames of settling and measures the last 16, which are 4096 samples and so hold
      // exactly `bin` cycles. Dividing by the input amplitude leaves the gain.
      const double measured = AmplitudeAt(out, bin / 4096.0, 48 * kN) / 0.5;
      EXPECT_NEAR(Decibels(measured), -3.0103, 0.1)
          << "bin " << bin << (shape == FilterShape::kLowPass ? " low" : " high");
    }
  }
}

TEST(OnePoleFilterTest, StepSettlesThroughTheLowPassAndDiesInTheHighPass) {
  for (const FilterShape shape : {FilterShape::kLowPass, FilterShape::kHighPass}) {
    TestAllocator allocator;
    console::AudioEffect& filter = MakeOnePoleFilter(allocator, shape);
    Set(filter, 0, 1.5f);
    Set(filter, 1, 0.02f);
    Set(filter, 2, 0.5f);
    // Reads the second of two channels, so the filter must keep separate state for each.
    const std::vector<float> out = Stream(filter, std::vector<float>(16 * kN, 0.4f), 2, 1);
    // A constant passes a low-pass with the input gain and output level applied, 0.4 x 1.5 x 0.5 =
    // 0.3, and fades to nothing in a high-pass.
    const float settled = shape == FilterShape::kLowPass ? 0.4f * 1.5f * 0.5f : 0.0f;
    EXPECT_NEAR(out.back(), settled, 1e-5);
    // At the first sample the roles are reversed. The wide tolerance allows for the filter having
    // already moved a little.
    EXPECT_NEAR(out.front(), shape == FilterShape::kLowPass ? 0.0f : 0.3f, 0.05f);
  }
}

TEST(OnePoleFilterTest, ParametersClampAndSwitch) {
  TestAllocator allocator;
  OnePoleFilterEffect& filter = *Make<OnePoleFilterEffect>(allocator, kOnePoleTuning);
  // Parameter 3 is a switch: -2.0 is not clamped to 0 but reads back as 1.0.
  const struct {
    uint8_t index;
    float written;
    float read;
  } cases[] = {
      {0, 3.0f, 2.0f},  {0, 0.0f, 1.0f / 256.0f}, {1, 0.0f, 0.001f}, {1, 7.0f, 1.0f},
      {2, -1.0f, 0.0f}, {3, -2.0f, 1.0f},         {3, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Set(filter, c.index, c.written), console::kEffectOk);
    EXPECT_EQ(Get(filter, c.index), c.read) << int(c.index) << " " << c.written;
  }
  EXPECT_EQ(Set(filter, 4, 1.0f), console::kEffectBadParameter);
}

}  // namespace
}  // namespace starvane::testing
