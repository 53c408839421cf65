// The quads of lines, sprites, glow segments, textured quads and shape outlines.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/gfx/objects.h"
#include "game/display/primitives.h"
#include "game/display/quad_batch.h"
#include "game/display/render_pass.h"
#include "game/display/render_resources.h"
#include "game/display/shape_outline.h"
#include "tests/game_display/display_fixture.h"

namespace starvane::testing {
namespace {

struct Corner {
  float x, y;
};

// Checks as many vertices as there are corners, in the order the quad was written, so `v` must
// point at that many at least. A quad with the right corners in another order fails.
void ExpectCorners(const Vertex2D* v, std::initializer_list<Corner> corners) {
  int i = 0;
  for (const Corner& c : corners) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(v[i].x, c.x, 1e-4f);
    EXPECT_NEAR(v[i].y, c.y, 1e-4f);
    ++i;
  }
}

// The texture corners run (low, low), (high, low), (high, high), (low, high), which ties each
// texture corner to one position in the quad. Calls with 0.0625 and 0.9375 expect a border of 1/16
// left out on each side; 0 and 1 mean the whole texture.
void ExpectUv(const Vertex2D* v, float low, float high) {
  EXPECT_EQ(v[0].u, low);
  EXPECT_EQ(v[0].v, low);
  EXPECT_EQ(v[1].u, high);
  EXPECT_EQ(v[1].v, low);
  EXPECT_EQ(v[2].u, high);
  EXPECT_EQ(v[2].v, high);
  EXPECT_EQ(v[3].u, low);
  EXPECT_EQ(v[3].v, high);
}

// One quad has a single colour, so all four vertices must carry it.
void ExpectColour(const Vertex2D* v, const Colour& c) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(v[i].r, c.r);
    EXPECT_FLOAT_EQ(v[i].g, c.g);
    EXPECT_FLOAT_EQ(v[i].b, c.b);
    EXPECT_FLOAT_EQ(v[i].a, c.a);
  }
}

// The four channels all differ, so a swap of two of them would show.
const Colour kColour{0.5f, 0.25f, 1.0f, 0.75f};

class PrimitivesTest : public DisplayFixture {};

TEST_F(PrimitivesTest, LineIsWidenedAndPushedPastItsEnds) {
  QuadBatch& batch = LineBatch();
  QuadBatchBeginSlot(batch);
  // Width 2 is applied to each side of the line, making it 4 across, and the extension of 1 moves
  // the ends from 0 and 10 to -1 and 11.
  DrawLine(0.0f, 0.0f, 10.0f, 0.0f, 2.0f, 1.0f, kColour);
  const Vertex2D* v = batch.base;
  ExpectCorners(v, {{-1, 2}, {-1, -2}, {11, -2}, {11, 2}});
  ExpectUv(v, 0.0625f, 0.9375f);
  ExpectColour(v, kColour);
  // A diagonal line keeps its width across its direction.
  DrawLine(0.0f, 0.0f, 3.0f, 4.0f, 1.0f, 0.0f, kColour);
  // The length is 5, so the direction is (0.6, 0.8) and the offset across it (-0.8, 0.6). With no
  // extension the start corners are that offset and its negative, and the end corners are the same
  // two added to (3, 4). The second line's vertices follow the first's in the same slot, hence v +
  // 4.
  ExpectCorners(v + 4, {{-0.8f, 0.6f}, {0.8f, -0.6f}, {3.8f, 3.4f}, {2.2f, 4.6f}});
}

TEST_F(PrimitivesTest, SpriteIsAThinStreak) {
  QuadBatch& batch = StarBatch();
  QuadBatchBeginSlot(batch);
  DrawSprite(0.0f, 0.0f, 0.0f, 4.0f, kColour);
  // Half width 0.5 across, no extension along (the breadth constant is -0.5).
  ExpectCorners(batch.base, {{-0.5f, 0}, {0.5f, 0}, {0.5f, 4}, {-0.5f, 4}});
  ExpectUv(batch.base, 0.0625f, 0.9375f);
}

