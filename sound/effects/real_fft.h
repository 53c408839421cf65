// The analyser's transform: a split-radix FFT of 512 real values in place. Afterwards
// values 0..256 are the real parts of bins 0 to 256 and values 257..511 the imaginary
// parts of bins 255 down to 1, all multiplied by the tuning's scale.
#pragma once

#include <array>

#include "sound/effects/effect_tuning.h"

namespace starvane {

constexpr uint32_t kRealFftSize = 512;

void RealFft(std::array<float, kRealFftSize>& data, const SpectrumTuning& tuning);

}  // namespace starvane
