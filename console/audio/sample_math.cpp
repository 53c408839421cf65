#include "console/audio/sample_math.h"

#include <cmath>
#include <cstring>

#include "console/audio/audio_effect.h"

namespace console::audio {
namespace {

constexpr uint32_t kExponentBits = 0x7F800000u;  // all set: infinity or NaN

}  // namespace

bool ZeroNonFinite(float* samples, size_t count) {
  // A scan of the exponent bits first: it vectorises, and frames are nearly always clean.
  uint32_t found = 0;
  for (size_t i = 0; i < count; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &samples[i], sizeof(bits));
    found |= static_cast<uint32_t>((bits & kExponentBits) == kExponentBits);
  }
  if (found == 0) {
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    if (!std::isfinite(samples[i])) {
      samples[i] = 0.0f;
    }
  }
  return true;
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
