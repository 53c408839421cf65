// The interface every effect class shares, checked on all seventeen through the registry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "console/audio/effect_registry.h"
#include "sound/effects/title_effect_classes.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

// One row of expectations per class. `name` is both the registry key and the suffix of the
// generated test names, so it must be unique and made of letters and digits.
struct ClassCase {
  const char* name;
  uint8_t unread_index;  // an index GetParameter refuses
  bool shapes_audio;     // changes the samples of an ordinary frame
  bool honours_bypass;
};

// The refused index is not always past the last parameter: the RMS meter refuses 0 but reads at 1,
// and the echo's 1 can be written but reads back through 2. Bypass is observed through the
// samples, so `honours_bypass` decides a result just in the rows that shape audio.
const ClassCase kClasses[] = {
    {"EchoEffect", 1, true, true},
    {"SpectrumAnalyzerEffect", 1, false, true},
    {"WaveCaptureEffect", 1, false, true},
    {"SoftLimiterEffect", 4, true, true},
    {"BiquadFilterEffect", 5, true, true},
    {"BiquadFilterEffect2", 5, true, true},
    {"LevelEffect", 3, true, false},
    {"ChorusEffect", 6, true, true},
    {"FilterSettingsEffect", 5, false, true},
    {"RmsMeterEffect", 0, false, false},
    {"PeakMeterEffect", 1, false, true},
    {"OnePoleFilterEffect", 4, true, true},
    {"OnePoleFilterEffect2", 4, true, true},
    {"LongDelayEffect", 5, true, true},
    {"ParameterBlockEffect", 7, false, true},
    {"CoefficientSetEffect", 24, false, true},
    {"CoefficientSetEffect2", 18, false, true},
};

class EffectInterfaceTest : public ::testing::TestWithParam<ClassCase> {
 protected:
  // The registry must be filled before Create looks a class up by name.
  static void SetUpTestSuite() { RegisterTitleEffectClasses(TestTuning()); }

  // Goes through the registry as a caller would, not through the typed factory. The effect lives
  // in `allocator_`'s memory, so the pointer holds until the fixture is destroyed, whatever the
  // reference count says.
  console::AudioEffect* Create() {
    const console::EffectClass* effect_class = console::FindEffectClass(GetParam().name);
    EXPECT_NE(effect_class, nullptr);
    console::AudioEffect* effect = nullptr;
    EXPECT_EQ(effect_class->create(&init_, &allocator_, &effect), console::kEffectOk);
    EXPECT_NE(effect, nullptr);
    return effect;
  }

  // A frame of a quiet, varied signal on all six channels.
  static Frame SignalFrame() {
    Frame frame(6);
    for (size_t i = 0; i < frame.samples.size(); ++i) {
      // The index runs on across channels, so each channel starts at another phase and no two
      // carry the same samples.
      frame.samples[i] = 0.4f * static_cast<float>(std::sin(0.37 * static_cast<double>(i)));
    }
    return frame;
  }

  // The two words differ so that a test can tell which one GetInit hands back: it expects 0xC0DE.
  const console::EffectInitRecord init_{0xFFFFFFFF, 0xC0DE};
  TestAllocator allocator_;
};

TEST_P(EffectInterfaceTest, CountsReferencesWithoutFreeing) {
  // A new effect starts with one reference, which is why the first AddRef answers 2. Reaching 0
  // must leave the object usable, because its memory belongs to the allocator.
  console::AudioEffect* effect = Create();
  EXPECT_EQ(effect->AddRef(), 2u);
  EXPECT_EQ(effect->Release(), 1u);
  EXPECT_EQ(effect->Release(), 0u);
  uint32_t init_word = 0;
  EXPECT_EQ(effect->GetInit(&init_word), console::kEffectOk);  // still alive
  EXPECT_EQ(init_word, 0xC0DEu);
}

TEST_P(EffectInterfaceTest, InfoWritesEveryByteButTheUnusedOne) {
  console::AudioEffect* effect = Create();
  // The fill pattern differs from the values expected of the written fields, so a field that was
  // skipped shows up as 0xEE.
  console::EffectInfo info{0xEE, 0xEE, 0xEEEE, 0xEE};
  EXPECT_EQ(effect->GetInfo(&info), console::kEffectOk);
  EXPECT_EQ(info.buffer_mode, 1);
  EXPECT_EQ(info.unused, 0xEE);
  EXPECT_EQ(info.count, 1);
  EXPECT_EQ(info.reserved, 0);
}

