#include "tools/pack/synth/layer.h"

#include <algorithm>
#include <vector>

#include "tools/pack/synth/noise.h"
#include "tools/pack/synth/synth_math.h"

namespace starvane::pack::synth {
namespace {

// A swept cutoff is recomputed this often; the step is far below what the ear follows.
constexpr uint32_t kCutoffStep = 32;

}  // namespace

void RenderLayer(const Layer& layer, double noteFrequency, uint32_t startFrame, uint32_t length,
                 Signal* out) {
  const double rate = out->rate;
  const double detune = Exp2(layer.detune / 1200.0);
  const double frequency = (layer.frequency > 0.0 ? layer.frequency : noteFrequency) * detune;
  const double frequencyEnd = layer.frequencyEnd > 0.0 ? layer.frequencyEnd * detune : frequency;
  const double indexEnd = layer.fmIndexEnd >= 0.0 ? layer.fmIndexEnd : layer.fmIndex;
  const double cutoffEnd = layer.cutoffEnd > 0.0 ? layer.cutoffEnd : layer.cutoff;
  Oscillator oscillator(layer.waveform, layer.fmRatio);
  // Noise draws a sequence of its own on every channel, so a noise layer sounds wide; a
  // tone is one source placed by its pan.
  const uint32_t sources = layer.noise ? out->channels : 1;
  std::vector<Noise> noises;
  std::vector<Filter> filters(sources, Filter(layer.filter, layer.q));
  for (uint32_t c = 0; c < sources; ++c) {
    noises.emplace_back(layer.seed + c * 0x9E3779B9u);
  }
  const EnvelopeShape envelope(layer.envelope, rate, length);
  // Balance placement: the centre is full level on both sides, and moving away turns the
  // far side down.
  double gains[2] = {1.0, 1.0};
  if (out->channels == 2) {
    gains[0] = layer.pan > 0.0 ? 1.0 - layer.pan : 1.0;
    gains[1] = layer.pan < 0.0 ? 1.0 + layer.pan : 1.0;
  }
  const uint32_t frames = std::min(length, out->Frames() - std::min(startFrame, out->Frames()));
  for (uint32_t n = 0; n < frames; ++n) {
    const double t = length > 1 ? static_cast<double>(n) / (length - 1) : 0.0;
    if (n % kCutoffStep == 0) {
      const double cutoff = ExponentialSweep(layer.cutoff, cutoffEnd, t);
      for (Filter& filter : filters) {
        filter.SetCutoff(cutoff, rate);
      }
    }
    const double level = layer.amplitude * envelope.Level(n);
    double tone = 0.0;
    if (!layer.noise) {
      const double pitch = ExponentialSweep(frequency, frequencyEnd, t);
      tone = filters[0].Process(
          oscillator.Next(pitch / rate, layer.fmIndex + (indexEnd - layer.fmIndex) * t));
    }
    for (uint32_t c = 0; c < out->channels; ++c) {
      const double value = layer.noise ? filters[c].Process(noises[c].Next()) : tone;
      out->At(startFrame + n, c) += value * level * gains[c < 2 ? c : 0];
    }
  }
}

}  // namespace starvane::pack::synth
