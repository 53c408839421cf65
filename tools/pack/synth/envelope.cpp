/*
 * Computes an ADSR level for one frame at a time, with the times converted to frames once at
 * construction.
 */
#include "tools/pack/synth/envelope.h"

namespace starvane::pack::synth {

EnvelopeShape::EnvelopeShape(const Envelope& envelope, double rate, uint32_t length)
    : attack_(envelope.attack * rate),
      decay_(envelope.decay * rate),
      sustain_(envelope.sustain),
      release_(envelope.release * rate),
      length_(length) {}

double EnvelopeShape::Level(uint32_t frame) const {
  double level = sustain_;
  if (frame < attack_) {
    level = frame / attack_;
  } else if (frame < attack_ + decay_) {
    const double rest = 1.0 - (frame - attack_) / decay_;
    level = sustain_ + (1.0 - sustain_) * rest * rest;
  }
  if (frame >= length_) {
    return 0.0;
  }
  // With length 100 and release 10, frame 90 is scaled by 9/10 and frame 99 by 0; a zero release
  // never gets in here, so nothing divides by it.
  if (length_ - frame <= release_) {
    level *= (length_ - frame - 1) / release_;
  }
  return level;
}

}  // namespace starvane::pack::synth
