/*
 * Checks the real transform against a directly summed one, then the analyser that publishes a
 * spectrum of the audio passing through it. The analyser tests feed one or more frames and read
 * the result through a pointer to the effect's own block, which later frames rewrite in place.
 * Tones, constants and cancelling channels give spectra that can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>

#include "sound/effects/real_fft.h"
#include "sound/effects/spectrum_analyzer_effect.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

const SpectrumTuning kSpectrumTuning = TestTuning().spectrum;

// Fetches parameter 0 as a block of 2048 bytes, that is 512 floats. The pointer stays owned by the
// effect, so callers copy the values if they need them after another frame.
const float* Block(SpectrumAnalyzerEffect& analyser) {
  console::ParameterValue out;
  EXPECT_EQ(analyser.GetParameter(0, console::kParameterKindBlock, &out), console::kEffectOk);
  EXPECT_EQ(out.block_size, 2048u);
  return static_cast<const float*>(out.block);
}

TEST(RealFftTest, MatchesTheDiscreteTransformInItsPackedOrder) {
  // A fixed seed gives the same noise on each run.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::array<float, kRealFftSize> data;
  for (float& v : data) {
    v = uniform(random);
  }
  // The transform overwrites its argument, so the input is kept for the reference sum.
  const std::array<float, kRealFftSize> input = data;
  RealFft(data, kSpectrumTuning);

  // The sign convention of the imaginary parts is left open: the first bin that has one sets the
  // sign, and the later bins must agree with it.
  double imaginary_sign = 0.0;
  // Real input has a conjugate-symmetric spectrum, so bins 0 to N/2 describe it fully. Real parts
  // lie at k and imaginary parts at N - k.
  for (uint32_t k = 0; k <= kRealFftSize / 2; ++k) {
    std::complex<double> bin = 0.0;
    for (uint32_t n = 0; n < kRealFftSize; ++n) {
      bin += static_cast<double>(input[n]) * std::polar(1.0, -2.0 * kPi * k * n / kRealFftSize);
    }
    bin *= kSpectrumTuning.scale;
    EXPECT_NEAR(data[k], bin.real(), 1e-5) << k;
    // Bins 0 and N/2 are purely real and have no imaginary slot: N - 0 would be past the end, and
    // N - N/2 is the slot of the real part just checked.
    if (k == 0 || k == kRealFftSize / 2) {
      continue;
    }
    if (imaginary_sign == 0.0) {
      imaginary_sign = data[kRealFftSize - k] * bin.imag() > 0 ? 1.0 : -1.0;
    }
    EXPECT_NEAR(data[kRealFftSize - k], imaginary_sign * bin.imag(), 1e-5) << k;
  }
}

TEST(SpectrumAnalyzerTest, PureToneShowsItsAmplitudeInItsBin) {
  TestAllocator allocator;
  SpectrumAnalyzerEffect& analyser = *Make<SpectrumAnalyzerEffect>(allocator, kSpectrumTuning);
  constexpr uint32_t kBin = 10;
  // Exactly 10 periods fit the frame, so nothing leaks into neighbouring bins.
  const std::vector<float> tone = Sine(kBin / 256.0, 0.25f, kN);
  Frame frame(2);  // the two channels sum to a tone of amplitude 0.5
  std::copy(tone.begin(), tone.end(), frame.Channel(0));
  std::copy(tone.begin(), tone.end(), frame.Channel(1));
  const Frame before = frame;
  frame.Through(analyser);
  // The analyser only listens; the audio must leave unchanged.
  EXPECT_EQ(frame.samples, before.samples);

  const float* block = Block(analyser);
  for (uint32_t k = 0; k < 256; ++k) {
    // The tone also appears mirrored about bin 128: bin 10 and bin 246 both read 0.5.
    const bool at_tone = k == kBin || k == 256 - kBin;
    EXPECT_NEAR(block[k], at_tone ? 0.5f : 0.0f, 1e-4) << k;
  }
}

TEST(SpectrumAnalyzerTest, ConstantShowsOnlyInTheZeroBin) {
  TestAllocator allocator;
  SpectrumAnalyzerEffect& analyser = *Make<SpectrumAnalyzerEffect>(allocator, kSpectrumTuning);
  Frame(1, -0.25f).Through(analyser);
  const float* block = Block(analyser);
  // The first half holds magnitudes, so the negative input reads as +64 * scale here, while entry
  // 256 below keeps its sign.
  EXPECT_NEAR(block[0], 256.0f * 0.25f * kSpectrumTuning.scale, 1e-5);
  for (uint32_t k = 1; k < 256; ++k) {
    EXPECT_NEAR(block[k], 0.0f, 1e-5) << k;
  }
  EXPECT_NEAR(block[256], -256.0f * 0.25f * kSpectrumTuning.scale,
              1e-5);  // bin 256, as transformed
}

TEST(SpectrumAnalyzerTest, OppositeChannelsCancel) {
  TestAllocator allocator;
  SpectrumAnalyzerEffect& analyser = *Make<SpectrumAnalyzerEffect>(allocator, kSpectrumTuning);
  // Leaves a non-zero spectrum first, so the zeros checked below must come from the second frame
  // and not from the initial state.
  Frame(1, 0.5f).Through(analyser);
  Frame frame(2);
  const std::vector<float> tone = Sine(0.1, 0.5f, kN);
  for (uint32_t n = 0; n < kN; ++n) {
    frame.At(0, n) = tone[n];
    frame.At(1, n) = -tone[n];
  }
  frame.Through(analyser);
  const float* block = Block(analyser);
  // Exact zeros are expected because x + (-x) is exactly 0 in floating point.
  EXPECT_EQ(std::vector<float>(block, block + 512), std::vector<float>(512, 0.0f));
}

TEST(SpectrumAnalyzerTest, BlockStaysInPlaceAndKeepsTheLastResult) {
  TestAllocator allocator;
  SpectrumAnalyzerEffect& analyser = *Make<SpectrumAnalyzerEffect>(allocator, kSpectrumTuning);
  const float* block = Block(analyser);
  EXPECT_EQ(std::vector<float>(block, block + 512), std::vector<float>(512, 0.0f));
  Frame(1, 1.0f).Through(analyser);
  const std::vector<float> result(block, block + 512);
  // A buffer without samples must not disturb the last spectrum.
  console::AudioBuffer empty{nullptr, 0};
  analyser.Process(&empty, nullptr);
  Set(analyser, 0, 3.0f);  // accepted and ignored
  EXPECT_EQ(Block(analyser), block);
  EXPECT_EQ(std::vector<float>(block, block + 512), result);
}

}  // namespace
}  // namespace starvane::testing
