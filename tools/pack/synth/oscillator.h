// Band-limited oscillators: a phase that advances by the frequency each sample and a
// waveform read at it. Square and saw smooth their jumps (polynomial band-limited steps) so
// high notes do not fold back as harsh aliases; FM is a sine carrier whose phase a sine
// modulator at a fixed frequency ratio pushes by up to the index in radians.
#pragma once

namespace starvane::pack::synth {

enum class Waveform { kSine, kSquare, kSaw, kTriangle, kFm };

class Oscillator {
 public:
  explicit Oscillator(Waveform waveform, double fmRatio = 1.0)
      : waveform_(waveform), fmRatio_(fmRatio) {}

  // The sample at the current phase, then the phase moves on by `increment` cycles (the
  // frequency over the sample rate). `fmIndex` is used by kFm only.
  double Next(double increment, double fmIndex = 0.0);

 private:
  Waveform waveform_;
  double fmRatio_;
  double phase_ = 0.0;
  double modulatorPhase_ = 0.0;
};

}  // namespace starvane::pack::synth
