#include <gtest/gtest.h>

#include "sound/effects/long_delay_effect.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

class LongDelayTest : public ::testing::Test {
 protected:
  LongDelayEffect& Make() { return *testing::Make<LongDelayEffect>(allocator_, tuning_); }

  // Sends an impulse of height c + 1 on channel c at sample 10 and returns each channel's
  // output over `length` samples.
  static std::vector<std::vector<float>> ImpulseResponses(LongDelayEffect& delay, uint32_t channels,
                                                          uint32_t length) {
    std::vector<std::vector<float>> out(channels);
    for (uint32_t start = 0; start < length; start += kN) {
      Frame frame(channels);
      for (uint32_t c = 0; c < channels && start == 0; ++c) {
        frame.At(c, 10) = 1.0f + static_cast<float>(c);
      }
      frame.Through(delay);
      for (uint32_t c = 0; c < channels; ++c) {
        out[c].insert(out[c].end(), frame.Channel(c), frame.Channel(c) + kN);
      }
    }
    return out;
  }

  TestAllocator allocator_;
  LongDelayTuning tuning_ = TestTuning().long_delay;
};

TEST_F(LongDelayTest, EchoesAtTheSetTimeOnEveryChannelCount) {
  struct Case {
    float time;         // left at the default when negative
    uint32_t distance;  // 256 plus the time's offset
  };
  for (const uint32_t channels : {1u, 2u, 6u}) {
    for (const Case c : {Case{-1.0f, LongDelayEffect::kInitialDistance}, Case{100.0f, 5056},
                         Case{0.0f, 256}, Case{1000.0f, LongDelayEffect::kLineLength}}) {
      SCOPED_TRACE(::testing::Message() << channels << " channels, time " << c.time);
      LongDelayEffect& delay = Make();
      Set(delay, 4, 0.5f);
      if (c.time >= 0.0f) {
        Set(delay, 3, c.time);
      }
      const auto out = ImpulseResponses(delay, channels, 2 * c.distance + 2 * kN);
      for (uint32_t ch = 0; ch < channels; ++ch) {
        const float height = 1.0f + static_cast<float>(ch);
        // Up to, not including, the third echo.
        for (uint32_t n = 0; n < 10 + 3 * c.distance && n < out[ch].size(); ++n) {
          float expected = 0.0f;
          if (n == 10) {
            expected = height;  // dry only, also at the longest delay
          } else if (n == 10 + c.distance) {
            expected = height * tuning_.wet_default;
          } else if (n == 10 + 2 * c.distance) {
            expected = height * 0.5f * tuning_.wet_default;  // once round the feedback
          }
          ASSERT_FLOAT_EQ(out[ch][n], expected) << "channel " << ch << " sample " << n;
        }
      }
    }
  }
}

TEST_F(LongDelayTest, LongerTimeSilencesTheStretchItExposes) {
  // Fill every line with 1.0 at 100 ms, with the read point placed so that raising the
  // time to 200 ms exposes a stretch that wraps past the end of the line.
  LongDelayEffect& delay = Make();
  Set(delay, 0, 0.0f);
  Set(delay, 1, 1.0f);
  Set(delay, 4, 0.0f);
  Set(delay, 3, 100.0f);
  Stream(delay, std::vector<float>(533 * kN, 1.0f), 2);
  Set(delay, 3, 200.0f);
  const std::vector<float> out = Stream(delay, std::vector<float>(40 * kN, 0.0f), 2, 1);
  for (uint32_t n = 0; n < out.size(); ++n) {
    ASSERT_EQ(out[n], n < 5056 ? 1.0f : 0.0f) << n;
  }
}

TEST_F(LongDelayTest, ParametersClamp) {
  LongDelayEffect& delay = Make();
  EXPECT_EQ(Get(delay, 1), tuning_.wet_default);
  EXPECT_EQ(Get(delay, 3), tuning_.delay_default);
  EXPECT_EQ(Get(delay, 4), tuning_.feedback_default);
  const struct {
    uint8_t index;
    float written;
    float read;
  } cases[] = {{0, 2.0f, 1.0f}, {2, -1.0f, 0.0f}, {3, -1.0f, 0.0f}, {3, 5000.0f, 1000.0f}};
  for (const auto& c : cases) {
    EXPECT_EQ(Set(delay, c.index, c.written), console::kEffectOk);
    EXPECT_EQ(Get(delay, c.index), c.read);
  }
  EXPECT_EQ(Set(delay, 5, 0.0f), console::kEffectBadParameter);
}

}  // namespace
}  // namespace starvane::testing
