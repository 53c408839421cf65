// OnePoleFilterEffect (low-pass) and OnePoleFilterEffect2 (the matching high-pass): a
// first-order filter over every channel of each frame. Parameters: 0 input gain (before
// the filter), 1 cutoff (derives the coefficients at once), 2 output level (after the
// filter), 3 enable switch.
#pragma once

#include <array>

#include "sound/effects/effect_base.h"
#include "sound/effects/effect_tuning.h"
#include "sound/effects/filter_shape.h"

namespace starvane {

template <FilterShape kShape>
class OnePoleFilter final : public SwitchedEffect {
 public:
  OnePoleFilter(uint32_t init_word, const OnePoleTuning& tuning);

  int32_t GetParameter(uint8_t index, uint32_t kind, console::ParameterValue* out) override;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override;
  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;

 private:
  struct History {
    float u1 = 0.0f;
    float y1 = 0.0f;
  };

  void DeriveCoefficients();
  void Filter(std::span<float, kFrameSamples> samples, History& history) const;

  const OnePoleTuning* tuning_;
  float input_gain_ = 1.0f;
  float cutoff_ = 1.0f;
  float output_level_ = 1.0f;
  float b_ = 0.0f;  // numerator: y = b * (u +- u1) + a * y1
  float a_ = 0.0f;
  std::array<History, kEffectMaxChannels> history_{};
};

using OnePoleFilterEffect = OnePoleFilter<FilterShape::kLowPass>;
using OnePoleFilterEffect2 = OnePoleFilter<FilterShape::kHighPass>;

extern template class OnePoleFilter<FilterShape::kLowPass>;
extern template class OnePoleFilter<FilterShape::kHighPass>;

}  // namespace starvane
