/*
 * Reads a waveform at a phase counted in cycles from 0 up to 1, then wraps the phase forward for
 * the next call.
 */
#include "tools/pack/synth/oscillator.h"

#include <cmath>

#include "tools/pack/synth/synth_math.h"

namespace starvane::pack::synth {
namespace {

// The correction that rounds a unit step at phase 0 over one sample on either side.
double StepCorrection(double phase, double increment) {
  if (increment <= 0.0) {
    return 0.0;
  }
  // Just after the jump the correction runs from -1 at t = 0 towards 0 at t = 1, so a square at
  // phase 0 gives 1 - 1 = 0, the middle of its jump.
  if (phase < increment) {
    const double t = phase / increment;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - increment) {
    const double t = (phase - 1.0) / increment;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

double Wrap(double phase) {
  return phase - std::floor(phase);
}

}  // namespace

double Oscillator::Next(double increment, double fmIndex) {
  double value = 0.0;
  switch (waveform_) {
    case Waveform::kSine:
      value = Sine(phase_);
      break;
    case Waveform::kSquare:
      // The rise at phase 0 adds its correction; the fall half a cycle later subtracts one.
      value = (phase_ < 0.5 ? 1.0 : -1.0) + StepCorrection(phase_, increment) -
              StepCorrection(Wrap(phase_ + 0.5), increment);
      break;
    case Waveform::kSaw:
      value = 2.0 * phase_ - 1.0 - StepCorrection(phase_, increment);
      break;
    case Waveform::kTriangle:
      value = 1.0 - 4.0 * std::fabs(Wrap(phase_ + 0.25) - 0.5);
      break;
    case Waveform::kFm:
      // Dividing by 2 pi turns the index from radians into cycles, the unit Sine takes.
      value = Sine(phase_ + fmIndex / (2.0 * kPi) * Sine(modulatorPhase_));
      modulatorPhase_ = Wrap(modulatorPhase_ + increment * fmRatio_);
      break;
  }
  phase_ = Wrap(phase_ + increment);
  return value;
}

}  // namespace starvane::pack::synth
