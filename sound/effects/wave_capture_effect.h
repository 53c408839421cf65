// WaveCaptureEffect: leaves the audio untouched and keeps every eighth sample of the
// frames' mono sum. Parameter 0 hands out the 256-float output block, the last eight
// frames' captures oldest first.
#pragma once

#include <array>

#include "sound/effects/effect_base.h"

namespace starvane {

class WaveCaptureEffect final : public CountedEffect {
 public:
  static constexpr uint32_t kCaptureLength = 256;
  static constexpr uint32_t kCaptureStride = 8;

  explicit WaveCaptureEffect(uint32_t init_word);

  int32_t GetParameter(uint8_t index, uint32_t kind, console::ParameterValue* out) override;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override;
  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;

 private:
  uint32_t write_position_ = 0;
  std::array<float, kCaptureLength> ring_{};
  std::array<float, kCaptureLength> output_{};
};

}  // namespace starvane
