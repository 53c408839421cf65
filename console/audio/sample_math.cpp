#include "console/audio/sample_math.h"

#include <cmath>

#include "console/audio/audio_effect.h"

namespace console::audio {

bool ZeroNonFinite(float* samples, size_t count) {
  bool found = false;
  for (size_t i = 0; i < count; ++i) {
    if (!std::isfinite(samples[i])) {
      samples[i] = 0.0f;
      found = true;
    }
  }
  return found;
}

void ApplyGainRamp(float* samples, uint8_t channels, float from, float to) {
  if (from == 1.0f && to == 1.0f) {
    return;
  }
  float step = (to - from) / static_cast<float>(kAudioFrameSamples);
  for (uint8_t channel = 0; channel < channels; ++channel) {
    float* run = samples + static_cast<size_t>(channel) * kAudioFrameSamples;
    for (uint32_t i = 0; i < kAudioFrameSamples; ++i) {
      run[i] *= from + step * static_cast<float>(i + 1);
    }
  }
}

}  // namespace console::audio
