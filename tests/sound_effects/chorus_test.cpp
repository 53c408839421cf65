/*
 * These tests send impulses through the chorus and read its delay from where the echo lands in the
 * same frame. Processing a frame also overwrites depth and feedback and advances the oscillator
 * phase, so tests that need a steady delay set the rate to zero and run one frame before
 * measuring. Tests that alter the tuning do so before building the effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sound/effects/chorus_effect.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

class ChorusTest : public ::testing::Test {
 protected:
  // The qualified name is needed because this member hides the free function Make.
  ChorusEffect& Make() { return *testing::Make<ChorusEffect>(allocator_, tuning_); }

  // The wet part of the response to an impulse at sample 0, over the frame.
  static std::vector<float> WetResponse(ChorusEffect& chorus) {
    Frame frame(1);
    frame.At(0, 0) = 1.0f;
    frame.Through(chorus);
    frame.At(0, 0) -= Get(chorus, 0);  // the dry impulse
    return frame.samples;
  }

  // Where the echo of an impulse sits: the delay plus the two samples of the read.
  static double Lag(const std::vector<float>& wet) {
    double weight = 0.0;
    double moment = 0.0;
    // The echo is usually split over two samples, so its position is their weighted mean: 0.3 at
    // sample 40 and 0.1 at 41 give 40.25. The weights must not sum to zero.
    for (size_t n = 0; n < wet.size(); ++n) {
      weight += wet[n];
      moment += wet[n] * static_cast<double>(n);
    }
    return moment / weight;
  }

  TestAllocator allocator_;
  ChorusTuning tuning_ = TestTuning().chorus;
};

TEST_F(ChorusTest, ReadsTheDelayedCopyBetweenTwoSamples) {
  for (const float phase : {0.0f, 0.5f, 1.0f}) {
    ChorusEffect& chorus = Make();
    Set(chorus, 3, 0.0f);  // the phase stays put
    Set(chorus, 2, phase);
    Frame(1).Through(chorus);  // forces the depth
    const std::vector<float> wet = WetResponse(chorus);
    // lfo_scale appears twice because it scales the oscillator and is also the depth that
    // processing a frame forces.
    const double delay =
        tuning_.lfo_scale * (std::sin(phase) + 1.0) * tuning_.lfo_scale * tuning_.delay_scale +
        tuning_.delay_offset;
    // A delay of 10.25 puts 0.75 of the wet level at sample 12 and 0.25 at sample 13.
    const uint32_t whole = static_cast<uint32_t>(delay);
    const double fraction = delay - whole;
    EXPECT_NEAR(wet[whole + 2], tuning_.wet_default * (1.0 - fraction), 1e-5) << phase;
    EXPECT_NEAR(wet[whole + 3], tuning_.wet_default * fraction, 1e-5) << phase;
    EXPECT_NEAR(Lag(wet), delay + 2.0, 1e-4) << phase;
  }
}

TEST_F(ChorusTest, SweepSpansTheModulationDepth) {
  ChorusEffect& chorus = Make();
  // One oscillator cycle every 200 frames.
  Set(chorus, 3, static_cast<float>(2.0 * kPi / 200.0 / tuning_.phase_step));
  double shortest = 1e9;
  double longest = 0.0;
  for (int i = 0; i < 200; ++i) {
    const double lag = Lag(WetResponse(chorus));
    shortest = std::min(shortest, lag);
    longest = std::max(longest, lag);
  }
  // The sine plus one runs from 0 to 2, hence the factor 2. At its lowest point only the fixed
  // offset and the two read samples remain.
  const double depth = 2.0 * tuning_.lfo_scale * tuning_.lfo_scale * tuning_.delay_scale;
  EXPECT_NEAR(shortest, tuning_.delay_offset + 2.0, 0.01);
  EXPECT_NEAR(longest - shortest, depth, 0.01);
}

TEST_F(ChorusTest, ReadStaysInsideTheRingForAnyDelayScale) {
  tuning_.delay_scale = 1000.0f;  // would reach hundreds of samples back
  ChorusEffect& chorus = Make();
  Set(chorus, 3, 0.0f);
  Set(chorus, 2, 1.0f);
  Frame(1).Through(chorus);
  const std::vector<float> wet = WetResponse(chorus);
  // The clamped echo lands whole on one sample, with no fraction spilling into the next. A read
  // that wrapped round the ring would put it elsewhere.
  const uint32_t deepest = ChorusEffect::kRingLength - 1;
  EXPECT_FLOAT_EQ(wet[deepest], tuning_.wet_default);
  for (uint32_t n = 0; n < kN; ++n) {
    if (n != deepest) {
      EXPECT_EQ(wet[n], 0.0f) << n;
    }
  }
}

TEST_F(ChorusTest, FramesForceDepthAndFeedbackAndAdvanceThePhase) {
  tuning_.phase_cycle = 1.0f;
  tuning_.phase_step = 0.001f;
  ChorusEffect& chorus = Make();
  Set(chorus, 3, 0.4f / tuning_.phase_step);
  Set(chorus, 4, 0.25f);
  Set(chorus, 5, 0.9f);
  EXPECT_EQ(Get(chorus, 4), 0.25f);
  {
    // The inner braces end the bypass before the later frames. A bypassed frame must neither force
    // the depth nor move the phase.
    BypassScope bypass;
    Frame(1).Through(chorus);
  }
  EXPECT_EQ(Get(chorus, 4), 0.25f);
  EXPECT_EQ(Get(chorus, 2), 0.0f);

  console::AudioBuffer empty{nullptr, 0};
  chorus.Process(&empty, nullptr);  // no channels: the phase still moves
  EXPECT_EQ(Get(chorus, 4), tuning_.lfo_scale);
  EXPECT_EQ(Get(chorus, 5), tuning_.feedback_setting);
  EXPECT_NEAR(Get(chorus, 2), 0.4f, 1e-6);
  Frame(1).Through(chorus);
  Frame(1).Through(chorus);
  EXPECT_NEAR(Get(chorus, 2), 0.2f, 1e-5);  // 1.2 wrapped once by the cycle
}

TEST_F(ChorusTest, ParametersClamp) {
  ChorusEffect& chorus = Make();
  EXPECT_EQ(Get(chorus, 1), tuning_.wet_default);
  EXPECT_EQ(Get(chorus, 3), tuning_.rate_default);
  // No frame is processed here, since that would overwrite the feedback at index 5 before its
  // floor of 0.5 could be read.
  const struct {
    uint8_t index;
    float written;
    float read;
  } cases[] = {{2, 5.0f, 1.0f}, {0, -1.0f, 0.0f}, {1, 9.0f, 2.0f}, {5, 0.0f, 0.5f}};
  for (const auto& c : cases) {
    EXPECT_EQ(Set(chorus, c.index, c.written), console::kEffectOk);
    EXPECT_EQ(Get(chorus, c.index), c.read);
  }
  EXPECT_EQ(Set(chorus, 6, 0.0f), console::kEffectBadParameter);
}

}  // namespace
}  // namespace starvane::testing
