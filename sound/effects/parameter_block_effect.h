// ParameterBlockEffect: holds the overall setting and the five settings of one band of a
// band-split stage (parameters 0..5, clamped) and an enable switch (6); processes no audio.
#pragma once

#include <array>

#include "sound/effects/effect_base.h"
#include "sound/effects/effect_tuning.h"

namespace starvane {

class ParameterBlockEffect final : public SwitchedEffect {
 public:
  ParameterBlockEffect(uint32_t init_word, const BandSettingsTuning& tuning);

  int32_t GetParameter(uint8_t index, uint32_t kind, console::ParameterValue* out) override;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override;
  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;

 private:
  static constexpr uint8_t kSwitchIndex = 6;

  const BandSettingsTuning* tuning_;
  float overall_ = 1.0f;
  std::array<float, 5> band_;
};

}  // namespace starvane
