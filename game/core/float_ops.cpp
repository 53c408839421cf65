/*
 * Converts and computes floats by fixed rules: integer conversion checks the range before the
 * cast, and the trigonometry works in double and rounds once at the end.
 */
#include "game/core/float_ops.h"

#include <cmath>
#include <limits>

namespace starvane {

int32_t TruncateToInt32(double value) {
  constexpr double kLowest = -2147483648.0;
  constexpr double kHighest = 2147483647.0;
  // NaN fails every comparison, so without its own test it would reach the cast.
  if (std::isnan(value) || value <= kLowest) {
    return std::numeric_limits<int32_t>::min();
  }
  if (value >= kHighest) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

int32_t TruncateToInt32(float value) {
  // Widening is exact, and double can hold 2147483647, which float cannot.
  return TruncateToInt32(static_cast<double>(value));
}

float SinF(float angle) {
  return static_cast<float>(std::sin(static_cast<double>(angle)));
}

float CosF(float angle) {
  return static_cast<float>(std::cos(static_cast<double>(angle)));
}

float Atan2F(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // namespace starvane
