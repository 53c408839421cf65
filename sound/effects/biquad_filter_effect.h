// BiquadFilterEffect (resonant low-pass) and BiquadFilterEffect2 (the matching high-pass):
// a second-order filter over every channel of each frame. Coefficients are derived again
// on the first frame processed after gain, cutoff or resonance changed; the gain acts
// inside the filter, the output level after it.
#pragma once

#include <array>

#include "sound/effects/biquad_design.h"
#include "sound/effects/biquad_settings_effect.h"

namespace starvane {

template <FilterShape kShape>
class BiquadFilter final : public BiquadSettingsEffect {
 public:
  BiquadFilter(uint32_t init_word, const BiquadTuning& tuning);

  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;

 private:
  struct History {
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
  };

  void UpdateCoefficients();
  void Filter(std::span<float, kFrameSamples> samples, History& history) const;

  const BiquadTuning* tuning_;
  BiquadCoefficients coefficients_;
  std::array<History, kEffectMaxChannels> history_{};
};

using BiquadFilterEffect = BiquadFilter<FilterShape::kLowPass>;
using BiquadFilterEffect2 = BiquadFilter<FilterShape::kHighPass>;

extern template class BiquadFilter<FilterShape::kLowPass>;
extern template class BiquadFilter<FilterShape::kHighPass>;

}  // namespace starvane
