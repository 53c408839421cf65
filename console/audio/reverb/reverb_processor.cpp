/*
 * Adds reverb to planar samples with a feedback delay network. The channels are averaged to mono,
 * filtered, diffused and written to a pre-delay ring; early taps read that ring, and a delayed
 * feed from it enters eight damped lines that feed each other through a Hadamard matrix. Configure
 * derives the lengths, gains and coefficients, and Process uses them while advancing the filters
 * and rings. Configure clears no history, so a sounding tail carries on under new settings. The
 * two share state without a lock of their own, so their calls must not overlap.
 */
#include "console/audio/reverb/reverb_processor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "console/audio/audio_types.h"

namespace console::audio {
namespace {

constexpr double kRate = kAudioSampleRate;
// Line lengths of a full-size, full-density room, in samples: mutually prime, 30 to 58 ms.
constexpr std::array<uint32_t, 8> kLineBaseLengths = {1433, 1601, 1867, 2053,
                                                      2251, 2399, 2617, 2797};
// Sparse rooms stretch the lines by up to this factor.
constexpr double kSparseStretch = 1.5;
// Early reflections after the reflections delay, in seconds of a full-size room, and
// their relative strength.
constexpr std::array<double, 6> kTapTimes = {0.0, 0.0037, 0.0061, 0.0098, 0.0133, 0.0179};
constexpr double kTapFalloff = 0.85;
constexpr std::array<uint32_t, 2> kLateDiffuserLengths = {142, 379};
constexpr uint32_t kEarlyDiffuserLength = 211;
// Must stay below 1, or the feedback inside an allpass would not die away.
constexpr float kMaxDiffuserGain = 0.75f;
constexpr float kUnitaryScale = 0.35355339f;  // 1 / sqrt(8): keeps the line mix lossless

// Sign of entry `column` of row `row` of the 8 x 8 Hadamard matrix: each channel and the
// input get a different, orthogonal mix of the lines and taps.
float Sign(uint32_t row, uint32_t column) {
  // Row 3 and column 5 share one set bit, giving -1; row 3 and column 3 share two, giving +1.
  return (std::popcount(row & column) & 1) != 0 ? -1.0f : 1.0f;
}

// One-pole low-pass coefficient whose gain is 1 at 0 Hz and `gain` at `frequency`.
float CoefficientForGain(double gain, double frequency) {
  // Coefficient 0 lets the input through unchanged. Leaving here also keeps the divisor `a` below
  // from being zero.
  if (gain >= 1.0) {
    return 0.0f;
  }
  double c = std::cos(2.0 * std::numbers::pi * frequency / kRate);
  // The floor limits the cut to 60 dB. With g2 at 0 the coefficient would come out as 1, and the
  // filter would never move from its state.
  double g2 = std::max(gain * gain, 1e-6);
  // Setting the filter's squared gain at `frequency` to g2 gives a*k*k - 2*b*k + a = 0 for the
  // coefficient k. The two roots multiply to 1, so the smaller one is the stable filter. For a
  // gain of 0.5 at a quarter of the sample rate, c is 0, a is 0.75, b is 1 and k is about 0.45.
  double a = 1.0 - g2;
  double b = 1.0 - g2 * c;
  return static_cast<float>((b - std::sqrt(std::max(b * b - a * a, 0.0))) / a);
}

float CoefficientForCutoff(double frequency) {
  return static_cast<float>(std::exp(-2.0 * std::numbers::pi * frequency / kRate));
}

uint32_t Samples(double seconds) {
  return static_cast<uint32_t>(std::lround(seconds * kRate));
}

// Hadamard transform of eight values, in place (unnormalised).
void Hadamard(std::array<float, 8>& v) {
  // Three passes combine values 1, 2 and 4 apart into sums and differences. The energy grows
  // eightfold, as {1, 0, ...} becomes eight ones, so callers scale by kUnitaryScale.
  for (uint32_t span = 1; span < 8; span *= 2) {
    for (uint32_t i = 0; i < 8; i += 2 * span) {
      for (uint32_t j = i; j < i + span; ++j) {
        float a = v[j];
        float b = v[j + span];
        v[j] = a + b;
        v[j + span] = a - b;
      }
    }
  }
}

}  // namespace

float ReverbProcessor::OnePole::Lowpass(float x) {
  // A coefficient of 0.75 with state 0 and input 1 gives 0.25: the closer to 1, the slower the
  // filter follows.
  state = x + coefficient * (state - x);
  return state;
}

float ReverbProcessor::Allpass::Process(float x) {
  float delayed = buffer[position];
  // Feeding back and subtracting with the same gain spreads the sound in time but leaves the level
  // of each steady tone alone. At gain 0 this is a plain delay of `length` samples.
  float w = x + gain * delayed;
  buffer[position] = w;
  position = position + 1 == length ? 0 : position + 1;
  return delayed - gain * w;
}

ReverbProcessor::ReverbProcessor() {
  Configure(DefaultReverbSettings());
}

void ReverbProcessor::Configure(const ReverbSettings& settings) {
  // Density 1 gives a stretch of 1 and density 0 gives 1.5, so a room of size 0.5 at density 0 has
  // a scale of 0.75.
  double scale = settings.size * (kSparseStretch - (kSparseStretch - 1.0) * settings.density);
  double tap_sum = 0.0;
  for (uint32_t k = 0; k < kTapCount; ++k) {
    tap_delays_[k] = Samples(settings.reflections_delay + kTapTimes[k] * settings.size);
    tap_gains_[k] = static_cast<float>(std::pow(kTapFalloff, k));
    tap_sum += tap_gains_[k] * tap_gains_[k];
  }
  for (float& gain : tap_gains_) {
    // Makes the squares of the tap gains sum to 1, which leaves the reflections' level to
    // early_gain_.
    gain = static_cast<float>(gain / std::sqrt(tap_sum));
  }
  late_delay_ = Samples(settings.reflections_delay + settings.late_delay);

  double mean_gain_squared = 0.0;
  // The dampers can only shorten the decay of high frequencies, so a ratio above 1 counts as 1.
  double hf_ratio = std::min(settings.decay_hf_ratio, 1.0f);
  for (uint32_t i = 0; i < kLineCount; ++i) {
    // At size 1 and density 0 the longest line is 2797 * 1.5, rounded to 4196 samples, which the
    // line ring must be able to hold.
    line_lengths_[i] =
        std::max<uint32_t>(64, static_cast<uint32_t>(std::lround(kLineBaseLengths[i] * scale)));
    // -60 dB after decay_time: each pass through a line of L samples loses 60 dB * L / T.
    double passes = kRate * settings.decay_time / line_lengths_[i];
    double gain = std::pow(10.0, -3.0 / passes);
    // The damper supplies only what the line gain has not already taken. With 10 passes and a
    // ratio of 0.5, gain is about 0.50 and hf_gain about 0.25, so the damper's gain at
    // hf_reference is about 0.50.
    double hf_gain = std::pow(10.0, -3.0 / (passes * hf_ratio));
    line_gains_[i] = static_cast<float>(gain);
    dampers_[i].coefficient = CoefficientForGain(hf_gain / gain, settings.hf_reference);
    mean_gain_squared += gain * gain / kLineCount;
  }
  // Scaled so the tail's energy matches its input's whatever the decay time.
  late_input_gain_ = static_cast<float>(std::sqrt(1.0 - mean_gain_squared)) * kUnitaryScale;

  early_diffuser_.gain = kMaxDiffuserGain * settings.early_diffusion;
  early_diffuser_.length =
      std::max<uint32_t>(1, static_cast<uint32_t>(kEarlyDiffuserLength * settings.size));
  // Process wraps only when the position reaches `length` exactly, so one left beyond a shortened
  // length would run off the buffer.
  early_diffuser_.position %= early_diffuser_.length;
  for (uint32_t d = 0; d < late_diffusers_.size(); ++d) {
    Allpass& diffuser = late_diffusers_[d];
    diffuser.gain = kMaxDiffuserGain * settings.late_diffusion;
    diffuser.length =
        std::max<uint32_t>(1, static_cast<uint32_t>(kLateDiffuserLengths[d] * settings.size));
    diffuser.position %= diffuser.length;
  }

  room_filter_.coefficient = CoefficientForGain(settings.room_hf_gain, settings.hf_reference);
  low_split_.coefficient = CoefficientForCutoff(settings.low_cutoff);
  high_split_.coefficient = CoefficientForCutoff(settings.high_cutoff);
  low_gain_ = settings.low_gain;
  high_gain_ = settings.high_gain;
  early_gain_ = settings.room_gain * settings.reflections_gain;
  late_gain_ = settings.room_gain * settings.late_gain * kUnitaryScale;
}

float ReverbProcessor::Early(uint8_t channel) const {
  float sum = 0.0f;
  for (uint32_t k = 0; k < kTapCount; ++k) {
    // The unsigned difference may wrap; the mask brings it back, which needs a power-of-two
    // capacity. With a capacity of 8, position 2 and delay 5 read slot 5.
    float tap = pre_delay_[(pre_position_ - tap_delays_[k]) & (kPreDelayCapacity - 1)];
    sum += Sign(channel + 1u, k) * tap_gains_[k] * tap;
  }
  return sum;
}

void ReverbProcessor::Process(float* samples, uint8_t channels, uint32_t frames) {
  if (channels == 0) {
    return;
  }
  // With six channels, channel 3 neither feeds the reverb nor receives it, so the average is over
  // five.
  bool six = channels == kAudioMaxChannels;
  constexpr uint8_t kLowFrequency = 3;
  float wet_channels = static_cast<float>(six ? channels - 1 : channels);
  for (uint32_t n = 0; n < frames; ++n) {
    float mono = 0.0f;
    for (uint8_t c = 0; c < channels; ++c) {
      if (!(six && c == kLowFrequency)) {
        mono += samples[c * frames + n];
      }
    }
    float x = room_filter_.Lowpass(mono / wet_channels);
    // Changes only the low band: a gain of 1 adds nothing, and 0.5 takes away half of the lows.
    x += (low_gain_ - 1.0f) * low_split_.Lowpass(x);
    float lows = high_split_.Lowpass(x);
    x = lows + high_gain_ * (x - lows);
    // Written before the taps are read, so a delay of 0 hears the current sample.
    pre_delay_[pre_position_] = early_diffuser_.Process(x);

    float late_in = pre_delay_[(pre_position_ - late_delay_) & (kPreDelayCapacity - 1)];
    for (Allpass& diffuser : late_diffusers_) {
      late_in = diffuser.Process(late_in);
    }
    late_in *= late_input_gain_;

    for (uint32_t i = 0; i < kLineCount; ++i) {
      float delayed = lines_[i][(line_position_ - line_lengths_[i]) & (kLineCapacity - 1)];
      line_outputs_[i] = dampers_[i].Lowpass(delayed * line_gains_[i]);
    }
    // Hadamard works in place, so it gets a copy; the unmixed line outputs are still needed for
    // the channels below.
    std::array<float, kLineCount> feedback = line_outputs_;
    Hadamard(feedback);
    for (uint32_t i = 0; i < kLineCount; ++i) {
      lines_[i][line_position_] = feedback[i] * kUnitaryScale + Sign(kLineCount - 1, i) * late_in;
    }

    for (uint8_t c = 0; c < channels; ++c) {
      if (six && c == kLowFrequency) {
        continue;
      }
      float late = 0.0f;
      for (uint32_t i = 0; i < kLineCount; ++i) {
        // Row 0 is all plus signs and is passed over. Six channels use rows 1 to 6, and row 7
        // carries the input into the lines.
        late += Sign(c + 1u, i) * line_outputs_[i];
      }
      samples[c * frames + n] += early_gain_ * Early(c) + late_gain_ * late;
    }
    // The rings advance once per sample frame, after every channel has read the same positions.
    pre_position_ = (pre_position_ + 1) & (kPreDelayCapacity - 1);
    line_position_ = (line_position_ + 1) & (kLineCapacity - 1);
  }
}

}  // namespace console::audio