// A segment without length has no direction to build the width from, so every primitive must leave
// before it reserves vertices.
TEST_F(PrimitivesTest, ZeroLengthSegmentsDrawNothing) {
  // The slots are opened first so that a count of 0 is due to the segments themselves: a batch
  // without an open slot would drop the vertices anyway.
  QuadBatchBeginSlot(LineBatch());
  QuadBatchBeginSlot(StarBatch());
  QuadBatchBeginSlot(ObjectBatch());
  QuadBatchBeginSlot(ObjectGlowBatch());
  DrawLine(3.0f, 3.0f, 3.0f, 3.0f, 2.0f, 1.0f, kColour);
  DrawSprite(1.0f, 1.0f, 1.0f, 1.0f, kColour);
  DrawObjectShape(5.0f, 5.0f, 5.0f, 5.0f, kColour, kColour, kColour);
  DrawShapeOutline(5.0f, 5.0f, 5.0f, 5.0f, kColour, kColour, kColour);
  DrawGlowSegment({1.0f, 1.0f}, {0.0f, 0.0f}, kColour, 0.5f, 1.0f);
  for (QuadBatch* b : {&LineBatch(), &StarBatch(), &ObjectBatch(), &ObjectGlowBatch()}) {
    EXPECT_EQ(b->count, 0);
  }
}

TEST_F(PrimitivesTest, GlowSegmentHasTwoSharpQuadsAndAGlowOfFixedWidths) {
  QuadBatchBeginSlot(ObjectBatch());
  QuadBatchBeginSlot(ObjectGlowBatch());
  // A streak 8 long scaled by 2: t = 0.5 / |half| makes |u| the draw scale.
  DrawGlowSegment({10.0f, 0.0f}, {4.0f, 0.0f}, kColour, 0.5f / 4.0f, 2.0f);
  // Stops the test here if a quad is missing, since the checks below read 8 sharp and 4 glow
  // vertices.
  ASSERT_EQ(ObjectBatch().count, 8);
  ASSERT_EQ(ObjectGlowBatch().count, 4);
  const Vertex2D* sharp = ObjectBatch().base;
  const Vertex2D* glow = ObjectGlowBatch().base;
  // u = (2, 0): the first sharp quad is 2 wide each side and pushed 2 past the ends.
  ExpectCorners(sharp, {{10, 2}, {10, -2}, {30, -2}, {30, 2}});
  // Centre 10 and half length 4, scaled by 2, put the streak's ends at 12 and 28; the push of 2
  // gives the 10 and 30 above.
  ExpectColour(sharp, kColour);
  // Width and end factor 2 (the tuning's core width): 4 each side, 4 past the ends.
  ExpectCorners(sharp + 4, {{8, 4}, {8, -4}, {32, -4}, {32, 4}});
  // The second sharp quad is lighter by 0.25 in red, green and blue with its alpha kept. Blue
  // reaches 1.25, so the vertex colour is not clamped to 1.
  ExpectColour(sharp + 4, {0.75f, 0.5f, 1.25f, 0.75f});
  // Glow: width factor 6, end factor 3, the whole texture, alpha halved.
  ExpectCorners(glow, {{6, 12}, {6, -12}, {34, -12}, {34, 12}});
  ExpectUv(glow, 0.0f, 1.0f);
  // With |u| = 2 the glow is 6 x 2 = 12 wide each side and pushed 3 x 2 = 6 past the ends, from 12
  // and 28 to 6 and 34. Its alpha is 0.75 / 2 = 0.375.
  ExpectColour(glow, {0.5f, 0.25f, 1.0f, 0.375f});
}

