/*
 * Renders a recipe into a Signal of doubles and converts it to PCM at the very end. The order
 * matters: the echo runs over the tail too, so its repeats are folded into the loop, and the peak
 * is set once nothing more will be added.
 */
#include "tools/pack/synth/wave_synth.h"

#include <cmath>

#include "tools/pack/synth/mixing.h"

namespace starvane::pack::synth {
namespace {

uint32_t Frames(double seconds, uint32_t rate) {
  return static_cast<uint32_t>(std::lround(seconds * rate));
}

}  // namespace

uint32_t WaveFrames(const WaveRecipe& recipe) {
  return recipe.sequence ? SequenceFrames(*recipe.sequence, recipe.rate)
                         : Frames(recipe.seconds, recipe.rate);
}

std::vector<int16_t> SynthesiseWave(const WaveRecipe& recipe) {
  const uint32_t frames = WaveFrames(recipe);
  // A 2 second loop with a 0.5 second tail renders 2.5 seconds.
  const uint32_t rendered = frames + (recipe.loop ? Frames(recipe.tail, recipe.rate) : 0);
  Signal signal(recipe.channels, recipe.rate, rendered);
  for (const Layer& layer : recipe.layers) {
    const uint32_t start = Frames(layer.start, recipe.rate);
    // A layer without 'seconds' runs to the end of the render, tail included; the min keeps the
    // unsigned subtraction from wrapping when the start lies past it.
    const uint32_t length = layer.seconds > 0.0 ? Frames(layer.seconds, recipe.rate)
                                                : rendered - std::min(start, rendered);
    RenderLayer(layer, layer.frequency, start, length, &signal);
  }
  if (recipe.sequence) {
    RenderSequence(*recipe.sequence, &signal);
  }
  ApplyEcho(Frames(recipe.echoDelay, recipe.rate), recipe.echoFeedback, &signal);
  if (recipe.loop) {
    FoldLoop(frames, &signal);
  }
  if (recipe.peak) {
    Normalise(*recipe.peak, &signal);
  }
  return ToPcm(signal);
}

}  // namespace starvane::pack::synth
