// RmsMeterEffect: leaves the audio untouched and publishes, as parameter 1, the RMS level
// of the last twelve frames over all their channels. It keeps measuring while the global
// bypass is set.
#pragma once

#include <array>

#include "sound/effects/effect_base.h"

namespace starvane {

class RmsMeterEffect final : public CountedEffect {
 public:
  static constexpr uint32_t kWindowFrames = 12;

  explicit RmsMeterEffect(uint32_t init_word);

  int32_t GetParameter(uint8_t index, uint32_t kind, console::ParameterValue* out) override;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override;
  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;

 private:
  uint32_t frame_slot_ = 0;
  std::array<float, kWindowFrames> frame_sums_{};
  float level_ = 0.0f;
};

}  // namespace starvane
