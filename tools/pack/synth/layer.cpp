#include "tools/pack/synth/layer.h"

#include <algorithm>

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
  Noise noise(layer.seed);
  Filter filter(layer.filter, layer.q);
  const EnvelopeShape envelope(layer.envelope, rate, length);
  // Equal-power placement: the centre is 3 dB down on each side.
  double gains[2] = {1.0, 1.0};
  if (out->channels == 2) {
    const double angle = (layer.pan + 1.0) / 8.0;  // 0 .. 1/4 cycle
    gains[0] = Cosine(angle);
    gains[1] = Sine(angle);
  }
  const uint32_t frames = std::min(length, out->Frames() - std::min(startFrame, out->Frames()));
  for (uint32_t n = 0; n < frames; ++n) {
    const double t = length > 1 ? static_cast<double>(n) / (length - 1) : 0.0;
    if (n % kCutoffStep == 0) {
      filter.SetCutoff(ExponentialSweep(layer.cutoff, cutoffEnd, t), rate);
    }
    double value;
    if (layer.noise) {
      value = noise.Next();
    } else {
      const double pitch = ExponentialSweep(frequency, frequencyEnd, t);
      value = oscillator.Next(pitch / rate, layer.fmIndex + (indexEnd - layer.fmIndex) * t);
    }
    value = filter.Process(value) * layer.amplitude * envelope.Level(n);
    for (uint32_t c = 0; c < out->channels; ++c) {
      out->At(startFrame + n, c) += value * gains[c < 2 ? c : 0];
    }
  }
}

}  // namespace starvane::pack::synth
