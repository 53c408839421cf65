/*
 * Filters each channel in place, with a separate history per channel and one coefficient set for
 * all. Process redesigns that set when the settings base class has marked it dirty, and does so
 * before any channel is filtered, so a frame never mixes old and new coefficients.
 */
#include "sound/effects/biquad_filter_effect.h"

#include <cmath>

namespace starvane {

template <FilterShape kShape>
BiquadFilter<kShape>::BiquadFilter(uint32_t init_word, const BiquadTuning& tuning)
    : BiquadSettingsEffect(init_word, tuning.parameters), tuning_(&tuning) {}

template <FilterShape kShape>
void BiquadFilter<kShape>::UpdateCoefficients() {
  const BiquadTuning& t = *tuning_;
  const float exponent = resonance_ * t.resonance_scale;
  // At resonance 0 the power is 1, so alpha is just s / q_divisor.
  const float q = static_cast<float>(std::pow(t.resonance_base, static_cast<double>(exponent)));
  const double w = static_cast<double>(cutoff_ * t.cutoff_angle);
  const float s = static_cast<float>(std::sin(w));
  const float c = static_cast<float>(std::cos(w));
  const float alpha = s / (t.q_divisor * q);
  const float ratio = kShape == FilterShape::kLowPass ? t.lowpass_ratio : t.highpass_ratio;
  coefficients_ = DesignBiquad(kShape, c, alpha, gain_, t.cos_factor, ratio);
}

template <FilterShape kShape>
void BiquadFilter<kShape>::Filter(std::span<float, kFrameSamples> samples, History& h) const {
  const BiquadCoefficients& k = coefficients_;
  for (float& x : samples) {
    const float p = k.b1 * h.x1;
    // The steps add up to y = b0 * (x + x2) + b1 * x1 - a1 * y1 - a2 * y2; b0 serves both outer
    // taps.
    const float q = std::fma(x + h.x2, k.b0, p);
    const float r = std::fma(k.a1, h.y1, -q);
    const float y = -std::fma(h.y2, k.a2, r);
    h.x2 = h.x1;
    h.x1 = x;
    h.y2 = h.y1;
    // The history keeps y before the output level, so the level never enters the recursion.
    h.y1 = y;
    x = y * output_level_;
  }
  // A non-finite sample would otherwise ring through the history for good.
  if (!std::isfinite(h.x1) || !std::isfinite(h.x2) || !std::isfinite(h.y1) ||
      !std::isfinite(h.y2)) {
    h = History{};
  }
}

template <FilterShape kShape>
int32_t BiquadFilter<kShape>::Process(console::AudioBuffer* input,
                                      console::AudioBuffer* /*output*/) {
  const std::optional<EffectFrame> frame = OpenFrame(input);
  // Without a frame, dirty_ and the histories stay as they are for the next one.
  if (!frame) {
    return console::kEffectOk;
  }
  if (dirty_) {
    UpdateCoefficients();
    dirty_ = false;
  }
  const uint32_t channels = frame->ChannelsUpTo(kEffectMaxChannels);
  for (uint32_t c = 0; c < channels; ++c) {
    Filter(frame->Channel(c), history_[c]);
  }
  return console::kEffectOk;
}

template class BiquadFilter<FilterShape::kLowPass>;
template class BiquadFilter<FilterShape::kHighPass>;

}  // namespace starvane
