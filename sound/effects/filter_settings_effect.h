// FilterSettingsEffect: holds the five settings of a biquad stage with their validation
// and read-back (its cutoff runs down to 0.0), and processes no audio.
#pragma once

#include "sound/effects/biquad_settings_effect.h"

namespace starvane {

class FilterSettingsEffect final : public BiquadSettingsEffect {
 public:
  FilterSettingsEffect(uint32_t init_word, const BiquadParameterTuning& tuning);

  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;
};

}  // namespace starvane
