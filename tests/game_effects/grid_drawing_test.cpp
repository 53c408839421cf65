// Grid drawing: the fade, the draw threshold, the line quads and the walls.
#include <gtest/gtest.h>

#include "game/display/quad_batch.h"
#include "game/effects/background_drawing.h"
#include "game/effects/effects.h"
#include "game/effects/grid.h"
#include "game/effects/grid_drawing.h"
#include "tests/game_effects/grid_fixture.h"

namespace starvane::testing {
namespace {

using GridDrawingTest = GridFixture;

// The buffer index shows whether lines were drawn: it flips on a frame that draws and stays put
// otherwise. The hidden frame leaves 0, and two shown frames give 1, then 0.
TEST_F(GridDrawingTest, FadeEasesInAndLinesAppearOnlyAboveTheThreshold) {
  DrawGrid(false);
  EXPECT_EQ(GridFade(), 0.0f);
  EXPECT_EQ(GridBufferIndex(), 0u) << "nothing drawn";
  DrawGrid(true);
  EXPECT_FLOAT_EQ(GridFade(), 0.05f) << "the fade rate from 0";
  EXPECT_EQ(GridBufferIndex(), 1u) << "0.05 is above the threshold 0.02";
  DrawGrid(true);
  EXPECT_EQ(GridBufferIndex(), 0u) << "the buffers alternate";
  for (int k = 0; k < 200; ++k) {
    DrawGrid(false);
  }
  // How many fading frames still passed the threshold decides where the index stops, so it is read
  // after the loop.
  const uint32_t last = GridBufferIndex();
  EXPECT_LE(GridFade(), 0.02f);
  DrawGrid(false);
  EXPECT_EQ(GridBufferIndex(), last) << "faded out: no buffer toggle";
}

TEST_F(GridDrawingTest, LineQuadsAreTwiceTheFadeWideAndAsLongAsTheirSegment) {
  GridPointAt(1, 2).y += 0.0f;
  DrawGrid(true);  // fade 0.05
  console::gfx::VertexBuffer* buffer = GridVertexBuffer(GridBufferIndex());
  auto* v = static_cast<const Vertex2D*>(console::gfx::LockVertexBuffer(buffer, 0, 0, 0));
  console::gfx::UnlockVertexBuffer(buffer);
  const GridPoint& s = GridPointAt(1, 1);
  const GridPoint& e = GridPointAt(1, 2);
  // Corners lie w to either side of the segment, so at fade 0.05 the quad is 0.1 wide. Corners 0
  // and 1 sit at the start, 2 and 3 at the end; 0 and 3 are offset by (-b, a).
  const float w = GridFade();
  // Quad 0 is horizontal: a = w along x, b = 0.
  EXPECT_EQ(v[0].x, s.x);
  EXPECT_FLOAT_EQ(v[0].y, s.y + w);
  EXPECT_FLOAT_EQ(v[1].y, s.y - w);
  EXPECT_EQ(v[2].x, e.x);
  EXPECT_FLOAT_EQ(v[2].y, e.y - w);
  EXPECT_FLOAT_EQ(v[3].y, e.y + w);
  // Quad 1 runs from (1, 1) up to (2, 1): b = w.
  EXPECT_FLOAT_EQ(v[4].x, s.x - w);
  EXPECT_EQ(v[4].y, s.y);
  EXPECT_FLOAT_EQ(v[7].x, GridPointAt(2, 1).x - w);
  EXPECT_EQ(v[7].y, GridPointAt(2, 1).y);
}

// With (1, 2) moved onto (1, 1), quad 0 has no direction. Dividing by its zero length would give
// NaN, which fails the equality checks.
TEST_F(GridDrawingTest, AZeroLengthSegmentGivesAQuadOfNoAreaAtItsStart) {
  GridPoint& p = GridPointAt(1, 2);
  p.x = GridPointAt(1, 1).x;
  p.y = GridPointAt(1, 1).y;
  DrawGrid(true);
  console::gfx::VertexBuffer* buffer = GridVertexBuffer(GridBufferIndex());
  auto* v = static_cast<const Vertex2D*>(console::gfx::LockVertexBuffer(buffer, 0, 0, 0));
  console::gfx::UnlockVertexBuffer(buffer);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(v[k].x, p.x);
    EXPECT_EQ(v[k].y, p.y);
  }
}

TEST_F(GridDrawingTest, EveryStoredWallIsTwoLinesEvenWhenTheGridIsFadedOut) {
  // Four borders of four walls fill the 16 entries; two lines of four vertices for each wall make
  // 128 vertices, all in one batch slot.
  for (int k = 0; k < 4; ++k) {
    AddArenaBorder();
  }
  DrawGrid(false);
  EXPECT_EQ(LineBatch().slotsUsed, 1);
  EXPECT_EQ(LineBatch().slots[0].count, 16u * 2u * 4u);
}

}  // namespace
}  // namespace starvane::testing
