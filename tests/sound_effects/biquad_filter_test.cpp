/*
 * These tests check biquad filters by what they do to audio: a sine is streamed through and its
 * measured amplitude compared with the analytic response. Pairs of identically set filters then
 * receive the same signal while one is silenced or disabled for a frame, so any difference in
 * later output exposes a change in filter history. The last tests cover parameter limits,
 * including those of an effect that holds the same settings with a lower cutoff limit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "sound/effects/biquad_filter_effect.h"
#include "sound/effects/filter_settings_effect.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

const BiquadTuning kBiquadTuning = TestTuning().biquad;

struct ResponseCase {
  FilterShape shape;
  float cutoff;
  float resonance;
  float gain;
  float output_level;
  double cycles_per_sample;  // a bin of 4096, so the measurement window holds whole cycles
};

// The audio-EQ cookbook's response, in double precision.
double CookbookMagnitude(const ResponseCase& c) {
  const double w0 = c.cutoff * kBiquadTuning.cutoff_angle;
  // Resonance is an exponent, so 0 gives Q = 1 whatever the base, and equal steps multiply Q by
  // equal factors.
  const double q =
      std::pow(kBiquadTuning.resonance_base, c.resonance * kBiquadTuning.resonance_scale);
  const double alpha = std::sin(w0) / (2.0 * q);
  const double cw = std::cos(w0);
  const double b1 = c.shape == FilterShape::kLowPass ? 1.0 - cw : -(1.0 + cw);
  const double b0 = c.shape == FilterShape::kLowPass ? b1 / 2.0 : -b1 / 2.0;
  // z1 is a one-sample delay at the measured frequency and z2 a two-sample delay.
  const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * c.cycles_per_sample);
  const std::complex<double> z2 = z1 * z1;
  // The set is left unnormalised here, with 1 + alpha kept as the leading denominator term. At
  // zero frequency z1 and z2 are 1, so the low pass gives 2(1 - cw) / (2 - 2cw) = 1 and the high
  // pass gives 0.
  const std::complex<double> h =
      (b0 + b1 * z1 + b0 * z2) / ((1.0 + alpha) - 2.0 * cw * z1 + (1.0 - alpha) * z2);
  return std::abs(h) * c.gain * c.output_level;
}

// Returns the common base type, so one table can exercise both filter classes.
console::AudioEffect& MakeBiquadFilter(TestAllocator& allocator, FilterShape shape) {
  if (shape == FilterShape::kLowPass) {
    return *Make<BiquadFilterEffect>(allocator, kBiquadTuning);
  }
  return *Make<BiquadFilterEffect2>(allocator, kBiquadTuning);
}

TEST(BiquadFilterTest, MagnitudeFollowsTheCookbookWithinATenthOfADecibel) {
  constexpr auto kLow = FilterShape::kLowPass;
  constexpr auto kHigh = FilterShape::kHighPass;
  const ResponseCase cases[] = {
      {kLow, 0.25f, 0.0f, 1.0f, 1.0f, 20.0 / 4096},    // pass band
      {kLow, 0.25f, 0.0f, 1.0f, 1.0f, 461.0 / 4096},   // at the cutoff: gain Q = 1
      {kLow, 0.25f, 0.0f, 1.0f, 1.0f, 1400.0 / 4096},  // stop band
      {kLow, 0.05f, 1.0f, 1.0f, 1.0f, 92.0 / 4096},    // resonant peak, Q = 10
      {kLow, 0.1f, 0.3f, 0.5f, 1.5f, 150.0 / 4096},    // gain inside, level after
      {kHigh, 0.1f, 0.0f, 1.0f, 1.0f, 30.0 / 4096},    // stop band
      {kHigh, 0.1f, 0.0f, 1.0f, 1.0f, 184.0 / 4096},   // near the cutoff
      {kHigh, 0.1f, 0.5f, 1.0f, 1.0f, 1500.0 / 4096},  // pass band
  };
  for (const ResponseCase& c : cases) {
    // A fresh filter for each row keeps history and settings from carrying over.
    TestAllocator allocator;
    console::AudioEffect& filter = MakeBiquadFilter(allocator, c.shape);
    // The parameter order differs from the field order of ResponseCase: gain is index 0, ahead of
    // cutoff and resonance.
    Set(filter, 0, c.gain);
    Set(filter, 1, c.cutoff);
    Set(filter, 2, c.resonance);
    Set(filter, 3, c.output_level);
    const std::vector<float> out = Stream(filter, Sine(c.cycles_per_sample, 0.25f, 64 * kN), 2, 1);
    // Dividing by the input amplitude of 0.25 turns the measurement into a gain. Comparing in
    // decibels makes the tolerance a ratio, about 1.2 percent at 0.1 dB, so stop-band rows are
    // held as tightly as pass-band ones.
    const double measured = AmplitudeAt(out, c.cycles_per_sample, 60 * kN) / 0.25;
    EXPECT_NEAR(Decibels(measured), Decibels(CookbookMagnitude(c)), 0.1)
        << "cutoff " << c.cutoff << " at " << c.cycles_per_sample;
  }
}

TEST(BiquadFilterTest, SilencedOutputLevelKeepsTheHistoryRunning) {
  const std::vector<float> signal = Sine(0.01, 0.5f, 2 * kN);
  TestAllocator allocator;
  BiquadFilterEffect& muted = *Make<BiquadFilterEffect>(allocator, kBiquadTuning);
  BiquadFilterEffect& open = *Make<BiquadFilterEffect>(allocator, kBiquadTuning);
  for (console::AudioEffect* filter : {&muted, &open}) {
    Set(*filter, 1, 0.2f);
  }
  // The negative level clamps to 0, which silences the output without disabling the filter.
  Set(muted, 3, -1.0f);
  EXPECT_EQ(Get(muted, 3), 0.0f);
  Frame first(1);
  std::copy(signal.begin(), signal.begin() + kN, first.Channel(0));
  // Copied before processing, because Through overwrites the frame's samples.
  Frame reference = first;
  first.Through(muted);
  reference.Through(open);
  EXPECT_EQ(first.samples, std::vector<float>(kN, 0.0f));

  Set(muted, 3, 1.0f);
  Frame second(1);
  std::copy(signal.begin() + kN, signal.end(), second.Channel(0));
  Frame second_reference = second;
  second.Through(muted);
  second_reference.Through(open);
  // Exact equality holds only if the muted filter took in the first frame just as the open one
  // did, and if the restored level applies from the first sample.
  EXPECT_EQ(second.samples, second_reference.samples);
}

TEST(BiquadFilterTest, DisablingFreezesTheHistory) {
  const std::vector<float> signal = Sine(0.02, 0.5f, kN);
  TestAllocator allocator;
  BiquadFilterEffect2& paused = *Make<BiquadFilterEffect2>(allocator, kBiquadTuning);
  BiquadFilterEffect2& steady = *Make<BiquadFilterEffect2>(allocator, kBiquadTuning);
  Stream(paused, signal);
  Stream(steady, signal);
  Set(paused, 4, 0.0f);
  EXPECT_EQ(Get(paused, 4), 0.0f);
  // While disabled, the filter must pass its input through bit for bit. This sine is louder and of
  // another frequency, so it would visibly disturb the history if it were taken in.
  EXPECT_EQ(Stream(paused, Sine(0.3, 1.0f, kN)), Sine(0.3, 1.0f, kN));
  Set(paused, 4, -3.0f);
  EXPECT_EQ(Get(paused, 4), 1.0f);
  // The steady filter never saw the bypassed frame, so equal output means the paused one resumed
  // from the history it had before.
  EXPECT_EQ(Stream(paused, signal), Stream(steady, signal));
}

TEST(BiquadFilterTest, ParametersClamp) {
  TestAllocator allocator;
  BiquadFilterEffect& filter = *Make<BiquadFilterEffect>(allocator, kBiquadTuning);
  // Gain has a floor of 1/256 and cutoff one of 0.001, so neither can reach zero, while resonance
  // and output level can.
  const struct {
    uint8_t index;
    float written;
    float read;
  } cases[] = {
      {0, 100.0f, 2.0f}, {0, 0.0f, 1.0f / 256.0f}, {1, -1.0f, 0.001f}, {1, 1.5f, 1.0f},
      {2, 2.0f, 1.0f},   {2, -2.0f, 0.0f},         {3, 9.0f, 2.0f},    {3, 0.75f, 0.75f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Set(filter, c.index, c.written), console::kEffectOk);
    EXPECT_EQ(Get(filter, c.index), c.read) << int(c.index) << " " << c.written;
  }
  EXPECT_EQ(Set(filter, 5, 1.0f), console::kEffectBadParameter);
}

TEST(FilterSettingsTest, HoldsBiquadSettingsWithACutoffDownToZero) {
  const BiquadParameterTuning tuning = TestTuning().filter_settings;
  TestAllocator allocator;
  FilterSettingsEffect& settings = *Make<FilterSettingsEffect>(allocator, tuning);
  EXPECT_EQ(Get(settings, 0), 1.0f);
  EXPECT_EQ(Get(settings, 1), tuning.cutoff_default);
  EXPECT_EQ(Get(settings, 2), 0.0f);
  EXPECT_EQ(Get(settings, 3), 1.0f);
  EXPECT_EQ(Get(settings, 4), 1.0f);
  Set(settings, 1, -0.5f);
  EXPECT_EQ(Get(settings, 1), 0.0f);
  Set(settings, 1, 1.5f);
  EXPECT_EQ(Get(settings, 1), 1.0f);
  Set(settings, 4, 0.0f);
  EXPECT_EQ(Get(settings, 4), 0.0f);
  // Switching the effect off must leave the other stored settings alone.
  EXPECT_EQ(Get(settings, 1), 1.0f);
  EXPECT_EQ(Set(settings, 5, 0.0f), console::kEffectBadParameter);
}

}  // namespace
}  // namespace starvane::testing
