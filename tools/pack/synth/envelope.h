// ADSR envelopes over a sound of known length: a linear rise over the attack, a fall to the
// sustain level over the decay (fast at first, easing in, as a struck sound fades), the
// sustain, and a linear fade to silence over the release, which ends on the last frame.
#pragma once

#include <cstdint>

namespace starvane::pack::synth {

struct Envelope {
  double attack = 0.0;   // seconds
  double decay = 0.0;    // seconds
  double sustain = 1.0;  // level, 0..1
  double release = 0.0;  // seconds, counted back from the end
};

class EnvelopeShape {
 public:
  EnvelopeShape(const Envelope& envelope, double rate, uint32_t length);
  // The level at `frame` of the sound's `length` frames.
  double Level(uint32_t frame) const;

 private:
  double attack_;
  double decay_;
  double sustain_;
  double release_;
  uint32_t length_;
};

}  // namespace starvane::pack::synth