TEST_P(EffectInterfaceTest, UnreadIndexZeroesTheRecord) {
  console::AudioEffect* effect = Create();
  int sentinel = 0;
  // Every field starts out non-zero, so the checks below prove that a refusal clears the record
  // instead of leaving it as it was.
  console::ParameterValue out{123.0f, &sentinel, 99};
  EXPECT_EQ(effect->GetParameter(GetParam().unread_index, console::kParameterKindFloat, &out),
            console::kEffectBadParameter);
  EXPECT_EQ(out.value, 0.0f);
  EXPECT_EQ(out.block, nullptr);
  EXPECT_EQ(out.block_size, 0u);
  EXPECT_EQ(effect->GetParameter(255, console::kParameterKindFloat, &out),
            console::kEffectBadParameter);
}

TEST_P(EffectInterfaceTest, SizeQueryMatchesTheFactoryRequest) {
  Create();
  uint32_t size = 0;
  const console::EffectClass* effect_class = console::FindEffectClass(GetParam().name);
  EXPECT_EQ(effect_class->query_size(&init_, &size), console::kEffectOk);
  // An effect must get by with a single block. This is an ASSERT because the next line indexes the
  // list.
  ASSERT_EQ(allocator_.requests.size(), 1u);
  EXPECT_EQ(allocator_.requests[0], size);
}

TEST_P(EffectInterfaceTest, FailedAllocationGivesNullAndSuccess) {
  TestAllocator failing(true);
  console::AudioEffect* effect = Create();  // any non-null value, to see it overwritten
  const console::EffectClass* effect_class = console::FindEffectClass(GetParam().name);
  // A failed allocation is reported through the null pointer alone; the status still says success,
  // so callers have to test the pointer.
  EXPECT_EQ(effect_class->create(&init_, &failing, &effect), console::kEffectOk);
  EXPECT_EQ(effect, nullptr);
}

TEST_P(EffectInterfaceTest, BypassFreezesTheClassesThatHonourIt) {
  console::AudioEffect* effect = Create();
  const Frame reference = SignalFrame();
  Frame frame = SignalFrame();
  {
    // The scope ends before the comparison and puts the global byte back to 0, so later tests run
    // without bypass.
    BypassScope bypass;
    frame.Through(*effect);
  }
  const bool unchanged = frame.samples == reference.samples;
  // A frame stays as it was either because bypass stopped the effect or because the class never
  // alters samples. The level effect has neither reason, so its frame must differ.
  EXPECT_EQ(unchanged, GetParam().honours_bypass || !GetParam().shapes_audio);
}

TEST_P(EffectInterfaceTest, OnlyShapingClassesChangeTheAudio) {
  console::AudioEffect* effect = Create();
  const Frame reference = SignalFrame();
  Frame frame = SignalFrame();
  // Long enough for the long delay's first echo to come out.
  for (int i = 0; i < 40; ++i) {
    // The input is renewed on every pass, so effects do not pile up in the samples; just the
    // effect's own state carries over 40 x 256 = 10240 samples. The frame compared at the end is
    // the last one.
    frame = SignalFrame();
    frame.Through(*effect);
  }
  EXPECT_EQ(frame.samples != reference.samples, GetParam().shapes_audio);
}

TEST_P(EffectInterfaceTest, ZeroChannelFrameTouchesNoSample) {
  console::AudioEffect* effect = Create();
  // The data pointer is valid although the count is zero, so a stray write would land in the guard
  // and be seen.
  float guard = 7.0f;
  console::AudioBuffer empty{&guard, 0};
  EXPECT_EQ(effect->Process(&empty, nullptr), console::kEffectOk);
  EXPECT_EQ(guard, 7.0f);
}

INSTANTIATE_TEST_SUITE_P(AllClasses, EffectInterfaceTest, ::testing::ValuesIn(kClasses),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EffectRegistration, RegistersEverySeventeenClassByName) {
  // This test does not use the fixture, so it registers for itself and also works when run alone.
  // After the suite above it is a repeated registration, and lookups must still succeed.
  RegisterTitleEffectClasses(TestTuning());
  for (const ClassCase& c : kClasses) {
    const console::EffectClass* effect_class = console::FindEffectClass(c.name);
    ASSERT_NE(effect_class, nullptr) << c.name;
    EXPECT_EQ(effect_class->name, c.name);
  }
}

}  // namespace
}  // namespace starvane::testing
