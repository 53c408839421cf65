// The number of live Hoppers: each Hopper adds itself when built and takes itself off when it
// goes. The sound interface sends it to the hopper buzz once a frame.
#pragma once

#include <cstdint>

namespace starvane {

inline int32_t HopperCount = 0;

}  // namespace starvane
