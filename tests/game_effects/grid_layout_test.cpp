// The lattice, the fixed data of the line quads, and the wall table.
#include <gtest/gtest.h>

#include "game/effects/effects.h"
#include "game/effects/grid.h"
#include "tests/game_effects/grid_fixture.h"

namespace starvane::testing {
namespace {

using GridLayoutTest = GridFixture;

// Quad q takes vertices 4q to 4q + 3 of the returned array.
const Vertex2D* BufferContents(uint32_t index) {
  console::gfx::VertexBuffer* buffer = GridVertexBuffer(index);
  auto* v = static_cast<const Vertex2D*>(console::gfx::LockVertexBuffer(buffer, 0, 0, 0));
  console::gfx::UnlockVertexBuffer(buffer);
  return v;
}

TEST_F(GridLayoutTest, LatticeRestsFromTheLowCornerToTheWallsAtRest) {
  const GridPoint& corner = GridPointAt(0, 0);
  EXPECT_EQ(corner.restX, -495.0f);
  EXPECT_EQ(corner.restY, -330.0f);
  EXPECT_EQ(corner.x, corner.restX);
  // The far corner is 132 columns and 88 rows of 7.5 units away, 990 by 660, and is compared with
  // a tolerance because the step is a rounded fraction.
  EXPECT_NEAR(GridPointAt(88, 132).restX, 495.0f, 1e-3f);
  EXPECT_NEAR(GridPointAt(88, 132).restY, 330.0f, 1e-3f);
  EXPECT_NEAR(GridPointAt(1, 1).restX - corner.restX, 7.5f, 1e-4f);
  EXPECT_NEAR(GridPointAt(1, 1).restY - corner.restY, 7.5f, 1e-4f);
  // These comparisons are exact: a point that started even slightly off its rest place would be
  // pulled, and a grid at rest would not stay still.
  for (int32_t k = 0; k < kGridPointCount; ++k) {
    const GridPoint& p = GridPoints()[k];
    ASSERT_EQ(p.vx, 0.0f);
    ASSERT_EQ(p.vy, 0.0f);
    ASSERT_EQ(p.x, p.restX);
    ASSERT_EQ(p.y, p.restY);
  }
}

// Quads come in three runs. The inner points (1, 1) to (87, 131) give two each, along the row and
// then up the column, which makes 87 * 131 * 2 = 22794. Then come 131 quads rising from row 0, and
// 87 leaving column 0, so the last is 23011.
TEST_F(GridLayoutTest, QuadsCarryTheirLineColoursAndTextureCoordinatesInBothBuffers) {
  // A line's row or column number modulo 4 picks its colour: 0 takes blue0 and alpha0, 1 and 3
  // take blue1, and 2 takes blue2, the last three with alpha1. Column 131 leaves 3, so it looks
  // like column 1.
  const GridTuning t = TestGridTuning();
  const struct Case {
    int32_t quad;
    float blue, alpha;  // of the line the quad belongs to
  } cases[] = {
      {0, t.blue1, t.alpha1},                // (1, 1) -> (1, 2): row 1
      {1, t.blue1, t.alpha1},                // (1, 1) -> (2, 1): column 1
      {2 * 131 * 2, t.blue1, t.alpha1},      // (3, 1) -> (3, 2): row 3 as row 1
      {2 * 131 * 3, t.blue0, t.alpha0},      // (4, 1) -> (4, 2): row 4, entry 0
      {22793, t.blue1, t.alpha1},            // (87, 131) -> (88, 131): column 131
      {22794, t.blue1, t.alpha1},            // (0, 1) -> (1, 1): column 1
      {22794 + 7, t.blue0, t.alpha0},        // (0, 8) -> (1, 8): column 8, entry 0
      {22794 + 131 + 5, t.blue2, t.alpha1},  // (6, 0) -> (6, 1): row 6, entry 2
      {23011, t.blue1, t.alpha1},            // (87, 0) -> (87, 1): row 87
  };
  // The first coordinate runs across the line's width and the second along its length, from
  // corners 0 and 1 at the start to 2 and 3 at the end.
  const float us[4] = {0.3f, 0.7f, 0.7f, 0.3f}, vs[4] = {0.3f, 0.3f, 0.7f, 0.7f};
  // Drawing alternates the buffers, so data missing from one would show on every other frame.
  for (uint32_t buffer : {0u, 1u}) {
    const Vertex2D* v = BufferContents(buffer);
    for (const Case& c : cases) {
      for (int k = 0; k < 4; ++k) {
        const Vertex2D& vertex = v[4 * c.quad + k];
        EXPECT_EQ(vertex.r, t.lineRG) << "quad " << c.quad;
        EXPECT_EQ(vertex.b, c.blue) << "quad " << c.quad;
        EXPECT_EQ(vertex.a, c.alpha) << "quad " << c.quad;
        EXPECT_EQ(vertex.u, us[k]);
        EXPECT_EQ(vertex.v, vs[k]);
      }
    }
  }
}

TEST_F(GridLayoutTest, BorderWallsPointInwardAndTheTableKeepsSixteen) {
  AddArenaBorder();
  ASSERT_EQ(GridWallCount(), 4);
  // The order is left, top, right, bottom. Wall 1 runs from left to right along the top, so its
  // inward normal points down.
  const float normals[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(GridWalls()[k].nx, normals[k][0]) << "wall " << k;
    EXPECT_FLOAT_EQ(GridWalls()[k].ny, normals[k][1]) << "wall " << k;
  }
  EXPECT_EQ(GridWalls()[1].x0, -495.0f);
  EXPECT_EQ(GridWalls()[1].y0, 330.0f);
  EXPECT_EQ(GridWalls()[1].x1, 495.0f);
  // With the first call this makes six borders, 24 walls for 16 entries. The pattern must still
  // repeat every four walls.
  for (int start = 0; start < 5; ++start) {  // five game starts after start-up
    AddArenaBorder();
  }
  EXPECT_EQ(GridWallCount(), kGridWallCapacity);
  for (int k = 0; k < kGridWallCapacity; ++k) {
    EXPECT_FLOAT_EQ(GridWalls()[k].nx, normals[k % 4][0]) << "wall " << k;
    EXPECT_FLOAT_EQ(GridWalls()[k].ny, normals[k % 4][1]) << "wall " << k;
  }
}

}  // namespace
}  // namespace starvane::testing
