/*
 * Hands its init word and tuning to the base class and answers Process with success, leaving both
 * buffers untouched.
 */
#include "sound/effects/filter_settings_effect.h"

namespace starvane {

FilterSettingsEffect::FilterSettingsEffect(uint32_t init_word, const BiquadParameterTuning& tuning)
    : BiquadSettingsEffect(init_word, tuning) {}

int32_t FilterSettingsEffect::Process(console::AudioBuffer* /*input*/,
                                      console::AudioBuffer* /*output*/) {
  return console::kEffectOk;
}

}  // namespace starvane
