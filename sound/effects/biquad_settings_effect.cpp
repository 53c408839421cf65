/*
 * Clamps, stores and reads back the settings of a biquad stage. The link to the coefficients is
 * dirty_: it is raised here, and a derived class such as BiquadFilter clears it after redesigning.
 */
#include "sound/effects/biquad_settings_effect.h"

#include "sound/effects/parameters.h"

namespace starvane {

// Only the address of the tuning is kept, so it must outlive the effect. dirty_ starts true, which
// gets the defaults designed before any parameter is set.
BiquadSettingsEffect::BiquadSettingsEffect(uint32_t init_word, const BiquadParameterTuning& tuning)
    : SwitchedEffect(init_word), parameter_tuning_(&tuning), cutoff_(tuning.cutoff_default) {}

int32_t BiquadSettingsEffect::StoreShaping(float& field, const void* value,
                                           const ParameterRange& range) {
  const std::optional<float> v = ReadParameterValue(value);
  if (!v) {
    return console::kEffectBadParameter;
  }
  const float clamped = range.Clamp(*v);
  // The clamped value is compared, so pushing a setting further past a limit it already sits at
  // causes no redesign.
  if (clamped != field) {
    field = clamped;
    dirty_ = true;
  }
  return console::kEffectOk;
}

int32_t BiquadSettingsEffect::SetParameter(uint8_t index, uint32_t /*kind*/, const void* value) {
  switch (index) {
    case 0:
      return StoreShaping(gain_, value, parameter_tuning_->gain);
    case 1:
      return StoreShaping(cutoff_, value, parameter_tuning_->cutoff);
    case 2:
      return StoreShaping(resonance_, value, kUnitRange);
    case 3:
      // The level is applied after the filter, so no redesign is needed.
      return StoreClamped(output_level_, value, parameter_tuning_->output_level);
    case 4:
      return SetSwitch(value);
    default:
      return console::kEffectBadParameter;
  }
}

int32_t BiquadSettingsEffect::GetParameter(uint8_t index, uint32_t /*kind*/,
                                           console::ParameterValue* out) {
  switch (index) {
    case 0:
      return AnswerFloat(out, gain_);
    case 1:
      return AnswerFloat(out, cutoff_);
    case 2:
      return AnswerFloat(out, resonance_);
    case 3:
      return AnswerFloat(out, output_level_);
    case 4:
      return GetSwitch(out);
    default:
      return RefuseParameter(out);
  }
}

}  // namespace starvane
