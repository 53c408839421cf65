// PeakMeterEffect: leaves the audio untouched and publishes, as parameter 0, the largest
// absolute sample since a reader last wrote parameter 0 (its reset).
#pragma once

#include "sound/effects/effect_base.h"
#include "sound/effects/effect_tuning.h"

namespace starvane {

class PeakMeterEffect final : public CountedEffect {
 public:
  PeakMeterEffect(uint32_t init_word, const PeakMeterTuning& tuning);

  int32_t GetParameter(uint8_t index, uint32_t kind, console::ParameterValue* out) override;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override;
  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;

 private:
  const PeakMeterTuning* tuning_;
  float peak_ = 0.0f;
};

}  // namespace starvane
