// A flag validator for integers within bounds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kiln::cvar {

// Refuses values outside [kLow, kHigh]; pass &IntRange<0, 1000> as a flag's validator.
template <int32_t kLow, int32_t kHigh>
std::optional<std::string> IntRange(const int32_t& value) {
  if (value < kLow || value > kHigh) {
    return "must be " + std::to_string(kLow) + " to " + std::to_string(kHigh);
  }
  return std::nullopt;
}

}  // namespace kiln::cvar
