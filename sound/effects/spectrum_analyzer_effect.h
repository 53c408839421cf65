// SpectrumAnalyzerEffect: leaves the audio untouched and turns each frame's mono sum into
// the magnitudes of its spectrum. Parameter 0 hands out the 512-float output block: values
// 0..255 are the magnitudes of bins 0..255 of the frame (bins above 128 mirror those
// below), values 256..511 the transform's bin-256 real part and imaginary parts as the
// transform left them. The block is rewritten under SpectrumLock.
#pragma once

#include <array>

#include "sound/effects/effect_base.h"
#include "sound/effects/effect_tuning.h"
#include "sound/effects/real_fft.h"

namespace starvane {

class SpectrumAnalyzerEffect final : public CountedEffect {
 public:
  SpectrumAnalyzerEffect(uint32_t init_word, const SpectrumTuning& tuning);

  int32_t GetParameter(uint8_t index, uint32_t kind, console::ParameterValue* out) override;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override;
  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;

 private:
  const SpectrumTuning* tuning_;
  // The frame as 256 pairs (sample sum, 0.0), transformed in place.
  std::array<float, kRealFftSize> work_{};
  std::array<float, kRealFftSize> output_{};
};

}  // namespace starvane
