// Float rules every mode shares, so both modes and the front end agree bit for bit.
//
// Conversion to integers behaves as the console's conversion instructions: truncation
// towards zero that saturates at the ends of the 32-bit range, NaN giving the lowest
// value. Every conversion of game values goes through here, so no out-of-range value
// reaches a C++ cast (undefined behaviour).
//
// A clamp compares against a limit and substitutes a separate value: the value stays
// when its distance to the limit is not negative (a distance of -0 counts as not
// negative); otherwise, NaN included, the substitute is taken.
#pragma once

#include <cstdint>

namespace starvane {

int32_t TruncateToInt32(float value);
int32_t TruncateToInt32(double value);

// sin, cos and atan2 in double precision, rounded to single.
float SinF(float angle);
float CosF(float angle);
float Atan2F(float y, float x);

// Keeps `value` when (limit - value) >= 0, else answers `substitute`.
inline float ClampBelow(float value, float limit, float substitute) {
  return (limit - value) >= 0.0f ? value : substitute;
}
// Keeps `value` when (value - limit) >= 0, else answers `substitute`.
inline float ClampAbove(float value, float limit, float substitute) {
  return (value - limit) >= 0.0f ? value : substitute;
}

}  // namespace starvane
