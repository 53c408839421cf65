// The filters' gains where a wrong coefficient shows at once: at DC, at the Nyquist
// frequency and, for the band-pass, at its centre.
#include <cmath>

#include <gmock/gmock.h>

#include "tools/pack/synth/filter.h"
#include "tools/pack/synth/synth_math.h"

namespace starvane::pack::synth {
namespace {

constexpr double kRate = 48000.0;

// The largest output over the last 480 of 48000 samples of `input(n)`.
template <typename Input>
double SettledGain(FilterType type, double cutoff, Input input) {
  Filter filter(type, 0.7071);
  filter.SetCutoff(cutoff, kRate);
  double gain = 0.0;
  for (int n = 0; n < 48000; ++n) {
    const double y = filter.Process(input(n));
    if (n >= 48000 - 480) {
      gain = std::max(gain, std::fabs(y));
    }
  }
  return gain;
}

TEST(Filter, GainsAtDcNyquistAndTheCentre) {
  struct Case {
    FilterType type;
    const char* name;
    double dc, nyquist, centre;
  } cases[] = {
      {FilterType::kNone, "none", 1.0, 1.0, 1.0},
      {FilterType::kLowPass, "low-pass", 1.0, 0.0, 0.7071},
      {FilterType::kHighPass, "high-pass", 0.0, 1.0, 0.7071},
      {FilterType::kBandPass, "band-pass", 0.0, 0.0, 1.0},
      {FilterType::kOnePoleLowPass, "one-pole low-pass", 1.0, 0.066, 0.7071},
      {FilterType::kOnePoleHighPass, "one-pole high-pass", 0.0, 0.934, 0.7071},
  };
  constexpr double kCutoff = 1000.0;
  for (const Case& c : cases) {
    EXPECT_NEAR(SettledGain(c.type, kCutoff, [](int) { return 1.0; }), c.dc, 1e-6) << c.name;
    EXPECT_NEAR(SettledGain(c.type, kCutoff, [](int n) { return n % 2 == 0 ? 1.0 : -1.0; }),
                c.nyquist, 2e-3)
        << c.name;
    // One-pole filters are -3 dB a little off their nominal cutoff; a loose bound there.
    const double tolerance =
        c.type == FilterType::kOnePoleLowPass || c.type == FilterType::kOnePoleHighPass ? 0.05
                                                                                        : 0.01;
    EXPECT_NEAR(SettledGain(c.type, kCutoff, [](int n) { return Sine(n * kCutoff / kRate); }),
                c.centre, tolerance)
        << c.name;
  }
}

TEST(Filter, ACutoffOutOfRangeIsHeldAndStaysStable) {
  for (FilterType type : {FilterType::kLowPass, FilterType::kHighPass, FilterType::kBandPass,
                          FilterType::kOnePoleLowPass}) {
    for (double cutoff : {0.0, 1e6}) {
      const double gain = SettledGain(type, cutoff, [](int n) { return Sine(n * 0.01); });
      EXPECT_TRUE(std::isfinite(gain)) << cutoff;
      EXPECT_LE(gain, 1.5) << cutoff;
    }
  }
}

}  // namespace
}  // namespace starvane::pack::synth
