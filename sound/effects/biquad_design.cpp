/*
 * Computes the normalised coefficients of one filter stage from values its callers have already
 * derived.
 */
#include "sound/effects/biquad_design.h"

namespace starvane {

BiquadCoefficients DesignBiquad(FilterShape shape, float cos_w, float alpha, float gain,
                                float cos_factor, float numerator_ratio) {
  BiquadCoefficients k;
  k.normaliser = 1.0f / (alpha + 1.0f);
  k.a1 = cos_factor * cos_w * k.normaliser;
  k.a2 = (1.0f - alpha) * k.normaliser;
  // With cos_w 0, alpha 1 and gain 1, b1 is 0.5 or -0.5.
  k.b1 = shape == FilterShape::kLowPass ? (1.0f - cos_w) * gain * k.normaliser
                                        : -((1.0f + cos_w) * gain * k.normaliser);
  k.b0 = k.b1 * numerator_ratio;
  return k;
}

}  // namespace starvane
