// CoefficientSetEffect (four bands, three crossovers) and CoefficientSetEffect2 (three
// bands, two crossovers): hold the settings of a band-split stage and keep, for every
// crossover, a low-pass and a high-pass coefficient set that match its value. Parameter 0
// is the overall setting; 1 + 6b + s is setting s (0..4) of band b, and s = 5 crossover b;
// 6N is refused and 6N + 1 is the enable switch. No audio is processed.
#pragma once

#include <array>

#include "sound/effects/biquad_design.h"
#include "sound/effects/effect_base.h"
#include "sound/effects/effect_tuning.h"

namespace starvane {

template <uint32_t kBands>
class CoefficientSet final : public SwitchedEffect {
 public:
  static constexpr uint32_t kCrossovers = kBands - 1;

  CoefficientSet(uint32_t init_word, const CoefficientSetTuning& tuning);

  int32_t GetParameter(uint8_t index, uint32_t kind, console::ParameterValue* out) override;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override;
  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;

  const BiquadCoefficients& lowpass(uint32_t crossover) const { return lowpass_[crossover]; }
  const BiquadCoefficients& highpass(uint32_t crossover) const { return highpass_[crossover]; }

 private:
  static constexpr uint32_t kSwitchIndex = 6 * kBands + 1;

  // Where a parameter index lands: the band's setting, or (setting 5) its crossover.
  struct Slot {
    uint32_t band;
    uint32_t setting;
  };
  static std::optional<Slot> Locate(uint8_t index);

  int32_t SetCrossover(uint32_t crossover, const void* value);
  void DesignCrossover(uint32_t crossover);

  const CoefficientSetTuning* tuning_;
  float overall_ = 1.0f;
  std::array<std::array<float, 5>, kBands> bands_;
  std::array<float, kCrossovers> crossovers_;
  std::array<BiquadCoefficients, kCrossovers> lowpass_;
  std::array<BiquadCoefficients, kCrossovers> highpass_;
};

using CoefficientSetEffect = CoefficientSet<4>;
using CoefficientSetEffect2 = CoefficientSet<3>;

extern template class CoefficientSet<4>;
extern template class CoefficientSet<3>;

}  // namespace starvane
