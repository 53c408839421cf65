// The wrapped heading error the craft turns by (its controls come from the scheme's ids,
// game/core/control_settings.h).
#pragma once

#include <cstdint>

namespace starvane {

// The turn from `angle` to `target`, wrapped to half a turn either way; the wrap is in
// double precision through the turn factors.
double WrappedHeadingError(float target, float angle, double turnsPerRadian, double radiansPerTurn);

}  // namespace starvane