TEST_F(PrimitivesTest, OutlinesDifferOnlyInTheOuterGlow) {
  QuadBatchBeginSlot(ObjectBatch());
  QuadBatchBeginSlot(ObjectGlowBatch());
  // Three pure colours tell the layers apart, so a layer written in the wrong place fails on its
  // colour.
  const Colour outer{1, 0, 0, 1}, inner{0, 1, 0, 1}, core{0, 0, 1, 1};
  DrawObjectShape(0.0f, 0.0f, 10.0f, 0.0f, outer, inner, core);
  DrawShapeOutline(0.0f, 0.0f, 10.0f, 0.0f, outer, inner, core);
  const Vertex2D* sharp = ObjectBatch().base;
  const Vertex2D* glow = ObjectGlowBatch().base;
  // Mode 0 is DrawObjectShape and mode 1 DrawShapeOutline. Each adds one core quad to the sharp
  // batch and two quads to the glow batch, the outer before the inner, so the steps are 4 and 8
  // vertices and the inner glow starts 4 further on.
  for (int mode = 0; mode < 2; ++mode) {
    SCOPED_TRACE(mode);
    // Core: from x = 0 to 10 between y = -1.5 and 1.5, no extension.
    ExpectCorners(sharp + 4 * mode, {{0, 1.5f}, {0, -1.5f}, {10, -1.5f}, {10, 1.5f}});
    ExpectUv(sharp + 4 * mode, 0.0625f, 0.9375f);
    ExpectColour(sharp + 4 * mode, core);
    // Inner glow: half width 4 (the outer extension), extension 2.
    ExpectCorners(glow + 8 * mode + 4, {{-2, 4}, {-2, -4}, {12, -4}, {12, 4}});
    ExpectColour(glow + 8 * mode + 4, inner);
    ExpectUv(glow + 8 * mode + 4, 0.0f, 1.0f);
  }
  // The object shape's outer glow has half width 8 and extension 4.
  ExpectCorners(glow, {{-4, 8}, {-4, -8}, {14, -8}, {14, 8}});
  ExpectColour(glow, outer);
  // The outline's outer glow is larger, with half width 11 and extension 6, so its ends at 0 and
  // 10 move to -6 and 16.
  ExpectCorners(glow + 8, {{-6, 11}, {-6, -11}, {16, -11}, {16, 11}});
}

TEST_F(PrimitivesTest, TexturedQuadDrawsAtOnceClampedAndRestoresTheLineTexture) {
  ResetFrameState();
  // The arguments are a corner and a size: 30 wide from x = 10 ends at 40, and 40 high from y = 20
  // ends at 60.
  DrawTexturedQuad(10.0f, 20.0f, 30.0f, 40.0f, kColour, TitleTexture());
  DrawLine(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, kColour);  // the quad's slot is closed
  // A new slot is needed before a line counts again. The flush then makes the second and last
  // draw.
  QuadBatchBeginSlot(LineBatch());
  DrawLine(0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, kColour);
  QuadBatchFlushSlot(LineBatch());
  const std::vector<RecordedDraw>& draws = device().draws;
  ASSERT_EQ(draws.size(), 2u);
  const RecordedDraw& quad = draws[0];
  EXPECT_EQ(quad.draw.texture, TitleTexture()->backend_id());
  EXPECT_EQ(quad.draw.sampler.address_u, kiln::gpu::TextureAddress::kClamp);
  EXPECT_EQ(quad.draw.sampler.address_v, kiln::gpu::TextureAddress::kClamp);
  ExpectCorners(quad.vertices.data(), {{10, 20}, {40, 20}, {40, 60}, {10, 60}});
  ExpectUv(quad.vertices.data(), 0.0f, 1.0f);
  ExpectColour(quad.vertices.data(), kColour);
  // Nothing in the test sets the texture or the addressing back, so this draw shows that the
  // textured quad did so itself.
  EXPECT_EQ(draws[1].draw.texture, LineTexture()->backend_id());
  EXPECT_EQ(draws[1].draw.sampler.address_u, kiln::gpu::TextureAddress::kWrap);
  EXPECT_EQ(draws[1].draw.sampler.address_v, kiln::gpu::TextureAddress::kWrap);
}

}  // namespace
}  // namespace starvane::testing
