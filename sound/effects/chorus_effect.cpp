#include "sound/effects/chorus_effect.h"

#include <cmath>

#include "sound/effects/parameters.h"

namespace starvane {
namespace {

// The read trails the write by the delay plus two samples; a delay above this would
// reach past the oldest sample of the ring.
constexpr float kLongestDelay = static_cast<float>(ChorusEffect::kRingLength - 3);

}  // namespace

ChorusEffect::ChorusEffect(uint32_t init_word, const ChorusTuning& tuning)
    : CountedEffect(init_word),
      tuning_(&tuning),
      wet_gain_(tuning.wet_default),
      rate_(tuning.rate_default) {}

int32_t ChorusEffect::SetParameter(uint8_t index, uint32_t /*kind*/, const void* value) {
  switch (index) {
    case 0:
      return StoreClamped(dry_gain_, value, tuning_->dry_gain);
    case 1:
      return StoreClamped(wet_gain_, value, tuning_->wet_gain);
    case 2:
      return StoreClamped(phase_, value, kUnitRange);
    case 3:
      return StoreClamped(rate_, value, tuning_->rate);
    case 4:
      return StoreClamped(depth_, value, kUnitRange);
    case 5:
      return StoreClamped(feedback_, value, tuning_->feedback);
    default:
      return console::kEffectBadParameter;
  }
}

int32_t ChorusEffect::GetParameter(uint8_t index, uint32_t /*kind*/, console::ParameterValue* out) {
  switch (index) {
    case 0:
      return AnswerFloat(out, dry_gain_);
    case 1:
      return AnswerFloat(out, wet_gain_);
    case 2:
      return AnswerFloat(out, phase_);
    case 3:
      return AnswerFloat(out, rate_);
    case 4:
      return AnswerFloat(out, depth_);
    case 5:
      return AnswerFloat(out, feedback_);
    default:
      return RefuseParameter(out);
  }
}

float ChorusEffect::SweepDelay() {
  const ChorusTuning& t = *tuning_;
  phase_ = std::fma(rate_, t.phase_step, phase_);
  if (phase_ > t.phase_cycle) {
    phase_ -= t.phase_cycle;
  }
  const float sine = static_cast<float>(std::sin(static_cast<double>(phase_)));
  const float modulation = t.lfo_scale * (sine + 1.0f) * depth_;
  const float delay = std::fma(modulation, t.delay_scale, t.delay_offset);
  if (!(delay >= 0.0f)) {
    return 0.0f;
  }
  return delay > kLongestDelay ? kLongestDelay : delay;
}

void ChorusEffect::Mix(std::span<float, kFrameSamples> samples, Ring& ring, float delay) const {
  const uint32_t whole = static_cast<uint32_t>(delay);
  const float fraction = delay - static_cast<float>(whole);
  const float near_weight = 1.0f - fraction;
  // Reading starts `whole + 3` samples back, wrapped into the ring.
  uint32_t far = (write_position_ + 2 * kRingLength - whole - 3) % kRingLength;
  uint32_t position = write_position_;
  bool finite = true;
  for (float& x : samples) {
    const uint32_t near = far + 1 == kRingLength ? 0 : far + 1;
    const float y = std::fma(ring[near] - ring[far], near_weight, ring[far]);
    const float wet = wet_gain_ * y;
    ring[position] = std::fma(wet, feedback_, x);
    finite = finite && std::isfinite(ring[position]);
    x = wet + dry_gain_ * x;
    position = position + 1 == kRingLength ? 0 : position + 1;
    far = near;
  }
  // A non-finite sample would otherwise circulate in the feedback for good.
  if (!finite) {
    ring.fill(0.0f);
  }
}

int32_t ChorusEffect::Process(console::AudioBuffer* input, console::AudioBuffer* /*output*/) {
  if (EffectsBypassed()) {
    return console::kEffectOk;
  }
  depth_ = tuning_->lfo_scale;
  feedback_ = tuning_->feedback_setting;
  const EffectFrame frame = DescribeFrame(input);
  const float delay = SweepDelay();
  const uint32_t channels = frame.ChannelsUpTo(kEffectMaxChannels);
  for (uint32_t c = 0; c < channels; ++c) {
    Mix(frame.Channel(c), rings_[c], delay);
  }
  // 256 samples are a whole number of trips round the ring: the write position is back
  // where it started, so it needs no update.
  return console::kEffectOk;
}

}  // namespace starvane
