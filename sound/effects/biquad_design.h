// Second-order low-pass and high-pass coefficient sets, shared by the biquad filters and
// the band-split crossover sets.
#pragma once

#include "sound/effects/filter_shape.h"

namespace starvane {

// Already divided by a0; b2 equals b0.
struct BiquadCoefficients {
  float normaliser = 0.0f;  // 1 / a0
  float a1 = 0.0f;
  float a2 = 0.0f;
  float b0 = 0.0f;
  float b1 = 0.0f;
};

// The set for a stage with cos(w) and alpha: a0 = 1 + alpha, a1 = cos_factor * cos(w),
// a2 = 1 - alpha; b1 = (1 - cos w) * gain for the low-pass, -(1 + cos w) * gain for the
// high-pass, and b0 = b1 * numerator_ratio.
BiquadCoefficients DesignBiquad(FilterShape shape, float cos_w, float alpha, float gain,
                                float cos_factor, float numerator_ratio);

}  // namespace starvane
