// Grid tests: the lattice of the authored proportions (990 x 660 units, points 7.5 apart)
// on the fixture's device, with its walls emptied and its drawing at its start values.
#pragma once

#include "game/effects/grid.h"
#include "game/effects/grid_tuning.h"
#include "tests/game_effects/effects_fixture.h"

namespace starvane::testing {

GridTuning TestGridTuning();

class GridFixture : public EffectsFixture {
 protected:
  void SetUp() override;
};

}  // namespace starvane::testing
