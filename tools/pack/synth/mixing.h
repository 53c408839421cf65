// What is done to a whole sound once its layers are summed: a feedback delay, the loop fold,
// normalisation to a peak level, and the conversion to 16-bit samples.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/pack/synth/signal.h"

namespace starvane::pack::synth {

// y[n] = x[n] + feedback * y[n - delay], on every channel.
void ApplyEcho(uint32_t delayFrames, double feedback, Signal* signal);
// Makes the first `loopFrames` frames a seamless loop: what rang on past them (the tail) is
// added onto the start, as it would sound when the loop plays again, and cut off.
void FoldLoop(uint32_t loopFrames, Signal* signal);
// The largest absolute sample.
double Peak(const Signal& signal);
// Scales the signal so its peak is `peakDecibels` dBFS (a silent signal stays silent).
void Normalise(double peakDecibels, Signal* signal);
// Rounded to 16-bit samples, full scale 32767, held to the 16-bit range.
std::vector<int16_t> ToPcm(const Signal& signal);

}  // namespace starvane::pack::synth
