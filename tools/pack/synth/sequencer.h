// The music sequencer: tracks of bar patterns played by instruments (layers, as sounds are
// made) at a tempo, every note a degree of one scale. A bar is written as one token per step:
// a degree ("0", "-2", "7"), a chord ("0+2+4"), "-" to hold the note before, "." to rest.
// A track's bars repeat when the piece is longer than they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/pack/synth/layer.h"
#include "tools/pack/synth/signal.h"

namespace starvane::pack::synth {

struct Scale {
  double root = 220.0;                         // Hz of degree 0
  std::vector<int> intervals{0, 3, 5, 7, 10};  // semitones of one octave's degrees
};

// The frequency of a degree; degrees past the scale's length climb (or fall) by octaves.
double NoteFrequency(const Scale& scale, int degree);

struct Note {
  uint32_t step = 0;   // first step in the bar
  uint32_t steps = 1;  // length in steps
  std::vector<int> degrees;
};

// Reads one bar of `steps` tokens; false with the fault in `error`.
bool ParseBar(const std::string& text, uint32_t steps, std::vector<Note>* notes,
              std::string* error);

struct Instrument {
  std::string name;
  std::vector<Layer> layers;
};

struct Track {
  uint32_t instrument = 0;  // index into the sequence's instruments
  int octave = 0;           // octaves above the scale's root
  double gain = 1.0;
  uint32_t stepsPerBar = 16;
  std::vector<std::vector<Note>> bars;
};

struct Sequence {
  double tempo = 120.0;  // beats a minute
  uint32_t beatsPerBar = 4;
  uint32_t bars = 1;
  Scale scale;
  std::vector<Instrument> instruments;
  std::vector<Track> tracks;
};

// The frame a step of a track starts on (steps counted from the first bar).
uint32_t StepFrame(const Sequence& sequence, uint32_t stepsPerBar, uint64_t step, uint32_t rate);
// The length of the whole piece in frames.
uint32_t SequenceFrames(const Sequence& sequence, uint32_t rate);
// Adds every note of every track into `out`; a note's release rings on past its steps.
void RenderSequence(const Sequence& sequence, Signal* out);

}  // namespace starvane::pack::synth
