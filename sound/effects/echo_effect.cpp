/*
 * Delays each channel through a ring that is read one whole block per frame, while the input is
 * resampled onto a varying number of ring positions. Writing more or fewer than 256 positions is
 * what changes the delay. The channels share the write position, the read block and the smoothed
 * delay, so these advance once per frame. mute_state_ trails mute_request_ by a frame, and the
 * frame where they differ carries the fade.
 */
#include "sound/effects/echo_effect.h"

#include <algorithm>
#include <cmath>

#include "sound/effects/parameters.h"

namespace starvane {

EchoEffect::EchoEffect(uint32_t init_word, const EchoTuning& tuning)
    : SwitchedEffect(init_word), tuning_(&tuning) {
  // For a constant delay the smoother settles at 2 * b0 / (1 - a1) times the delay, which reduces
  // to 2 * smoothing_gain; a gain of 0.5 therefore settles on the delay itself.
  const float m = static_cast<float>(std::atan(tuning.smoothing_constant));
  const float u = (m - 1.0f) / (m + 1.0f);
  smoothing_a1_ = -u;
  smoothing_b0_ = (1.0f + u) * tuning.smoothing_gain;
}

int32_t EchoEffect::SetParameter(uint8_t index, uint32_t /*kind*/, const void* value) {
  const ParameterRange delay_range{0.0f, tuning_->delay_limit};
  switch (index) {
    case 0:
      return StoreClamped(setting0_, value, kUnitRange);
    case 1:
    // Both indices set the delay; 1 also requests the mute and 2 lifts it. A refused value leaves
    // the request unchanged.
    case 2: {
      const int32_t result = StoreClamped(delay_, value, delay_range);
      if (result == console::kEffectOk) {
        mute_request_ = index == 1;
      }
      return result;
    }
    case 3:
      return StoreClamped(setting3_, value, kUnitRange);
    case 4:
      return SetSwitch(value);
    // Accepted without storing anything; it reads back as 0.
    case 5:
      return console::kEffectOk;
    default:
      return console::kEffectBadParameter;
  }
}

int32_t EchoEffect::GetParameter(uint8_t index, uint32_t /*kind*/, console::ParameterValue* out) {
  switch (index) {
    case 0:
      return AnswerFloat(out, setting0_);
    case 2:
      return AnswerFloat(out, delay_);
    case 3:
      return AnswerFloat(out, setting3_);
    case 4:
      return GetSwitch(out);
    case 5:
      return AnswerFloat(out, 0.0f);
    default:  // parameter 1 can be written but not read
      return RefuseParameter(out);
  }
}

float EchoEffect::StepSmoother(float delay) {
  if (mute_state_) {
    // Muted: nothing audible is written, so the distance may jump straight to the delay.
    smoother_input_ = delay;
    smoothed_delay_ = delay;
    return delay;
  }
  const float sum = delay + smoother_input_;
  const float feedback = smoothed_delay_ * smoothing_a1_;
  smoothed_delay_ = std::fma(sum, smoothing_b0_, feedback);
  smoother_input_ = delay;
  // The result feeds the next step, so a non-finite value would persist without this restart from
  // the delay.
  if (!std::isfinite(smoothed_delay_)) {
    smoothed_delay_ = delay;
  }
  return smoothed_delay_;
}

void EchoEffect::ShapeInput(const EffectFrame& frame, uint32_t channels) const {
  const float fade_step = tuning_->fade_step;
  for (uint32_t c = 0; c < channels; ++c) {
    std::span<float, kFrameSamples> samples = frame.Channel(c);
    // Called only when the state or the request is set, so a clear state here means that a mute
    // has just been requested.
    if (!mute_state_) {
      for (uint32_t n = 0; n < kFrameSamples; ++n) {  // fading out
        samples[n] *= 1.0f - static_cast<float>(n) * fade_step;
      }
    } else if (mute_request_) {
      std::fill(samples.begin(), samples.end(), 0.0f);  // held muted
    } else {
      for (uint32_t n = 0; n < kFrameSamples; ++n) {  // fading in
        samples[n] = samples[n] * static_cast<float>(n) * fade_step;
      }
    }
  }
}

uint32_t EchoEffect::TargetDistance(float target) const {
  const float samples = tuning_->delay_scale * target;
  // Written as a negation so that NaN also gives 0 and never reaches the integer cast.
  if (!(samples > 0.0f)) {
    return 0;
  }
  return samples >= static_cast<float>(kMaxDistance) ? kMaxDistance
                                                     : static_cast<uint32_t>(samples);
}

uint32_t EchoEffect::WriteResampled(uint32_t channel, std::span<const float, kFrameSamples> input,
                                    uint32_t count) {
  // The frame's samples, one sample back from the previous frame's last, are stretched or
  // squeezed onto `count` line positions.
  std::array<float, kLineLength>& line = lines_[channel];
  // The caller passes a count of at least 1, so this never divides by zero.
  const double step = tuning_->frame_span / count;
  uint32_t position = write_position_;
  for (uint32_t k = 0; k < count; ++k) {
    const double p = k == 0 ? tuning_->start_position : k * step;
    const uint32_t n = static_cast<uint32_t>(p);
    // Position p lies between input[n - 1] and input[n]: 2.25 gives a quarter of the way from
    // input[1] to input[2]. Below 1, the earlier neighbour is the previous frame's last sample.
    const float previous = n == 0 ? last_input_[channel] : input[n - 1];
    const float next = input[n];
    line[position] = previous + (next - previous) * static_cast<float>(p - n);
    position = position + 1 == kLineLength ? 0 : position + 1;
  }
  last_input_[channel] = input[kFrameSamples - 1];
  return position;
}

int32_t EchoEffect::Process(console::AudioBuffer* input, console::AudioBuffer* /*output*/) {
  if (EffectsBypassed()) {
    return console::kEffectOk;
  }
  if (!enabled_) {
    // The ring stands still while switched off, and the mute state follows without a fade.
    mute_state_ = mute_request_;
    return console::kEffectOk;
  }
  const EffectFrame frame = DescribeFrame(input);
  const uint32_t channels = frame.ChannelsUpTo(kEffectMaxChannels);

  const int32_t read_start = static_cast<int32_t>(read_block_ * kFrameSamples);
  int32_t distance = static_cast<int32_t>(write_position_) - read_start;
  // A negative difference means that the write position has wrapped round the ring and the read
  // block has not.
  if (distance < 0) {
    distance += kLineLength;
  }
  const float target = StepSmoother(delay_);
  if (mute_state_ || mute_request_) {
    ShapeInput(frame, channels);
  }

  // Moving toward a shorter distance writes one sample a frame, so the distance shrinks by
  // at most 255 samples per frame; a longer one is reached within the frame.
  const int32_t gap = static_cast<int32_t>(TargetDistance(target)) - distance;
  // The read side moves 256 per frame, so the distance changes by count - 256. A gap of 0 writes
  // 256 and keeps it, 100 writes 356, and -300 writes 1 and leaves 45 for later frames.
  const uint32_t count = gap < -255 ? 1u : static_cast<uint32_t>(gap + 256);

  uint32_t next_write = write_position_;
  for (uint32_t c = 0; c < channels; ++c) {
    std::span<float, kFrameSamples> samples = frame.Channel(c);
    // The write comes before the read: at distance 0 with a count of 256, the block copied out is
    // the one just written. It must also take its input before the copy overwrites the samples.
    next_write = WriteResampled(c, samples, count);
    const float* block = lines_[c].data() + read_start;
    std::copy(block, block + kFrameSamples, samples.begin());
  }
  // Stored after the loop, because every channel has to start writing at the same position.
  write_position_ = next_write;
  read_block_ = read_block_ + 1 == kLineBlocks ? 0 : read_block_ + 1;
  // Updated last, since the smoother and the fades above need the previous frame's state.
  mute_state_ = mute_request_;
  return console::kEffectOk;
}

}  // namespace starvane
