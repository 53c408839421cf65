/*
 * Scans all channels of each opened frame and raises one running maximum, which lasts from frame
 * to frame. Reading it does not reset it; a write replaces it, and the next frames build on the
 * written value.
 */
#include "sound/effects/peak_meter_effect.h"

#include <cmath>

#include "sound/effects/parameters.h"

namespace starvane {

PeakMeterEffect::PeakMeterEffect(uint32_t init_word, const PeakMeterTuning& tuning)
    : CountedEffect(init_word), tuning_(&tuning) {}

int32_t PeakMeterEffect::GetParameter(uint8_t index, uint32_t /*kind*/,
                                      console::ParameterValue* out) {
  if (index != 0) {
    return RefuseParameter(out);
  }
  return AnswerFloat(out, peak_);
}

int32_t PeakMeterEffect::SetParameter(uint8_t index, uint32_t /*kind*/, const void* value) {
  if (index != 0) {
    return console::kEffectBadParameter;
  }
  // The written value becomes the new floor: after writing 0.25, if the range allows it, the meter
  // reads 0.25 until a sample reaches beyond it.
  return StoreClamped(peak_, value, tuning_->peak);
}

int32_t PeakMeterEffect::Process(console::AudioBuffer* input, console::AudioBuffer* /*output*/) {
  const std::optional<EffectFrame> frame = OpenFrameUnlessBypassed(input);
  if (!frame) {
    return console::kEffectOk;
  }
  for (uint32_t c = 0; c < frame->channel_count; ++c) {
    for (const float x : frame->Channel(c)) {
      const float magnitude = std::fabs(x);
      // A NaN sample fails this comparison and so cannot replace the peak.
      if (peak_ <= magnitude) {
        peak_ = magnitude;
      }
    }
  }
  return console::kEffectOk;
}

}  // namespace starvane
