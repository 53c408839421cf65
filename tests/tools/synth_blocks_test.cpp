// The synthesiser's small blocks: its own maths, the oscillators, noise and envelopes.
#include <cmath>
#include <vector>

#include <gmock/gmock.h>

#include "tools/pack/synth/envelope.h"
#include "tools/pack/synth/noise.h"
#include "tools/pack/synth/oscillator.h"
#include "tools/pack/synth/synth_math.h"

namespace starvane::pack::synth {
namespace {

// Holds each block against a measure that doesn't depend on its own code: the standard library for
// the maths, zero crossings and the mean for oscillators, twin generators for noise, and a table
// of hand-worked levels for envelopes. Oscillators and noise carry state that moves on with each
// Next call, so objects under comparison are stepped together, once per loop pass. Envelopes are
// asked for a level by frame number instead, so their cases can probe frames in isolation.
TEST(SynthMath, AgreesWithTheLibraryAcrossItsRanges) {
  for (double cycles : {-3.7, -1.0, -0.26, -0.25, 0.0, 0.1, 0.24, 0.25, 0.5, 0.75, 0.99, 12.3}) {
    EXPECT_NEAR(Sine(cycles), std::sin(2.0 * kPi * cycles), 1e-12) << cycles;
    EXPECT_NEAR(Cosine(cycles), std::cos(2.0 * kPi * cycles), 1e-12) << cycles;
  }
  for (double x : {-30.5, -1.0, -0.001, 0.0, 0.5, 1.0, 7.25, 40.0}) {
    // Compared as a ratio because the results run from about 2^-30 to 2^40, where one absolute
    // tolerance could not suit both ends.
    EXPECT_NEAR(Exp2(x) / std::exp2(x), 1.0, 1e-13) << x;
  }
  for (double x : {1e-6, 0.3, 1.0, 1.5, 2.0, 440.0, 1e9}) {
    EXPECT_NEAR(Log2(x), std::log2(x), 1e-12) << x;
  }
  EXPECT_NEAR(DecibelsToGain(-6.0), 0.501187, 1e-6);
  // The halfway point is the geometric mean, sqrt(100 * 400) = 200, not the arithmetic 250.
  EXPECT_DOUBLE_EQ(ExponentialSweep(100.0, 400.0, 0.5), 200.0);
}

// Zero crossings over one second at 441 Hz: two per cycle whatever the waveform.
TEST(Oscillator, EveryWaveformKeepsItsPitchAndRange) {
  constexpr double kRate = 48000.0;
  for (Waveform waveform :
       {Waveform::kSine, Waveform::kSquare, Waveform::kSaw, Waveform::kTriangle, Waveform::kFm}) {
    Oscillator oscillator(waveform, 1.0);
    int crossings = 0;
    double sum = 0.0;
    double previous = oscillator.Next(441.0 / kRate, 0.0);
    for (int n = 1; n < 48000; ++n) {
      const double value = oscillator.Next(441.0 / kRate, 0.0);
      // Zero counts as positive, so a sample landing exactly on zero can't add a second crossing.
      crossings += (previous < 0.0) != (value < 0.0) ? 1 : 0;
      sum += value;
      EXPECT_LE(std::fabs(value), 1.1) << static_cast<int>(waveform);
      previous = value;
    }
    // 441 cycles cross zero 882 times; the slack of 2 covers crossings cut off at the ends of the
    // second.
    EXPECT_NEAR(crossings, 882, 2) << static_cast<int>(waveform);
    EXPECT_NEAR(sum / 48000.0, 0.0, 0.01) << static_cast<int>(waveform);
  }
}

TEST(Oscillator, FmWithNoIndexIsTheCarrierAndAnIndexAddsPartials) {
  Oscillator sine(Waveform::kSine);
  Oscillator plain(Waveform::kFm, 2.0);
  // Built exactly like the plain one, so any difference comes from the index passed to Next.
  Oscillator modulated(Waveform::kFm, 2.0);
  double difference = 0.0;
  for (int n = 0; n < 4800; ++n) {
    const double s = sine.Next(0.01);
    EXPECT_NEAR(plain.Next(0.01, 0.0), s, 1e-12);
    difference = std::max(difference, std::fabs(modulated.Next(0.01, 3.0) - s));
  }
  EXPECT_GT(difference, 0.5);
}

TEST(Noise, ASeedGivesOneSequenceSpreadOverTheRange) {
  Noise a(7), b(7), c(8);
  double low = 1.0, high = -1.0, sum = 0.0;
  int same = 0;
  for (int n = 0; n < 48000; ++n) {
    const double value = a.Next();
    // Stops at the first mismatch instead of reporting up to 48000 of them.
    ASSERT_EQ(value, b.Next());
    // Another seed may hit the same value by chance, so a few matches are tolerated.
    same += value == c.Next() ? 1 : 0;
    low = std::min(low, value);
    high = std::max(high, value);
    sum += value;
  }
  EXPECT_LT(same, 10);
  EXPECT_GE(low, -1.0);
  // The range is half open: -1 may occur, 1 may not.
  EXPECT_LT(high, 1.0);
  EXPECT_LT(low, -0.99);
  EXPECT_GT(high, 0.99);
  EXPECT_NEAR(sum / 48000.0, 0.0, 0.02);
}

TEST(Envelope, WalksItsStages) {
  // 1 frame a second makes the stage lengths frame counts.
  const Envelope adsr{10.0, 20.0, 0.5, 10.0};
  // In 10 frames, frame 8 has one of 4 release frames left, giving 0.25. A release of 20 has only
  // 9 left at frame 0, so that sound starts at 9 / 20 = 0.45.
  const Envelope fades{0.0, 0.0, 1.0, 4.0};
  struct Case {
    const char* stage;
    Envelope envelope;
    uint32_t length, frame;
    double level;
  } cases[] = {
      {"attack starts silent", adsr, 100, 0, 0.0},
      {"attack halfway", adsr, 100, 5, 0.5},
      {"attack peak", adsr, 100, 10, 1.0},
      {"decay halfway: eased, a quarter of the fall left", adsr, 100, 20, 0.625},
      {"sustain", adsr, 100, 50, 0.5},
      {"release starts at the sustain", adsr, 100, 90, 0.45},
      {"release ends on the last frame", adsr, 100, 99, 0.0},
      {"past the end", adsr, 100, 120, 0.0},
      {"no attack starts at full level", fades, 10, 0, 1.0},
      {"release over a sustain of 1", fades, 10, 8, 0.25},
      {"a release longer than the sound fades from the start", Envelope{0.0, 0.0, 1.0, 20.0}, 10, 0,
       0.45},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(EnvelopeShape(c.envelope, 1.0, c.length).Level(c.frame), c.level, 1e-12) << c.stage;
  }
}

}  // namespace
}  // namespace starvane::pack::synth
