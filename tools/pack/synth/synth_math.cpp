#include "tools/pack/synth/synth_math.h"

#include <cmath>

namespace starvane::pack::synth {
namespace {

constexpr double kLn2 = 0.69314718055994530942;
constexpr double kLog2Of10 = 3.32192809488736234787;

// sin(theta) for |theta| <= pi / 2 by its Taylor series; the last term is below 1e-13.
double SineNearZero(double theta) {
  const double t2 = theta * theta;
  double term = theta;
  double sum = theta;
  for (int k = 1; k <= 8; ++k) {
    term *= -t2 / ((2.0 * k) * (2.0 * k + 1.0));
    sum += term;
  }
  return sum;
}

}  // namespace

double Sine(double cycles) {
  double x = cycles - std::floor(cycles);  // [0, 1)
  if (x >= 0.5) {
    x -= 1.0;  // [-0.5, 0.5)
  }
  // Fold the outer quarters onto the inner ones: sin(pi - a) = sin(a).
  if (x > 0.25) {
    x = 0.5 - x;
  } else if (x < -0.25) {
    x = -0.5 - x;
  }
  return SineNearZero(2.0 * kPi * x);
}

double Cosine(double cycles) {
  return Sine(cycles + 0.25);
}

double Exp2(double x) {
  const double whole = std::floor(x);
  const double y = (x - whole) * kLn2;  // [0, ln 2)
  double term = 1.0;
  double sum = 1.0;
  for (int k = 1; k <= 20; ++k) {
    term *= y / k;
    sum += term;
  }
  return std::ldexp(sum, static_cast<int>(whole));
}

double Log2(double x) {
  int exponent = 0;
  const double m = std::frexp(x, &exponent);  // [0.5, 1)
  // ln m = 2 atanh(z) with z = (m - 1) / (m + 1), |z| <= 1/3.
  const double z = (m - 1.0) / (m + 1.0);
  const double z2 = z * z;
  double power = z;
  double sum = 0.0;
  for (int k = 0; k < 30; ++k) {
    sum += power / (2.0 * k + 1.0);
    power *= z2;
  }
  return exponent + 2.0 * sum / kLn2;
}

double DecibelsToGain(double decibels) {
  return Exp2(decibels / 20.0 * kLog2Of10);
}

double ExponentialSweep(double start, double end, double t) {
  if (start == end) {
    return start;
  }
  return start * Exp2(t * Log2(end / start));
}

}  // namespace starvane::pack::synth
