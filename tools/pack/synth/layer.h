// One layer of a sound: an oscillator or noise, its pitch sweep, envelope, filter with its
// cutoff sweep, level and place in the stereo field, rendered into a signal at a start frame.
// Sounds are layers summed; the sequencer renders an instrument's layers once per note.
#pragma once

#include <cstdint>

#include "tools/pack/synth/envelope.h"
#include "tools/pack/synth/filter.h"
#include "tools/pack/synth/oscillator.h"
#include "tools/pack/synth/signal.h"

namespace starvane::pack::synth {

struct Layer {
  bool noise = false;
  Waveform waveform = Waveform::kSine;
  uint32_t seed = 0;          // noise
  double frequency = 0.0;     // Hz; 0 takes the note's frequency
  double frequencyEnd = 0.0;  // Hz at the layer's end; 0 holds the pitch
  double detune = 0.0;        // cents, so layers of one note can beat against each other
  double fmRatio = 1.0;       // modulator over carrier frequency
  double fmIndex = 0.0;       // radians
  double fmIndexEnd = -1.0;   // radians at the end; below 0 holds the index
  double amplitude = 1.0;
  Envelope envelope;
  FilterType filter = FilterType::kNone;
  double cutoff = 1000.0;  // Hz
  double cutoffEnd = 0.0;  // Hz at the end; 0 holds the cutoff
  double q = 0.7071;
  double pan = 0.0;      // -1 left .. 1 right, on stereo signals
  double start = 0.0;    // seconds after the sound's (or note's) start
  double seconds = 0.0;  // length; 0 lasts to the end of the sound (or note)
};

// Adds `length` frames of the layer into `out` from `startFrame` (cut at the signal's end).
// `noteFrequency` is the pitch of a layer with no frequency of its own.
void RenderLayer(const Layer& layer, double noteFrequency, uint32_t startFrame, uint32_t length,
                 Signal* out);

}  // namespace starvane::pack::synth
