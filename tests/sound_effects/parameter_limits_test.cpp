// What every settable parameter of every class does with values outside its range:
// infinities and finite values beyond a limit are clamped to that limit, a switch reads
// any value but 0.0 as on, NaN is refused and leaves the stored value. The level effect
// refuses what lies outside its ranges.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "console/audio/effect_registry.h"
#include "sound/effects/title_effect_classes.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// One parameter to push past its limits: where to write, where to read and the range to expect.
struct LimitCase {
  std::string effect_class;
  uint8_t index;
  uint8_t read_index;  // where the value reads back (the echo's parameter 1 reads as 2)
  ParameterRange range;
};

// Lists the overall level at index 0 and five settings for each band. Bands start six indices
// apart, so band 2, setting 3 is 1 + 12 + 3 = 16; the sixth index is not a band setting and is
// handled by the caller or the switch test.
void AddBandSettings(std::vector<LimitCase>& cases, const std::string& name, uint32_t bands,
                     const BandSettingsTuning& t) {
  cases.push_back({name, 0, 0, t.overall});
  for (uint32_t b = 0; b < bands; ++b) {
    for (uint32_t s = 0; s < 5; ++s) {
      const auto index = static_cast<uint8_t>(1 + 6 * b + s);
      cases.push_back({name, index, index, t.setting[s]});
    }
  }
}

// Every clamped float parameter with its range, from the test tuning.
std::vector<LimitCase> ClampedParameters() {
  const AudioEffectTuning t = TestTuning();
  const ParameterRange unit = kUnitRange;
  // The tuning holds just the upper limit of the echo's delay; the lower one is 0.
  const ParameterRange delay{0.0f, t.echo.delay_limit};
  // Switches and the level effect are left out because they do not clamp; they have tests of their
  // own below. A new clamped parameter has to be added here to be covered.
  std::vector<LimitCase> cases = {
      {"EchoEffect", 0, 0, unit},
      {"EchoEffect", 1, 2, delay},
      {"EchoEffect", 2, 2, delay},
      {"EchoEffect", 3, 3, unit},
      {"SoftLimiterEffect", 0, 0, t.soft_limiter.gain},
      {"SoftLimiterEffect", 1, 1, unit},
      {"SoftLimiterEffect", 2, 2, t.soft_limiter.gain},
      {"PeakMeterEffect", 0, 0, t.peak_meter.peak},
      {"FilterSettingsEffect", 0, 0, t.filter_settings.gain},
      {"FilterSettingsEffect", 1, 1, t.filter_settings.cutoff},
      {"FilterSettingsEffect", 2, 2, unit},
      {"FilterSettingsEffect", 3, 3, t.filter_settings.output_level},
      {"ChorusEffect", 0, 0, t.chorus.dry_gain},
      {"ChorusEffect", 1, 1, t.chorus.wet_gain},
      {"ChorusEffect", 2, 2, unit},
      {"ChorusEffect", 3, 3, t.chorus.rate},
      {"ChorusEffect", 4, 4, unit},
      {"ChorusEffect", 5, 5, t.chorus.feedback},
      {"LongDelayEffect", 0, 0, unit},
      {"LongDelayEffect", 1, 1, unit},
      {"LongDelayEffect", 2, 2, unit},
      {"LongDelayEffect", 3, 3, t.long_delay.delay_time},
      {"LongDelayEffect", 4, 4, unit},
  };
  // Both biquad classes take the same parameters and ranges, so one set of rows serves the two.
  for (const char* biquad : {"BiquadFilterEffect", "BiquadFilterEffect2"}) {
    const BiquadParameterTuning& p = t.biquad.parameters;
    cases.push_back({biquad, 0, 0, p.gain});
    cases.push_back({biquad, 1, 1, p.cutoff});
    cases.push_back({biquad, 2, 2, unit});
    cases.push_back({biquad, 3, 3, p.output_level});
  }
  for (const char* one_pole : {"OnePoleFilterEffect", "OnePoleFilterEffect2"}) {
    cases.push_back({one_pole, 0, 0, t.one_pole.input_gain});
    cases.push_back({one_pole, 1, 1, t.one_pole.cutoff});
    cases.push_back({one_pole, 2, 2, t.one_pole.output_level});
  }
  // The number is the count of bands, which decides how many indices are listed: 4 bands reach
  // index 23, 3 bands index 17.
  AddBandSettings(cases, "ParameterBlockEffect", 1, t.parameter_block);
  AddBandSettings(cases, "CoefficientSetEffect", 4, t.coefficient_set.bands);
  AddBandSettings(cases, "CoefficientSetEffect2", 3, t.coefficient_set.bands);
  // A crossover sits between two neighbouring bands, so four bands have three of them and three
  // bands have two. They use the index that the band settings skip.
  for (uint8_t crossover : {6, 12, 18}) {
    cases.push_back({"CoefficientSetEffect", crossover, crossover, unit});
  }
  for (uint8_t crossover : {6, 12}) {
    cases.push_back({"CoefficientSetEffect2", crossover, crossover, unit});
  }
  return cases;
}

class ParameterLimitsTest : public ::testing::Test {
 protected:
  // Fills the registry before the first lookup, with the same tuning that the expected ranges are
  // taken from.
  static void SetUpTestSuite() { RegisterTitleEffectClasses(TestTuning()); }

  // Gives each case a new effect with default parameters. They stay alive together until the
  // fixture's allocator frees their blocks.
  console::AudioEffect& Create(const std::string& name) {
    const console::EffectClass* effect_class = console::FindEffectClass(name.c_str());
    EXPECT_NE(effect_class, nullptr) << name;
    const console::EffectInitRecord init{};
    console::AudioEffect* effect = nullptr;
    effect_class->create(&init, &allocator_, &effect);
    return *effect;
  }

