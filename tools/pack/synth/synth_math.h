// The few functions of the synthesiser beyond + - * /, computed here with plain double
// arithmetic instead of libm, so a wave's bytes do not depend on the C library's last bit.
#pragma once

namespace starvane::pack::synth {

inline constexpr double kPi = 3.14159265358979323846;

// sin(2 pi * cycles).
double Sine(double cycles);
// cos(2 pi * cycles).
double Cosine(double cycles);
// 2^x, for |x| below 1000.
double Exp2(double x);
// log2(x), for x > 0.
double Log2(double x);
// 10^(decibels / 20): a level in dB as a gain.
double DecibelsToGain(double decibels);
// start * (end / start)^t: a sweep evenly spaced in pitch, t from 0 to 1.
double ExponentialSweep(double start, double end, double t);

}  // namespace starvane::pack::synth
