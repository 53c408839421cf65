/*
 * Shapes each sample by its magnitude alone and then puts the sign back, with no memory between
 * samples. Process reads the stored gains and knee once the frame is open, so parameter writes
 * take effect without any derived state to refresh.
 */
#include "sound/effects/soft_limiter_effect.h"

#include <cmath>

#include "sound/effects/parameters.h"

namespace starvane {

SoftLimiterEffect::SoftLimiterEffect(uint32_t init_word, const SoftLimiterTuning& tuning)
    : SwitchedEffect(init_word), tuning_(&tuning), output_gain_(tuning.output_gain_default) {}

int32_t SoftLimiterEffect::SetParameter(uint8_t index, uint32_t /*kind*/, const void* value) {
  switch (index) {
    case 0:
      return StoreClamped(input_gain_, value, tuning_->gain);
    case 1:
      return StoreClamped(knee_width_, value, kUnitRange);
    case 2:
      return StoreClamped(output_gain_, value, tuning_->gain);
    case 3:
      return SetSwitch(value);
    default:
      return console::kEffectBadParameter;
  }
}

int32_t SoftLimiterEffect::GetParameter(uint8_t index, uint32_t /*kind*/,
                                        console::ParameterValue* out) {
  switch (index) {
    case 0:
      return AnswerFloat(out, input_gain_);
    case 1:
      return AnswerFloat(out, knee_width_);
    case 2:
      return AnswerFloat(out, output_gain_);
    case 3:
      return GetSwitch(out);
    default:
      return RefuseParameter(out);
  }
}

int32_t SoftLimiterEffect::Process(console::AudioBuffer* input, console::AudioBuffer* /*output*/) {
  const std::optional<EffectFrame> frame = OpenFrame(input);
  if (!frame) {
    return console::kEffectOk;
  }
  // The knee width stays within 0 to 1, and so does the threshold. The default width of 1 puts it
  // at 0, which bends even quiet samples.
  const float threshold = 1.0f - knee_width_;
  for (uint32_t c = 0; c < frame->channel_count; ++c) {
    for (float& x : frame->Channel(c)) {
      float a = std::fabs(x) * input_gain_;
      if (a > threshold) {
        // The curve meets the straight part without a jump: with a threshold of 0.5, 0.5 would
        // give 0.5 and 1.0 gives 1 / 1.5, about 0.667. With a threshold of 1 it yields a flat 1.0.
        a = a / ((1.0f + a) - threshold);
      }
      const float sign = x >= 0.0f ? 1.0f : tuning_->negative_sign;
      x = (a * output_gain_) * sign;
    }
  }
  return console::kEffectOk;
}

}  // namespace starvane
