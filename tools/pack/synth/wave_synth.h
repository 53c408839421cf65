// A wave as its recipe describes it, and the whole path from recipe to 16-bit samples:
// layers (or a sequence) summed, echoed, folded into a loop, normalised, quantised.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/pack/synth/layer.h"
#include "tools/pack/synth/sequencer.h"

namespace starvane::pack::synth {

struct WaveRecipe {
  std::string name;
  uint32_t rate = 48000;
  uint32_t channels = 1;
  double seconds = 0.0;  // the length, or the loop's length; a sequence sets its own
  std::vector<Layer> layers;
  std::optional<Sequence> sequence;
  double echoDelay = 0.0;  // seconds
  double echoFeedback = 0.0;
  std::optional<double> peak;  // dBFS to normalise to
  bool loop = false;
  double tail = 0.0;  // seconds rendered past a loop's end and folded onto its start
};

// The wave's length in frames (a loop's length, without its tail).
uint32_t WaveFrames(const WaveRecipe& recipe);
// Interleaved 16-bit samples of the wave, the same on every run.
std::vector<int16_t> SynthesiseWave(const WaveRecipe& recipe);

}  // namespace starvane::pack::synth
