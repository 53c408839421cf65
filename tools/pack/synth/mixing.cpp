/*
 * Alters a whole sound's interleaved samples in place and converts them to 16-bit ones.
 */
#include "tools/pack/synth/mixing.h"

#include <algorithm>
#include <cmath>

#include "tools/pack/synth/synth_math.h"

namespace starvane::pack::synth {

void ApplyEcho(uint32_t delayFrames, double feedback, Signal* signal) {
  if (delayFrames == 0 || feedback == 0.0) {
    return;
  }
  const size_t delay = size_t{delayFrames} * signal->channels;
  // Going forward in place feeds echoes into later ones: an impulse of 1 with feedback 0.5 returns
  // as 0.5, then 0.25.
  for (size_t i = delay; i < signal->samples.size(); ++i) {
    signal->samples[i] += feedback * signal->samples[i - delay];
  }
}

void FoldLoop(uint32_t loopFrames, Signal* signal) {
  const size_t loop = size_t{loopFrames} * signal->channels;
  for (size_t i = loop; i < signal->samples.size(); ++i) {
    // The modulo wraps a tail longer than the loop: with loop 4, samples 4 and 8 both land on 0.
    signal->samples[(i - loop) % loop] += signal->samples[i];
  }
  signal->samples.resize(loop);
}

double Peak(const Signal& signal) {
  double peak = 0.0;
  for (const double s : signal.samples) {
    peak = std::max(peak, std::fabs(s));
  }
  return peak;
}

void Normalise(double peakDecibels, Signal* signal) {
  const double peak = Peak(*signal);
  // Silence has no peak to scale from, and dividing by it would fill the signal with NaN.
  if (peak == 0.0) {
    return;
  }
  const double gain = DecibelsToGain(peakDecibels) / peak;
  for (double& s : signal->samples) {
    s *= gain;
  }
}

std::vector<int16_t> ToPcm(const Signal& signal) {
  std::vector<int16_t> pcm(signal.samples.size());
  for (size_t i = 0; i < pcm.size(); ++i) {
    const double scaled = std::round(signal.samples[i] * 32767.0);
    pcm[i] = static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0));
  }
  return pcm;
}

}  // namespace starvane::pack::synth
