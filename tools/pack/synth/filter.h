// Filters for the synthesiser: a one-pole smoother (low-pass) and its complement (high-pass),
// and the two-pole biquad low-, high- and band-pass with a resonance Q. The cutoff may change
// between samples, which is how sweeps are made.
#pragma once

namespace starvane::pack::synth {

enum class FilterType {
  kNone,
  kOnePoleLowPass,
  kOnePoleHighPass,
  kLowPass,
  kHighPass,
  kBandPass,
};

class Filter {
 public:
  Filter(FilterType type, double q) : type_(type), q_(q) {}

  // The cutoff (Hz) is held between 10 Hz and just below half the rate.
  void SetCutoff(double cutoff, double rate);
  double Process(double input);

 private:
  FilterType type_;
  double q_;
  double b0_ = 1.0, b1_ = 0.0, b2_ = 0.0, a1_ = 0.0, a2_ = 0.0;
  double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

}  // namespace starvane::pack::synth
