/*
 * These tests drive parameter-holding effects through Set and Get and compare what is read back
 * with the tuning's defaults and limits. Crossover values get a second check: the low-pass and
 * high-pass coefficients derived from them must match the same formulas worked in double
 * precision. The crossover and index-map checks are templates, run on a four-band and a three-band
 * effect that differ in how many indices they have. Each check builds its own effect, so values
 * written in one don't reach another.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "sound/effects/coefficient_set_effect.h"
#include "sound/effects/parameter_block_effect.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

const AudioEffectTuning kEffectsTuning = TestTuning();

TEST(ParameterBlockTest, ClampsItsSixValuesAndSwitches) {
  TestAllocator allocator;
  ParameterBlockEffect& block =
      *Make<ParameterBlockEffect>(allocator, kEffectsTuning.parameter_block);
  const BandSettingsTuning& t = kEffectsTuning.parameter_block;
  EXPECT_EQ(Get(block, 0), 1.0f);
  for (uint8_t s = 0; s < 5; ++s) {
    EXPECT_EQ(Get(block, s + 1), t.setting_default[s]);
  }
  // The rows run in order on one block. Index i from 1 to 5 uses the limits of setting[i - 1], and
  // index 6 is a switch that reads back 1 for a nonzero write such as 0.25.
  const struct {
    uint8_t index;
    float written;
    float read;
  } cases[] = {
      {4, 0.0f, t.setting[3].lower},
      {0, 2 * t.overall.upper, t.overall.upper},
      {1, -1.0f, t.setting[0].lower},
      {5, 0.5f, 0.5f},
      {6, 0.25f, 1.0f},
      {6, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Set(block, c.index, c.written), console::kEffectOk);
    EXPECT_EQ(Get(block, c.index), c.read) << int(c.index);
  }
  // One past the last index must be refused, not clamped onto a neighbour.
  EXPECT_EQ(Set(block, 7, 0.0f), console::kEffectBadParameter);
}

// The cookbook's Q = 1 sets for crossover value f, in double precision.
BiquadCoefficients CookbookSet(FilterShape shape, float f) {
  const double w = f * kEffectsTuning.coefficient_set.crossover_angle;
  const double alpha = std::sin(w) / 2.0;
  // Every other coefficient is multiplied by n, which makes the leading feedback term 1. For w =
  // pi/2, alpha is 0.5 and n is 2/3, so a1 is 0, a2 is 1/3 and the low-pass b1 and b0 are 2/3 and
  // 1/3.
  const double n = 1.0 / (1.0 + alpha);
  const double b1 =
      shape == FilterShape::kLowPass ? (1.0 - std::cos(w)) * n : -(1.0 + std::cos(w)) * n;
  // b0 comes out positive for both shapes, because the high-pass b1 is negative. The third
  // feed-forward term equals b0, so the set has no field for it.
  const double b0 = shape == FilterShape::kLowPass ? b1 / 2.0 : -b1 / 2.0;
  return BiquadCoefficients{static_cast<float>(n), static_cast<float>(-2.0 * std::cos(w) * n),
                            static_cast<float>((1.0 - alpha) * n), static_cast<float>(b0),
                            static_cast<float>(b1)};
}

void ExpectSet(const BiquadCoefficients& actual, const BiquadCoefficients& expected) {
  EXPECT_NEAR(actual.normaliser, expected.normaliser, 1e-6);
  EXPECT_NEAR(actual.a1, expected.a1, 1e-6);
  EXPECT_NEAR(actual.a2, expected.a2, 1e-6);
  EXPECT_NEAR(actual.b0, expected.b0, 1e-6);
  EXPECT_NEAR(actual.b1, expected.b1, 1e-6);
}

template <typename Effect>
void CheckCrossovers(const float* defaults) {
  TestAllocator allocator;
  Effect& effect = *Make<Effect>(allocator, kEffectsTuning.coefficient_set);
  for (uint32_t c = 0; c < Effect::kCrossovers; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(Get(effect, static_cast<uint8_t>(6 * (c + 1))), defaults[c]);
    ExpectSet(effect.lowpass(c), CookbookSet(FilterShape::kLowPass, defaults[c]));
    ExpectSet(effect.highpass(c), CookbookSet(FilterShape::kHighPass, defaults[c]));
  }
  const uint32_t last = Effect::kCrossovers - 1;
  const uint8_t index = static_cast<uint8_t>(6 * (last + 1));
  // Held by value, so the writes below can't change the reference copy.
  const BiquadCoefficients first_low = effect.lowpass(0);
  EXPECT_EQ(Set(effect, index, 1.5f), console::kEffectOk);
  EXPECT_EQ(Get(effect, index), 1.0f);
  Set(effect, index, -0.2f);
  EXPECT_EQ(Get(effect, index), 0.0f);
  Set(effect, index, 0.3f);
  ExpectSet(effect.lowpass(last), CookbookSet(FilterShape::kLowPass, 0.3f));
  ExpectSet(effect.highpass(last), CookbookSet(FilterShape::kHighPass, 0.3f));
  EXPECT_EQ(effect.lowpass(0).b0, first_low.b0);  // other crossovers untouched
}

TEST(CoefficientSetTest, CrossoverSetsMatchTheirValues) {
  CheckCrossovers<CoefficientSetEffect>(kEffectsTuning.coefficient_set.four_band_crossover_default);
  CheckCrossovers<CoefficientSetEffect2>(
      kEffectsTuning.coefficient_set.three_band_crossover_default);
}

template <typename Effect>
void CheckParameterMap(uint8_t rejected, uint8_t enable_switch) {
  TestAllocator allocator;
  Effect& effect = *Make<Effect>(allocator, kEffectsTuning.coefficient_set);
  const BandSettingsTuning& t = kEffectsTuning.coefficient_set.bands;
  // The refused indices are the gap after the last band's settings, the first index past the
  // switch, and the largest uint8_t. The cast is needed because the addition yields int, and the
  // list must have one element type.
  for (const uint8_t refused : {rejected, static_cast<uint8_t>(enable_switch + 1), uint8_t{255}}) {
    EXPECT_EQ(Set(effect, refused, 0.5f), console::kEffectBadParameter) << int(refused);
    // Starts with a nonzero size, so the 0 checked below shows that a refused read still clears
    // it.
    console::ParameterValue out{1.0f, nullptr, 7};
    EXPECT_EQ(effect.GetParameter(refused, console::kParameterKindFloat, &out),
              console::kEffectBadParameter);
    EXPECT_EQ(out.block_size, 0u);
  }
  // Band b's setting s sits at 1 + 6b + s.
  for (uint8_t b = 0; b < Effect::kCrossovers + 1; ++b) {
    for (uint8_t s = 0; s < 5; ++s) {
      // Band 2's setting 3 is 1 + 12 + 3 = 16. The sixth slot of each band, 6(b + 1), holds its
      // crossover; the last band has none, which leaves the rejected index.
      const uint8_t index = static_cast<uint8_t>(1 + 6 * b + s);
      EXPECT_EQ(Get(effect, index), t.setting_default[s]);
      Set(effect, index, -100.0f);
      EXPECT_EQ(Get(effect, index), t.setting[s].lower) << int(index);
    }
  }
  Set(effect, 0, 100.0f);
  EXPECT_EQ(Get(effect, 0), t.overall.upper);
  Set(effect, enable_switch, -2.0f);
  EXPECT_EQ(Get(effect, enable_switch), 1.0f);
  Set(effect, enable_switch, 0.0f);
  EXPECT_EQ(Get(effect, enable_switch), 0.0f);
}

TEST(CoefficientSetTest, ParameterMapOfBothSizes) {
  CheckParameterMap<CoefficientSetEffect>(24, 25);
  CheckParameterMap<CoefficientSetEffect2>(18, 19);
}

}  // namespace
}  // namespace starvane::testing
