/*
 * Thins each frame to every eighth sample, sums the channels into a ring and then unrolls the ring
 * into a linear output block. The ring is the working state; GetParameter hands out only the
 * unrolled copy, which is rebuilt after each captured frame.
 */
#include "sound/effects/wave_capture_effect.h"

#include <algorithm>

#include "sound/effects/parameters.h"

namespace starvane {

WaveCaptureEffect::WaveCaptureEffect(uint32_t init_word) : CountedEffect(init_word) {}

int32_t WaveCaptureEffect::GetParameter(uint8_t index, uint32_t /*kind*/,
                                        console::ParameterValue* out) {
  if (index != 0) {
    return RefuseParameter(out);
  }
  return AnswerBlock(out, output_.data(), sizeof(output_));
}

int32_t WaveCaptureEffect::SetParameter(uint8_t /*index*/, uint32_t /*kind*/,
                                        const void* /*value*/) {
  return console::kEffectOk;
}

int32_t WaveCaptureEffect::Process(console::AudioBuffer* input, console::AudioBuffer* /*output*/) {
  const std::optional<EffectFrame> frame = OpenFrameUnlessBypassed(input);
  if (!frame || frame->channel_count == 0) {
    return console::kEffectOk;
  }
  // Every channel adds into the same slots, starting again from the stored position.
  uint32_t w = write_position_;
  for (uint32_t c = 0; c < frame->channel_count; ++c) {
    const std::span<float, kFrameSamples> samples = frame->Channel(c);
    w = write_position_;
    for (uint32_t n = 0; n < kFrameSamples; n += kCaptureStride) {
      // The first channel replaces the oldest captures and the others add to it; adding from the
      // start would mix in old frames.
      ring_[w] = c == 0 ? samples[n] : samples[n] + ring_[w];
      w = w + 1 == kCaptureLength ? 0 : w + 1;
    }
  }
  // The position moves once per frame, by 256 / 8 = 32 slots, however many channels there are.
  write_position_ = w;
  // The next slot to be overwritten is the oldest. With the position at 32, slots 32 to 255 go
  // first and slots 0 to 31 follow at output 224; at 0 the second copy is empty.
  const auto oldest = ring_.begin() + write_position_;
  std::copy(oldest, ring_.end(), output_.begin());
  std::copy(ring_.begin(), oldest, output_.begin() + (ring_.end() - oldest));
  return console::kEffectOk;
}

}  // namespace starvane
