// The authored data: every role of the particles, emitters, stars and grid binds, and the
// values other parts of the program rely on hold.
#include <cmath>

#include <gtest/gtest.h>

#include "game/core/title_data.h"
#include "game/display/primitives.h"
#include "game/display/view_constants.h"
#include "game/effects/effects_tuning.h"
#include "game/effects/grid_tuning.h"
#include "tests/game_display/title_data_support.h"

namespace starvane::testing {
namespace {

TEST(EffectsData, AuthoredTuningBindsWithTheValuesOthersRelyOn) {
  const TitleData data(BuiltTitleImage());
  const ParticleTuning particles = BindParticleTuning(data);
  const EmitterTuning emitters = BindEmitterTuning(data);
  const StarFieldTuning stars = BindStarFieldTuning(data);
  const GridTuning grid = BindGridTuning(data);
  const ViewTuning view = BindViewTuning(data);
  const PrimitiveTuning primitives = BindPrimitiveTuning(data);

  EXPECT_FLOAT_EQ(emitters.angleRange, 2.0f * float(M_PI));
  EXPECT_EQ(particles.reflect, 2.0f) << "a mirror bounce";
  EXPECT_EQ(stars.sizeBase, -primitives.spriteBreadth) << "the sprite's half breadth";
  // The stars fill the screen-space area that maps onto the back buffer.
  EXPECT_FLOAT_EQ(stars.wrapX, 1.0f / view.screenScaleX);
  EXPECT_FLOAT_EQ(stars.wrapY, 1.0f / view.screenScaleY);
  EXPECT_EQ(stars.rangeX, stars.wrapX);
  EXPECT_EQ(stars.rangeY, stars.wrapY);

  EXPECT_EQ(grid.arenaMinX, -grid.arenaMaxX);
  EXPECT_EQ(grid.arenaMinY, -grid.arenaMaxY);
  EXPECT_NEAR(132.0f * grid.latticeScale * grid.columnStep, 2.0f, 1e-6f)
      << "last column on the wall";
  EXPECT_NEAR(88.0f * grid.latticeScale * grid.rowStep, 2.0f, 1e-6f) << "last row on the wall";
  EXPECT_LT(grid.clampMaxX, grid.arenaMaxX);
  EXPECT_GT(grid.clampMaxX, grid.arenaMaxX - 7.5f) << "just inside the arena";
  EXPECT_GT(grid.clampMinX, grid.arenaMinX);
  EXPECT_LT(grid.clampMaxY, grid.arenaMaxY);
  EXPECT_GT(grid.clampMinY, grid.arenaMinY);
  EXPECT_LT(grid.stiffness, 1.0f) << "a spring factor well below 1";
  EXPECT_LT(4.0f * grid.coupling, 1.0f) << "a bend of the whole lattice still springs back";
}

}  // namespace
}  // namespace starvane::testing
