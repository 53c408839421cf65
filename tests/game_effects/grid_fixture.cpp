/*
 * Gives each grid test the same starting point: a fixed tuning, a fresh lattice, no walls and
 * start values for the drawing. The tuning must be installed before MakeGrid, which is passed only
 * the device and builds from the installed values.
 */
#include "tests/game_effects/grid_fixture.h"

#include "game/effects/grid_drawing.h"

namespace starvane::testing {

// The clamp limits lie one unit inside the arena. The steps give square cells: 0.5 * 2/66 of the
// half-width 495 is 7.5 units, and so is 0.5 * 2/44 of the half-height 330.
GridTuning TestGridTuning() {
  return GridTuning{
      .latticeScale = 0.5f,
      .columnStep = 2.0f / 66.0f,
      .rowStep = 2.0f / 44.0f,
      .arenaMinX = -495.0f,
      .arenaMaxX = 495.0f,
      .arenaMinY = -330.0f,
      .arenaMaxY = 330.0f,
      .clampMinX = -494.0f,
      .clampMaxX = 494.0f,
      .clampMinY = -329.0f,
      .clampMaxY = 329.0f,
      .lineRG = 0.1f,
      .blue0 = 0.9f,
      .blue1 = 0.45f,
      .blue2 = 0.6f,
      .alpha0 = 0.55f,
      .alpha1 = 0.25f,
      .lineTexLow = 0.3f,
      .lineTexHigh = 0.7f,
      .attractorReach = 1600.0f,
      .attractorCap = 1.5f,
      .attractorCapValue = 1.0f,
      .repelCap = 3.0f,
      .repelCapValue = 2.5f,
      .spawnPull = 0.5f,
      .bombPush = 3.0f,
      .shipPush = 14.0f,
      .stiffness = 0.25f,
      .coupling = 0.15f,
      .damping = 0.5f,
      .stepScale = 1.0f,
      .fadeRate = 0.05f,
      .drawThreshold = 0.02f,
      .wallWidthA = 1.5f,
      .wallColourA = {0.5f, 0.6f, 1.0f, 0.35f},
      .wallWidthB = 5.0f,
      .wallColourB = {0.25f, 0.35f, 1.0f, 0.08f},
  };
}

void GridFixture::SetUp() {
  EffectsFixture::SetUp();
  SetGridTuning(TestGridTuning());
  ASSERT_TRUE(MakeGrid(device_));
  ClearGridWalls();
  ResetGridDrawing();
}

}  // namespace starvane::testing