  TestAllocator allocator_;
};

TEST_F(ParameterLimitsTest, ValuesBeyondALimitAreClampedToIt) {
  for (const LimitCase& c : ClampedParameters()) {
    SCOPED_TRACE(c.effect_class + " parameter " + std::to_string(c.index));
    console::AudioEffect& effect = Create(c.effect_class);
    const float lower = c.range.lower;
    const float upper = c.range.upper;
    // Covers both infinities, a finite step past either limit, and the limits themselves, which
    // must be stored unchanged. For a range of 1 to 20, 21 reads back as 20 and 0 as 1.
    const struct {
      float written, stored;
    } rows[] = {
        {kInfinity, upper},    {-kInfinity, lower}, {upper + 1.0f, upper},
        {lower - 1.0f, lower}, {upper, upper},      {lower, lower},
    };
    for (const auto& row : rows) {
      // Starts every row from the middle of the range, so a limit left by the row before cannot
      // pass for the result of this one.
      ASSERT_EQ(Set(effect, c.index, (lower + upper) / 2), console::kEffectOk);
      EXPECT_EQ(Set(effect, c.index, row.written), console::kEffectOk) << row.written;
      EXPECT_EQ(Get(effect, c.read_index), row.stored) << row.written;
    }
    ASSERT_EQ(Set(effect, c.index, (lower + upper) / 2), console::kEffectOk);
    // NaN compares false with both limits, so std::clamp would hand it through; it needs a check
    // of its own.
    EXPECT_EQ(Set(effect, c.index, kNaN), console::kEffectBadParameter);
    EXPECT_EQ(Get(effect, c.read_index), (lower + upper) / 2) << "NaN leaves the value";
    // The index is valid here, so the refusal comes from the missing value alone.
    EXPECT_EQ(effect.SetParameter(c.index, console::kParameterKindFloat, nullptr),
              console::kEffectBadParameter);
  }
}

TEST_F(ParameterLimitsTest, ASwitchReadsEveryValueButZeroAsOn) {
  // In the coefficient sets the switch lies past an index that cannot be read: 25 follows 24, and
  // 19 follows 18.
  const struct {
    const char* effect_class;
    uint8_t index;
  } switches[] = {
      {"EchoEffect", 4},
      {"SoftLimiterEffect", 3},
      {"BiquadFilterEffect", 4},
      {"BiquadFilterEffect2", 4},
      {"FilterSettingsEffect", 4},
      {"OnePoleFilterEffect", 3},
      {"OnePoleFilterEffect2", 3},
      {"ParameterBlockEffect", 6},
      {"CoefficientSetEffect", 25},
      {"CoefficientSetEffect2", 19},
  };
  for (const auto& s : switches) {
    SCOPED_TRACE(std::string(s.effect_class) + " switch " + std::to_string(s.index));
    console::AudioEffect& effect = Create(s.effect_class);
    // The values rule out shortcuts: clamping to 0 and 1 would turn -3.0 off, and rounding to an
    // integer would lose 1e-30.
    for (const float on : {kInfinity, -kInfinity, -3.0f, 1e-30f}) {
      // Switched off before each value, so reading 1.0 proves that this write turned it on.
      ASSERT_EQ(Set(effect, s.index, 0.0f), console::kEffectOk);
      EXPECT_EQ(Set(effect, s.index, on), console::kEffectOk) << on;
      EXPECT_EQ(Get(effect, s.index), 1.0f) << on;
    }
    // Negative zero equals 0.0 in a comparison, so it means off even though its bits differ.
    EXPECT_EQ(Set(effect, s.index, -0.0f), console::kEffectOk);
    EXPECT_EQ(Get(effect, s.index), 0.0f);
    // NaN is unequal to 0.0, so a bare comparison would take it as on. The switch is off at this
    // point, which makes that mistake visible.
    EXPECT_EQ(Set(effect, s.index, kNaN), console::kEffectBadParameter);
    EXPECT_EQ(Get(effect, s.index), 0.0f) << "NaN leaves the switch";
  }
}

// The same kinds of value as in the clamping test, with the opposite result: an error status and
// no change.
TEST_F(ParameterLimitsTest, TheLevelEffectRefusesWhatLiesOutsideItsRanges) {
  const LevelTuning t = TestTuning().level;
  const struct {
    uint8_t index;
    ParameterRange range;
  } parameters[] = {{0, t.sensitivity}, {1, t.response}, {2, kUnitRange}};
  console::AudioEffect& effect = Create("LevelEffect");
  for (const auto& p : parameters) {
    SCOPED_TRACE("parameter " + std::to_string(p.index));
    const float middle = (p.range.lower + p.range.upper) / 2;
    // Stored once before the loop; since every write in it must be refused, the middle has to
    // survive all five.
    ASSERT_EQ(Set(effect, p.index, middle), console::kEffectOk);
    for (const float refused :
         {kInfinity, -kInfinity, kNaN, p.range.upper + 1.0f, p.range.lower - 1.0f}) {
      EXPECT_EQ(Set(effect, p.index, refused), console::kEffectBadParameter) << refused;
      EXPECT_EQ(Get(effect, p.index), middle) << refused;
    }
    // The range includes both ends, so a check with strict comparisons would fail here.
    EXPECT_EQ(Set(effect, p.index, p.range.upper), console::kEffectOk) << "limits belong";
    EXPECT_EQ(Set(effect, p.index, p.range.lower), console::kEffectOk);
  }
  EXPECT_EQ(effect.SetParameter(0, console::kParameterKindFloat, nullptr),
            console::kEffectBadParameter);
}

}  // namespace
}  // namespace starvane::testing
