/*
 * Stores band and crossover settings and designs a low-pass and high-pass pair for each crossover.
 * There is no dirty flag: the constructor and SetCrossover redesign at once, so lowpass() and
 * highpass() match the stored crossovers between calls. SetParameter and GetParameter share
 * Locate, which keeps their index layouts the same.
 */
#include "sound/effects/coefficient_set_effect.h"

#include <algorithm>
#include <cmath>

#include "sound/effects/parameters.h"

namespace starvane {
namespace {

template <uint32_t kCrossovers>
const float* CrossoverDefaults(const CoefficientSetTuning& tuning) {
  if constexpr (kCrossovers == 3) {
    return tuning.four_band_crossover_default;
  } else {
    // The condition depends on the template argument, so a band count other than 3 or 4 fails to
    // compile here instead of picking the wrong defaults.
    static_assert(kCrossovers == 2);
    return tuning.three_band_crossover_default;
  }
}

}  // namespace

template <uint32_t kBands>
CoefficientSet<kBands>::CoefficientSet(uint32_t init_word, const CoefficientSetTuning& tuning)
    : SwitchedEffect(init_word), tuning_(&tuning) {
  // bands_ and crossovers_ have no initialisers in the class, so every element must be filled
  // here.
  for (std::array<float, 5>& band : bands_) {
    std::copy(std::begin(tuning.bands.setting_default), std::end(tuning.bands.setting_default),
              band.begin());
  }
  const float* defaults = CrossoverDefaults<kCrossovers>(tuning);
  for (uint32_t c = 0; c < kCrossovers; ++c) {
    crossovers_[c] = defaults[c];
    DesignCrossover(c);
  }
}

template <uint32_t kBands>
std::optional<typename CoefficientSet<kBands>::Slot> CoefficientSet<kBands>::Locate(uint8_t index) {
  // The upper bound refuses the last band's setting 5, as N bands have only N - 1 crossovers. With
  // four bands, index 12 gives band 1, setting 5, which is crossover 1, while 24 is refused. Index
  // 0 must go first, since the unsigned subtraction would wrap.
  if (index == 0 || index >= 6 * kBands) {
    return std::nullopt;
  }
  return Slot{(index - 1u) / 6u, (index - 1u) % 6u};
}

template <uint32_t kBands>
void CoefficientSet<kBands>::DesignCrossover(uint32_t crossover) {
  const CoefficientSetTuning& t = *tuning_;
  const double w = static_cast<double>(crossovers_[crossover] * t.crossover_angle);
  const float s = static_cast<float>(std::sin(w));
  const float c = static_cast<float>(std::cos(w));
  // There is no resonance here: alpha follows the sine alone, and alpha_factor is also the
  // low-pass numerator ratio.
  const float alpha = t.alpha_factor * s;
  lowpass_[crossover] =
      DesignBiquad(FilterShape::kLowPass, c, alpha, 1.0f, t.cos_factor, t.alpha_factor);
  highpass_[crossover] =
      DesignBiquad(FilterShape::kHighPass, c, alpha, 1.0f, t.cos_factor, t.highpass_ratio);
}

template <uint32_t kBands>
int32_t CoefficientSet<kBands>::SetCrossover(uint32_t crossover, const void* value) {
  const std::optional<float> v = ReadParameterValue(value);
  if (!v) {
    return console::kEffectBadParameter;
  }
  const float clamped = kUnitRange.Clamp(*v);
  if (clamped != crossovers_[crossover]) {
    crossovers_[crossover] = clamped;
    DesignCrossover(crossover);
  }
  return console::kEffectOk;
}

template <uint32_t kBands>
int32_t CoefficientSet<kBands>::SetParameter(uint8_t index, uint32_t /*kind*/, const void* value) {
  if (index == 0) {
    return StoreClamped(overall_, value, tuning_->bands.overall);
  }
  // Tested before Locate, which would refuse this index: it is 25 for four bands, past the limit
  // of 24.
  if (index == kSwitchIndex) {
    return SetSwitch(value);
  }
  const std::optional<Slot> slot = Locate(index);
  if (!slot) {
    return console::kEffectBadParameter;
  }
  // Setting 5 has no place in the five-element band array; Locate has already made sure that the
  // crossover exists.
  if (slot->setting == 5) {
    return SetCrossover(slot->band, value);
  }
  return StoreClamped(bands_[slot->band][slot->setting], value,
                      tuning_->bands.setting[slot->setting]);
}

template <uint32_t kBands>
int32_t CoefficientSet<kBands>::GetParameter(uint8_t index, uint32_t /*kind*/,
                                             console::ParameterValue* out) {
  if (index == 0) {
    return AnswerFloat(out, overall_);
  }
  if (index == kSwitchIndex) {
    return GetSwitch(out);
  }
  const std::optional<Slot> slot = Locate(index);
  if (!slot) {
    return RefuseParameter(out);
  }
  return AnswerFloat(
      out, slot->setting == 5 ? crossovers_[slot->band] : bands_[slot->band][slot->setting]);
}

template <uint32_t kBands>
int32_t CoefficientSet<kBands>::Process(console::AudioBuffer* /*input*/,
                                        console::AudioBuffer* /*output*/) {
  return console::kEffectOk;
}

template class CoefficientSet<4>;
template class CoefficientSet<3>;

}  // namespace starvane
