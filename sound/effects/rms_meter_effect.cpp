#include "sound/effects/rms_meter_effect.h"

#include <cmath>

#include "sound/effects/parameters.h"

namespace starvane {

RmsMeterEffect::RmsMeterEffect(uint32_t init_word) : CountedEffect(init_word) {}

int32_t RmsMeterEffect::GetParameter(uint8_t index, uint32_t /*kind*/,
                                     console::ParameterValue* out) {
  if (index != 1) {
    return RefuseParameter(out);
  }
  return AnswerFloat(out, level_);
}

int32_t RmsMeterEffect::SetParameter(uint8_t /*index*/, uint32_t /*kind*/, const void* /*value*/) {
  return console::kEffectOk;
}

int32_t RmsMeterEffect::Process(console::AudioBuffer* input, console::AudioBuffer* /*output*/) {
  const EffectFrame frame = DescribeFrame(input);
  float& sum = frame_sums_[frame_slot_];
  sum = 0.0f;
  for (uint32_t c = 0; c < frame.channel_count; ++c) {
    for (const float x : frame.Channel(c)) {
      sum = std::fma(x, x, sum);
    }
  }
  frame_slot_ = frame_slot_ + 1 == kWindowFrames ? 0 : frame_slot_ + 1;
  // A frame without channels counts as silence in the window, and with no channels to
  // divide by the published level stays as it was.
  if (frame.channel_count == 0) {
    return console::kEffectOk;
  }
  float total = 0.0f;
  for (const float frame_sum : frame_sums_) {
    total += frame_sum;
  }
  const float samples = static_cast<float>(frame.channel_count * kWindowFrames * kFrameSamples);
  level_ = std::sqrt(total / samples);
  return console::kEffectOk;
}

}  // namespace starvane
