// The parameters of a biquad stage, shared by the biquad filters and FilterSettingsEffect:
// 0 gain, 1 cutoff, 2 resonance (a change of these three marks the coefficients dirty),
// 3 output level, 4 enable switch.
#pragma once

#include "sound/effects/effect_base.h"
#include "sound/effects/effect_tuning.h"

namespace starvane {

class BiquadSettingsEffect : public SwitchedEffect {
 public:
  int32_t GetParameter(uint8_t index, uint32_t kind, console::ParameterValue* out) final;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) final;

 protected:
  BiquadSettingsEffect(uint32_t init_word, const BiquadParameterTuning& tuning);
  ~BiquadSettingsEffect() = default;

  const BiquadParameterTuning* parameter_tuning_;
  bool dirty_ = true;
  float gain_ = 1.0f;
  float cutoff_;
  float resonance_ = 0.0f;
  float output_level_ = 1.0f;

 private:
  // Stores a shaping parameter and marks the coefficients dirty when it changed.
  int32_t StoreShaping(float& field, const void* value, const ParameterRange& range);
};

}  // namespace starvane
