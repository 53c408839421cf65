// A sound being made: interleaved samples in doubles, mixed into and shaped before they
// become 16-bit PCM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace starvane::pack::synth {

struct Signal {
  Signal(uint32_t channelCount, uint32_t sampleRate, uint32_t frames)
      : channels(channelCount), rate(sampleRate), samples(size_t{frames} * channelCount, 0.0) {}

  uint32_t Frames() const { return static_cast<uint32_t>(samples.size() / channels); }
  double& At(uint32_t frame, uint32_t channel) {
    return samples[size_t{frame} * channels + channel];
  }

  uint32_t channels;
  uint32_t rate;
  std::vector<double> samples;
};

}  // namespace starvane::pack::synth
