/*
 * Runs each sample through a one-step recursion that mixes the current input, the previous input
 * and the previous output, with two weights computed from the cutoff. SetParameter changes the
 * gains and cutoff; a changed cutoff goes through DeriveCoefficients, so Process works with ready
 * weights. Process then hands each channel to Filter along with that channel's own history, which
 * carries the recursion from one frame to the next.
 */
#include "sound/effects/one_pole_filter_effect.h"

#include <cmath>

#include "sound/effects/parameters.h"

namespace starvane {

template <FilterShape kShape>
OnePoleFilter<kShape>::OnePoleFilter(uint32_t init_word, const OnePoleTuning& tuning)
    : SwitchedEffect(init_word), tuning_(&tuning) {
  // The weights start at zero and SetParameter skips a cutoff equal to the stored one, so without
  // this call writing the default 1.0 would leave the filter silent.
  DeriveCoefficients();
}

template <FilterShape kShape>
void OnePoleFilter<kShape>::DeriveCoefficients() {
  const float w = cutoff_ * tuning_->cutoff_scale;
  const float t = static_cast<float>(std::atan(static_cast<double>(w)));
  // For w >= 0 the arctangent keeps t below pi/2, so d runs from -1 to about 0.22. At t = 1, d and
  // a_ are 0 and b_ equals the numerator factor for both shapes.
  const float d = (t - 1.0f) / (t + 1.0f);
  a_ = -d;
  b_ = tuning_->numerator_factor * (kShape == FilterShape::kLowPass ? 1.0f + d : 1.0f - d);
}

template <FilterShape kShape>
int32_t OnePoleFilter<kShape>::SetParameter(uint8_t index, uint32_t /*kind*/, const void* value) {
  switch (index) {
    case 0:
      return StoreClamped(input_gain_, value, tuning_->input_gain);
    case 1: {
      const std::optional<float> v = ReadParameterValue(value);
      if (!v) {
        return console::kEffectBadParameter;
      }
      const float clamped = tuning_->cutoff.Clamp(*v);
      if (clamped != cutoff_) {
        cutoff_ = clamped;
        DeriveCoefficients();
      }
      return console::kEffectOk;
    }
    case 2:
      return StoreClamped(output_level_, value, tuning_->output_level);
    case 3:
      return SetSwitch(value);
    default:
      return console::kEffectBadParameter;
  }
}

template <FilterShape kShape>
int32_t OnePoleFilter<kShape>::GetParameter(uint8_t index, uint32_t /*kind*/,
                                            console::ParameterValue* out) {
  switch (index) {
    case 0:
      return AnswerFloat(out, input_gain_);
    case 1:
      return AnswerFloat(out, cutoff_);
    case 2:
      return AnswerFloat(out, output_level_);
    case 3:
      return GetSwitch(out);
    default:
      return RefuseParameter(out);
  }
}

template <FilterShape kShape>
void OnePoleFilter<kShape>::Filter(std::span<float, kFrameSamples> samples, History& h) const {
  for (float& x : samples) {
    const float u = x * input_gain_;
    float y;
    if constexpr (kShape == FilterShape::kLowPass) {
      const float s = u + h.u1;
      const float p = a_ * h.y1;
      y = std::fma(s, b_, p);
    } else {
      // The high-pass subtracts the previous input, so a constant input cancels here and the
      // output just decays by a_ per sample.
      const float p = h.u1 * b_;
      const float q = std::fma(b_, u, -p);
      y = std::fma(a_, h.y1, q);
    }
    // History holds the input after its gain and the output before its level, so changing the
    // output level does not disturb the feedback.
    h.u1 = u;
    h.y1 = y;
    x = y * output_level_;
  }
  // A non-finite sample would otherwise stay in the feedback for good.
  if (!std::isfinite(h.u1) || !std::isfinite(h.y1)) {
    h = History{};
  }
}

template <FilterShape kShape>
int32_t OnePoleFilter<kShape>::Process(console::AudioBuffer* input,
                                       console::AudioBuffer* /*output*/) {
  const std::optional<EffectFrame> frame = OpenFrame(input);
  if (!frame) {
    return console::kEffectOk;
  }
  // history_ has kEffectMaxChannels entries, so the channel index must stay below that.
  const uint32_t channels = frame->ChannelsUpTo(kEffectMaxChannels);
  for (uint32_t c = 0; c < channels; ++c) {
    Filter(frame->Channel(c), history_[c]);
  }
  return console::kEffectOk;
}

// The member bodies live in this source file, so a further shape needs a line here and a matching
// extern declaration in the header.
template class OnePoleFilter<FilterShape::kLowPass>;
template class OnePoleFilter<FilterShape::kHighPass>;

}  // namespace starvane
