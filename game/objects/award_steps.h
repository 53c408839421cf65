// The first mode's score awards: the score steps between weapon upgrades, extra lives and
// extra bombs. The ship's award code and the help page read this one table.
#pragma once

#include <cstdint>

namespace starvane {

struct ShipAwardSteps {
  int64_t powerUp;
  int64_t life;
  int64_t bomb;
};
inline constexpr ShipAwardSteps kShipAwardSteps = {10000, 75000, 100000};

}  // namespace starvane
