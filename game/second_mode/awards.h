// The second mode's score awards: every kill by a shot scores through AddScore, which
// hands out a bomb, a life and a power-up weapon at fixed score steps. The steps and the
// power-ups' volley counts are one table, also shown by the help page.
#pragma once

#include <array>
#include <cstdint>

namespace starvane {

class Entity;

struct AwardSteps {
  int32_t bomb;
  int32_t life;
  int32_t powerUp;
};
// The score steps between awards; a craft's first thresholds are one step each.
inline constexpr AwardSteps kAwardSteps = {25000, 20000, 2500};

// Volleys of the power-up weapon kinds 1, 2 and 3.
inline constexpr std::array<int32_t, 3> kPowerUpVolleys = {200, 100, 150};

// Adds `points` to the craft's score and grants each award whose threshold it reaches, at
// most one of each kind, in the order bomb, life, power-up. Nothing without a craft.
// `scorer` (the shot that hit) is not read.
void AddScore(Entity* scorer, int32_t points);

}  // namespace starvane
