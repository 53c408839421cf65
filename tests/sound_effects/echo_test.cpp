#include <gtest/gtest.h>

#include <cmath>

#include "sound/effects/echo_effect.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

class EchoTest : public ::testing::Test {
 protected:
  EchoEffect& Make() { return *testing::Make<EchoEffect>(allocator_, tuning_); }

  // Delay value whose distance in samples is `distance` with half a sample to spare.
  float DelayFor(uint32_t distance) const {
    return (static_cast<float>(distance) + 0.5f) / tuning_.delay_scale;
  }

  // Moves the distance to `distance` through a silent jump, as the banks do.
  static void JumpTo(EchoEffect& echo, float delay, uint32_t channels) {
    Set(echo, 1, delay);
    Frame(channels).Through(echo);  // fades out
    Frame(channels).Through(echo);  // muted: the distance jumps
    Set(echo, 2, delay);
    Frame(channels).Through(echo);  // fades in
  }

  // Sends an impulse on every channel (a different height each) and returns the lag at
  // which each comes out.
  static std::vector<uint32_t> ImpulseLags(EchoEffect& echo, uint32_t channels) {
    constexpr uint32_t kAt = 10;
    std::vector<uint32_t> lags(channels, 0);
    for (uint32_t frame_index = 0; frame_index < 100; ++frame_index) {
      Frame frame(channels);
      if (frame_index == 0) {
        for (uint32_t c = 0; c < channels; ++c) {
          frame.At(c, kAt) = 1.0f + static_cast<float>(c);
        }
      }
      frame.Through(echo);
      for (uint32_t c = 0; c < channels; ++c) {
        for (uint32_t n = 0; n < kN; ++n) {
          if (frame.At(c, n) != 0.0f) {
            EXPECT_FLOAT_EQ(frame.At(c, n), 1.0f + static_cast<float>(c));
            lags[c] = frame_index * kN + n - kAt;
          }
        }
      }
    }
    return lags;
  }

  TestAllocator allocator_;
  EchoTuning tuning_ = TestTuning().echo;
};

TEST_F(EchoTest, EchoesOneSampleAfterTheDistanceOnEveryChannelCount) {
  tuning_.delay_scale = static_cast<float>(EchoEffect::kMaxDistance) / tuning_.delay_limit;
  for (const uint32_t channels : {1u, 2u, 6u}) {
    for (const uint32_t distance : {0u, 1000u, EchoEffect::kMaxDistance}) {
      SCOPED_TRACE(::testing::Message() << channels << " channels, distance " << distance);
      EchoEffect& echo = Make();
      JumpTo(echo, distance == EchoEffect::kMaxDistance ? tuning_.delay_limit : DelayFor(distance),
             channels);
      for (const uint32_t lag : ImpulseLags(echo, channels)) {
        EXPECT_EQ(lag, distance + 1);
      }
    }
  }
}

TEST_F(EchoTest, GlidesOntoTheTargetDistanceExactly) {
  // Each gliding frame resamples onto a different count of positions; none may write a
  // position more or less than the distance needs.
  struct Glide {
    uint32_t from;
    uint32_t to;
  };
  for (const Glide glide : {Glide{0, 5000}, Glide{5000, 300}, Glide{300, 23000}, Glide{9000, 0}}) {
    SCOPED_TRACE(::testing::Message() << glide.from << " -> " << glide.to);
    EchoEffect& echo = Make();
    JumpTo(echo, DelayFor(glide.from), 2);
    Set(echo, 2, DelayFor(glide.to));
    for (int i = 0; i < 400; ++i) {
      Frame(2, 0.0f).Through(echo);
    }
    for (const uint32_t lag : ImpulseLags(echo, 2)) {
      EXPECT_EQ(lag, glide.to + 1);
    }
  }
}

TEST_F(EchoTest, SqueezedFramesKeepTheSignalContinuous) {
  // A smoother that averages the last two delays, so a glide of 14 samples takes two frames
  // of 249 written positions each; writing one position too many would repeat a sample.
  tuning_.smoothing_constant = std::tan(1.0);
  EchoEffect& echo = Make();
  JumpTo(echo, DelayFor(1000), 1);
  std::vector<float> ramp(40 * kN);
  for (size_t t = 0; t < ramp.size(); ++t) {
    ramp[t] = static_cast<float>(t);
  }
  std::vector<float> first(ramp.begin(), ramp.begin() + 10 * kN);
  std::vector<float> rest(ramp.begin() + 10 * kN, ramp.end());
  Stream(echo, first);
  Set(echo, 2, DelayFor(986));
  const std::vector<float> out = Stream(echo, rest);
  for (size_t t = 1; t < out.size(); ++t) {
    const float step = out[t] - out[t - 1];
    ASSERT_GT(step, 0.99f) << t;
    ASSERT_LT(step, 1.03f) << t;
  }
}

TEST_F(EchoTest, MuteFadesOutHoldsSilenceAndFadesBackIn) {
  EchoEffect& echo = Make();  // distance 0: the output is the shaped input one sample late
  Frame(1, 1.0f).Through(echo);
  Set(echo, 1, 0.0f);

  Frame fading(1, 1.0f);
  fading.Through(echo);
  EXPECT_FLOAT_EQ(fading.At(0, 0), 1.0f);
  EXPECT_FLOAT_EQ(fading.At(0, 129), 1.0f - 128.0f / 256.0f);

  for (int i = 0; i < 3; ++i) {
    Frame muted(1, 1.0f);
    muted.Through(echo);
    for (uint32_t n = 1; n < kN; ++n) {
      ASSERT_EQ(muted.At(0, n), 0.0f) << n;
    }
  }

  Set(echo, 2, 0.0f);
  Frame rising(1, 1.0f);
  rising.Through(echo);
  EXPECT_FLOAT_EQ(rising.At(0, 129), 128.0f / 256.0f);
  Frame open(1, 1.0f);
  open.Through(echo);
  EXPECT_FLOAT_EQ(open.At(0, 1), 1.0f);
  EXPECT_FLOAT_EQ(open.At(0, 255), 1.0f);
}

TEST_F(EchoTest, DisabledFramePassesButTakesTheMuteRequest) {
  EchoEffect& echo = Make();
  Set(echo, 1, 0.0f);
  Set(echo, 4, 0.0f);
  Frame passed(1, 1.0f);
  passed.Through(echo);
  EXPECT_EQ(passed.samples, std::vector<float>(kN, 1.0f));
  Set(echo, 4, -3.0f);
  EXPECT_EQ(Get(echo, 4), 1.0f);
  // Already muted: no fade-out frame comes first.
  Frame muted(1, 1.0f);
  muted.Through(echo);
  EXPECT_EQ(muted.At(0, 1), 0.0f);
}

TEST_F(EchoTest, ParametersClampAndReadBack) {
  EchoEffect& echo = Make();
  const struct {
    uint8_t index;
    float written;
    uint8_t read_index;
    float read;
  } cases[] = {
      {0, 2.0f, 0, 1.0f}, {0, -1.0f, 0, 0.0f}, {3, 0.25f, 3, 0.25f},
      {2, 9.0f, 2, 0.5f}, {1, -4.0f, 2, 0.0f}, {5, 0.7f, 5, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Set(echo, c.index, c.written), console::kEffectOk);
    EXPECT_EQ(Get(echo, c.read_index), c.read);
  }
  EXPECT_EQ(Set(echo, 6, 1.0f), console::kEffectBadParameter);
}

}  // namespace
}  // namespace starvane::testing
