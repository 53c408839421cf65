// The pushes and pulls of a grid step on the points of one row, in two forms that give the
// same bits: a scalar one, and one that takes eight points at once where the processor
// has AVX2 and FMA. Each point's terms keep their order: attractors that pull, those that
// push, the materialising ship, the bomb, the pushing ship, then the shots.
#pragma once

#include <cstdint>

#include "game/effects/grid.h"
#include "game/effects/grid_simulation.h"
#include "game/effects/grid_tuning.h"

namespace starvane {

// Every term on `count` consecutive points.
void ApplyGridForces(SimdPath path, GridPoint* points, int32_t count,
                     const GridInfluences& influences, const GridTuning& tuning);

// The scalar forms, which the wide path also uses: the object terms of one point, and its
// shots.
void ApplyObjectTerms(GridPoint& p, const GridInfluences& in, const GridTuning& t);
void ApplyShotTerms(GridPoint& p, const GridInfluences& in, const GridTuning& t);
// Eight points at once, the object terms only (AVX2 and FMA).
void ApplyObjectTermsAvx2(GridPoint* points, const GridInfluences& in, const GridTuning& t);

}  // namespace starvane
