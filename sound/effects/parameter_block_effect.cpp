/*
 * Stores clamped settings and hands them back without touching the audio. SetParameter and
 * GetParameter use the same index layout, so a value written at an index is read back from that
 * index after its clamp.
 */
#include "sound/effects/parameter_block_effect.h"

#include <algorithm>

#include "sound/effects/parameters.h"

namespace starvane {

ParameterBlockEffect::ParameterBlockEffect(uint32_t init_word, const BandSettingsTuning& tuning)
    : SwitchedEffect(init_word), tuning_(&tuning) {
  // band_ has no initialiser of its own; this copy gives it its first values, and the source must
  // not hold more than its five elements.
  std::copy(std::begin(tuning.setting_default), std::end(tuning.setting_default), band_.begin());
}

int32_t ParameterBlockEffect::SetParameter(uint8_t index, uint32_t /*kind*/, const void* value) {
  if (index == 0) {
    return StoreClamped(overall_, value, tuning_->overall);
  }
  if (index < kSwitchIndex) {
    // Indices 1 to 5 map to elements 0 to 4, for the value and its range alike: parameter 3 uses
    // band_[2] and setting[2].
    return StoreClamped(band_[index - 1], value, tuning_->setting[index - 1]);
  }
  return index == kSwitchIndex ? SetSwitch(value) : console::kEffectBadParameter;
}

int32_t ParameterBlockEffect::GetParameter(uint8_t index, uint32_t /*kind*/,
                                           console::ParameterValue* out) {
  if (index == 0) {
    return AnswerFloat(out, overall_);
  }
  if (index < kSwitchIndex) {
    return AnswerFloat(out, band_[index - 1]);
  }
  return index == kSwitchIndex ? GetSwitch(out) : RefuseParameter(out);
}

int32_t ParameterBlockEffect::Process(console::AudioBuffer* /*input*/,
                                      console::AudioBuffer* /*output*/) {
  return console::kEffectOk;
}

}  // namespace starvane
