// SoftLimiterEffect: a memoryless curve on every sample: input gain, linear up to a
// threshold of 1 - knee width, a rational soft clip above it that tends to 1.0, then the
// output gain. Parameters: 0 input gain, 1 knee width, 2 output gain, 3 enable switch.
#pragma once

#include "sound/effects/effect_base.h"
#include "sound/effects/effect_tuning.h"

namespace starvane {

class SoftLimiterEffect final : public SwitchedEffect {
 public:
  SoftLimiterEffect(uint32_t init_word, const SoftLimiterTuning& tuning);

  int32_t GetParameter(uint8_t index, uint32_t kind, console::ParameterValue* out) override;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override;
  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;

 private:
  const SoftLimiterTuning* tuning_;
  float input_gain_ = 1.0f;
  float knee_width_ = 1.0f;
  float output_gain_;
};

}  // namespace starvane
