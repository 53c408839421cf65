#include "game/core/float_ops.h"

#include <cmath>
#include <limits>

namespace starvane {

int32_t TruncateToInt32(double value) {
  constexpr double kLowest = -2147483648.0;
  constexpr double kHighest = 2147483647.0;
  if (std::isnan(value) || value <= kLowest) {
    return std::numeric_limits<int32_t>::min();
  }
  if (value >= kHighest) {
    return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(value);
}

int32_t TruncateToInt32(float value) {
  return TruncateToInt32(static_cast<double>(value));
}

}  // namespace starvane
