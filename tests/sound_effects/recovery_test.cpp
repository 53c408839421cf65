// Effects with memory forget a non-finite sample instead of carrying it for good.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "console/audio/effect_registry.h"
#include "sound/effects/title_effect_classes.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

// The parameter is the class name an effect is registered under. Both effects of a test are built
// from the one allocator here, which outlives them as a fixture member.
class RecoveryTest : public ::testing::TestWithParam<const char*> {
 protected:
  // Looks the class up by name, so RegisterTitleEffectClasses must have run first. The init record
  // is all zeros, and the returned reference rests on creation having filled in the pointer.
  console::AudioEffect& Create() {
    console::AudioEffect* effect = nullptr;
    const console::EffectInitRecord init{};
    console::FindEffectClass(GetParam())->create(&init, &allocator_, &effect);
    return *effect;
  }
  TestAllocator allocator_;
};

TEST_P(RecoveryTest, NonFiniteFrameLeavesNoTrace) {
  RegisterTitleEffectClasses(TestTuning());
  console::AudioEffect& poisoned = Create();
  console::AudioEffect& fresh = Create();
  // One channel gets a NaN and the other an infinity, at different samples, so each channel has
  // its own fault to forget.
  Frame bad(2);
  bad.At(0, 100) = std::numeric_limits<float>::quiet_NaN();
  bad.At(1, 50) = std::numeric_limits<float>::infinity();
  bad.Through(poisoned);
  Frame(2).Through(fresh);  // keeps oscillators and positions in step
  const std::vector<float> signal = Sine(0.013, 0.5f, 48 * kN);
  const std::vector<float> after = Stream(poisoned, signal, 2, 0);
  // The comparison is exact, and NaN is unequal even to itself, so a single surviving NaN fails
  // the test whatever the fresh effect gives.
  EXPECT_EQ(after, Stream(fresh, signal, 2, 0));
}

INSTANTIATE_TEST_SUITE_P(EffectsWithMemory, RecoveryTest,
                         ::testing::Values("BiquadFilterEffect", "BiquadFilterEffect2",
                                           "OnePoleFilterEffect", "OnePoleFilterEffect2",
                                           "ChorusEffect", "LongDelayEffect", "EchoEffect"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace starvane::testing
