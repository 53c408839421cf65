/*
 * Derives coefficients from a cutoff and filters samples one at a time with them. SetCutoff must
 * run before the first Process, because no cutoff is in effect until then; it leaves the past
 * samples alone, so a sweep carries on without a restart.
 */
#include "tools/pack/synth/filter.h"

#include <algorithm>

#include "tools/pack/synth/synth_math.h"

namespace starvane::pack::synth {

void Filter::SetCutoff(double cutoff, double rate) {
  const double fraction = std::clamp(cutoff, 10.0, 0.49 * rate) / rate;
  // The long constant is 1/ln 2, which turns the power of e into the power of two that Exp2 takes.
  if (type_ == FilterType::kOnePoleLowPass || type_ == FilterType::kOnePoleHighPass) {
    // y += a (x - y) with a = 1 - e^(-2 pi fc / fs).
    b0_ = 1.0 - Exp2(-2.0 * kPi * fraction * 1.44269504088896340736);
    return;
  }
  const double cw = Cosine(fraction);
  const double alpha = Sine(fraction) / (2.0 * q_);
  const double a0 = 1.0 + alpha;
  switch (type_) {
    case FilterType::kLowPass:
      b0_ = (1.0 - cw) / 2.0 / a0;
      b1_ = (1.0 - cw) / a0;
      b2_ = b0_;
      break;
    case FilterType::kHighPass:
      b0_ = (1.0 + cw) / 2.0 / a0;
      b1_ = -(1.0 + cw) / a0;
      b2_ = b0_;
      break;
    case FilterType::kBandPass:
      b0_ = alpha / a0;
      b1_ = 0.0;
      b2_ = -alpha / a0;
      break;
    default:
      break;
  }
  a1_ = -2.0 * cw / a0;
  a2_ = (1.0 - alpha) / a0;
}

double Filter::Process(double input) {
  switch (type_) {
    case FilterType::kNone:
      return input;
    case FilterType::kOnePoleLowPass:
      y1_ += b0_ * (input - y1_);
      return y1_;
    case FilterType::kOnePoleHighPass:
      y1_ += b0_ * (input - y1_);
      return input - y1_;
    default:
      break;
  }
  const double output = b0_ * input + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // Older values move first; the other order would copy the new sample into both slots.
  x2_ = x1_;
  x1_ = input;
  y2_ = y1_;
  y1_ = output;
  return output;
}

}  // namespace starvane::pack::synth
