/*
 * Supplies the memory, sample frames and tuning that the effect tests run on. A test creates an
 * effect in the allocator's memory, sets parameters, then pushes audio through one frame at a
 * time; the longer signals are cut into frames here and the output joined again. The sine
 * generator and the amplitude measurement form a pair: feed a tone in, measure the same frequency
 * in the output, and express the ratio in decibels. Effects keep state between frames, so the
 * order of calls on one effect matters.
 */
#include "tests/sound_effects/effect_test_support.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>

namespace starvane::testing {

void* TestAllocator::Alloc(uint32_t byte_size) {
  // Recorded before the failure check, so a failing allocator still logs what was asked of it.
  requests.push_back(byte_size);
  if (fail_) {
    return nullptr;
  }
  // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding up: 20
  // bytes become (20 + 15) / 16 * 16 = 32.
  void* block = std::aligned_alloc(16, (byte_size + 15) / 16 * 16);
  std::memset(block, 0xA5, byte_size);  // construction must not rely on zeroed memory
  blocks_.emplace_back(block);
  return block;
}

int32_t Frame::Through(console::AudioEffect& effect) {
  // The buffer points straight at `samples`, so the output replaces the input. The channel count
  // is narrowed to eight bits and must stay below 256.
  console::AudioBuffer buffer{samples.data(), static_cast<uint8_t>(channel_count)};
  return effect.Process(&buffer, nullptr);
}

int32_t Set(console::AudioEffect& effect, uint8_t index, float value) {
  return effect.SetParameter(index, console::kParameterKindFloat, &value);
}

float Get(console::AudioEffect& effect, uint8_t index) {
  console::ParameterValue out;
  // The status is dropped here; a test that cares about a refused index calls GetParameter itself.
  effect.GetParameter(index, console::kParameterKindFloat, &out);
  return out.value;
}

std::vector<float> Stream(console::AudioEffect& effect, const std::vector<float>& signal,
                          uint32_t channels, uint32_t channel) {
  std::vector<float> result;
  for (size_t start = 0; start < signal.size(); start += kN) {
    // A fresh frame is all zeros, so a short last piece is padded with silence. A signal of 300
    // samples runs as two full frames, and the effect's state advances by 512 samples.
    Frame frame(channels);
    for (uint32_t c = 0; c < channels; ++c) {
      for (uint32_t n = 0; n < kN && start + n < signal.size(); ++n) {
        frame.At(c, n) = signal[start + n];
      }
    }
    frame.Through(effect);
    result.insert(result.end(), frame.Channel(channel), frame.Channel(channel) + kN);
  }
  // Cuts the padding's output off again, so the result lines up with the input sample for sample.
  result.resize(signal.size());
  return result;
}

std::vector<float> Sine(double cycles_per_sample, float amplitude, uint32_t length) {
  std::vector<float> signal(length);
  for (uint32_t n = 0; n < length; ++n) {
    signal[n] = amplitude * static_cast<float>(std::sin(2.0 * kPi * cycles_per_sample * n));
  }
  return signal;
}

double AmplitudeAt(const std::vector<float>& signal, double cycles_per_sample, uint32_t first) {
  // Correlates the signal with a complex exponential, which makes the result independent of the
  // tone's phase. Over N samples holding whole cycles, a tone of amplitude A sums to A * N / 2 in
  // magnitude, hence the factor 2 / N at the end. A window that cuts a cycle short leaks other
  // components in. `first` must be less than the signal's length, or the divisor is not a valid
  // count.
  std::complex<double> sum = 0.0;
  for (size_t n = first; n < signal.size(); ++n) {
    sum += static_cast<double>(signal[n]) *
           std::polar(1.0, -2.0 * kPi * cycles_per_sample * static_cast<double>(n));
  }
  return 2.0 * std::abs(sum) / static_cast<double>(signal.size() - first);
}

double Decibels(double ratio) {
  // The factor 20 is for amplitude ratios, not energies: 0.5 gives about -6.02, and 0 gives minus
  // infinity.
  return 20.0 * std::log10(ratio);
}

AudioEffectTuning TestTuning() {
  AudioEffectTuning t{};
  t.echo = EchoTuning{0.5f, 48000.0f, 0.03, 0.5f, 1.0f / 256.0f, 256.0, 0.0};
  t.spectrum = SpectrumTuning{2.0f, static_cast<float>(2.0 * kPi), 3.0f, 1.0f / 128.0f};
  t.soft_limiter = SoftLimiterTuning{{0.0f, 8.0f}, -1.0f, 1.0f};
  t.peak_meter = PeakMeterTuning{{0.0f, 8.0f}};

  const float gain_min = 1.0f / 256.0f;
  const float level_max = 2.0f;
  const float cutoff_min = 0.001f;
  t.biquad.parameters =
      BiquadParameterTuning{{gain_min, level_max}, {cutoff_min, 1.0f}, {0.0f, level_max}, 1.0f};
  t.biquad.cutoff_angle = static_cast<float>(0.9 * kPi);
  t.biquad.resonance_base = 10.0;
  t.biquad.resonance_scale = 1.0f;
  t.biquad.q_divisor = 2.0f;
  t.biquad.cos_factor = -2.0f;
  t.biquad.lowpass_ratio = 0.5f;
  t.biquad.highpass_ratio = -0.5f;
  t.filter_settings =
      BiquadParameterTuning{{gain_min, level_max}, {0.0f, 1.0f}, {0.0f, level_max}, 0.5f};

  t.one_pole = OnePoleTuning{
      {gain_min, level_max}, {cutoff_min, 1.0f}, {0.0f, level_max}, static_cast<float>(kPi), 0.5f};
  t.level = LevelTuning{
      {0.0f, 1.0f}, {cutoff_min, 1.0f}, 0.5f, 0.2f, 1.0f / 32768.0f, 1.0f, 0.5f, 2.0f, gain_min};
  t.chorus = ChorusTuning{{0.0f, level_max},
                          {0.0f, level_max},
                          {0.0f, 1000.0f},
                          {0.5f, 1.0f},
                          0.5f,
                          100.0f,
                          0.0003351f,
                          static_cast<float>(2.0 * kPi),
                          0.5f,
                          100.0f,
                          2.0f,
                          0.0f};
  t.long_delay = LongDelayTuning{{0.0f, 1000.0f}, 0.5f, 200.0f, 0.5f, -48.0f};

  BandSettingsTuning bands{};
  bands.overall = {0.0f, level_max};
  // Five settings per band, in the order of their parameter indices. Each default below must lie
  // inside the range at the same position, such as 4.0 in 1.0 to 20.0.
  const ParameterRange settings[5] = {
      {cutoff_min, 1.0f}, {0.0f, 1.0f}, {cutoff_min, 1.0f}, {1.0f, 20.0f}, {0.0f, level_max}};
  const float defaults[5] = {1.0f, 0.5f, 0.1f, 4.0f, 1.0f};
  std::copy(std::begin(settings), std::end(settings), bands.setting);
  std::copy(std::begin(defaults), std::end(defaults), bands.setting_default);
  t.parameter_block = bands;
  t.coefficient_set = CoefficientSetTuning{bands, static_cast<float>(kPi), 0.5f,         -2.0f,
                                           -0.5f, {0.01f, 0.05f, 0.25f},   {0.05f, 0.2f}};
  return t;
}

}  // namespace starvane::testing
