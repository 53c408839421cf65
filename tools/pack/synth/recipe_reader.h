// Reads a wave recipe of a [[bank.wave]] table. Keys of a wave:
//   name, rate (Hz), channels (1..6), seconds; or, for music, the sequence keys below
//   peak      dBFS the finished wave is normalised to (optional)
//   loop      true: the wave loops; `tail` seconds rendered past its end fold onto its start
//   echo_delay, echo_feedback   a feedback delay over the whole wave (optional)
//   [[bank.wave.layer]] tables, the sound's layers; a wave of one layer may put the layer's
//   keys on the wave itself
// Keys of a layer:
//   kind      "tone" (with shape "sine", "square", "saw" or "triangle"), "fm" (a sine carrier
//             with `ratio` and `index` radians, swept to `index_end`) or "noise" (with `seed`)
//   frequency, frequency_end   Hz, swept evenly in pitch over the layer; detune (cents)
//   amplitude 0..1; attack, decay, sustain, release: the envelope (seconds, level)
//   filter    "lowpass", "highpass", "bandpass" (biquads with `q`), "one_pole_lowpass" or
//             "one_pole_highpass", at `cutoff` Hz swept to `cutoff_end`
//   pan       -1..1 on stereo waves; start, seconds: where the layer sits in the wave
// Music: tempo (beats a minute), beats_per_bar, bars, root (Hz of degree 0), scale
// (semitones), [[bank.wave.instrument]] (a name and layers, as a wave's; a layer with no
// frequency plays the note's) and [[bank.wave.track]] (instrument, octave, gain, steps per
// bar, bars: one pattern string per bar, see sequencer.h).
#pragma once

#include <optional>
#include <string>

#include <toml++/toml.h>

#include "tools/pack/synth/wave_synth.h"

namespace starvane::pack::synth {

// The recipe, or nothing with the fault in `error`, prefixed by `where`.
std::optional<WaveRecipe> ReadWaveRecipe(const toml::table& table, const std::string& where,
                                         std::string* error);

}  // namespace starvane::pack::synth
