// Slot boundaries of the quad batches, the ring, and the guard that keeps a frame within
// its 256 slots.
#include <gtest/gtest.h>

#include "console/gfx/objects.h"
#include "game/display/quad_batch.h"
#include "game/display/render_pass.h"
#include "tests/game_display/display_fixture.h"

namespace starvane::testing {
namespace {

class QuadBatchTest : public DisplayFixture {
 protected:
  // The base makes the display that ResetFrameState then prepares, so it must run first.
  void SetUp() override {
    DisplayFixture::SetUp();
    ResetFrameState();  // shaders and texture to draw with
  }

  size_t Draws() const { return system_.device->draws.size(); }
};

TEST_F(QuadBatchTest, ReservesUpToAFullSlotBeforeOpeningAnother) {
  QuadBatch& batch = ObjectBatch();
  QuadBatchBeginSlot(batch);
  // 4092 + 4 fills the slot's 4096 vertices exactly and must still fit; only the next 4 open a
  // second slot.
  Vertex2D* first = QuadBatchReserve(batch, 4092);
  Vertex2D* last = QuadBatchReserve(batch, 4);
  EXPECT_EQ(last, first + 4092);
  EXPECT_EQ(batch.slotsUsed, 1);
  EXPECT_EQ(batch.count, kSlotVertices);
  QuadBatchReserve(batch, 4);
  EXPECT_EQ(batch.slotsUsed, 2);
  // The count of a slot left behind is kept in its record, which is what a later FlushAll draws
  // from.
  EXPECT_EQ(batch.slots[0].count, uint32_t(kSlotVertices));
  EXPECT_EQ(Draws(), 0u) << "a slot filled through Reserve waits for FlushAll";
}

TEST_F(QuadBatchTest, EightVerticesAfter4090StartTheNextSlot) {
  QuadBatch& batch = ObjectGlowBatch();
  QuadBatchBeginSlot(batch);
  QuadBatchReserve(batch, 4090);
  // 4090 + 8 = 4098 passes the 4096 limit. A reservation is never split, so all 8 go to the new
  // slot and the old one keeps its 4090.
  Vertex2D* p = QuadBatchReserve(batch, 8);
  EXPECT_EQ(batch.slotsUsed, 2);
  EXPECT_EQ(p, batch.base);
  EXPECT_EQ(batch.count, 8);
  EXPECT_EQ(batch.slots[0].count, 4090u);
  QuadBatchFlushAll(batch);
  ASSERT_EQ(Draws(), 2u);
  // Whole quads only: 4090 / 4 gives 1022, and the two vertices left over are not drawn.
  EXPECT_EQ(system_.device->draws[0].draw.quad_count, 4090u / 4);
  EXPECT_EQ(system_.device->draws[1].draw.quad_count, 2u);
}

TEST_F(QuadBatchTest, AFullSlotOfTheQuadFormIsDrawnAtOnce) {
  QuadBatch& batch = LineBatch();
  QuadBatchBeginSlot(batch);
  for (int i = 0; i < kSlotVertices / 4; ++i) {
    QuadBatchReserveQuad(batch);
  }
  EXPECT_EQ(Draws(), 0u);
  // The 1024 quads before this fill the slot without drawing it; the draw comes when one more quad
  // needs room.
  QuadBatchReserveQuad(batch);
  ASSERT_EQ(Draws(), 1u);
  EXPECT_EQ(system_.device->draws[0].draw.quad_count, 1024u);
  QuadBatchFlushSlot(batch);
  ASSERT_EQ(Draws(), 2u);
  EXPECT_EQ(system_.device->draws[1].draw.quad_count, 1u) << "FlushSlot draws the last slot";
}

TEST_F(QuadBatchTest, FlushAllSkipsEmptySlotsAndDrawsNothingWithoutSlots) {
  QuadBatch& batch = FrontEndBatch();
  // With no slot opened yet this must do nothing, which the single draw expected at the end also
  // covers.
  QuadBatchFlushAll(batch);
  QuadBatchBeginSlot(batch);
  QuadBatchBeginSlot(batch);
  QuadBatchReserve(batch, 4);
  QuadBatchFlushAll(batch);
  EXPECT_EQ(batch.slotsUsed, 2);
  ASSERT_EQ(Draws(), 1u);
  // The buffer shows which slot was drawn: the second, because the first was left empty.
  EXPECT_EQ(system_.device->draws[0].draw.vertex_buffer, batch.slots[1].buffer->backend_id());
}

TEST_F(QuadBatchTest, TheRingRunsOnAcrossFramesAndWraps) {
  console::gfx::VertexBuffer* first = NextBatchBuffer();
  // Together with the call above this takes every buffer once, so the next one must be the first
  // again, wherever in the ring the test began.
  for (int i = 1; i < kBatchRingSize; ++i) {
    NextBatchBuffer();
  }
  ResetBatches();
  EXPECT_EQ(NextBatchBuffer(), first) << "index 255 wraps to 0";
  console::gfx::VertexBuffer* second = NextBatchBuffer();
  ResetBatches();
  EXPECT_NE(NextBatchBuffer(), first) << "a new frame does not restart the ring";
  EXPECT_NE(second, first);
}

TEST_F(QuadBatchTest, AFrameNeverOpensMoreThan256Slots) {
  QuadBatch& batch = ObjectBatch();
  QuadBatchBeginSlot(batch);
  for (int i = 0; i < kBatchSlots + 10; ++i) {
    // The first reservation fills the slot opened above and each later one needs another, so the
    // last 10 find none left. They still get a pointer that can be written to, and callers need no
    // null check.
    Vertex2D* p = QuadBatchReserve(batch, kSlotVertices);
    p[0].x = 1.0f;  // every write lands somewhere harmless
  }
  EXPECT_EQ(batch.slotsUsed, kBatchSlots);
  QuadBatchFlushAll(batch);
  EXPECT_EQ(Draws(), size_t(kBatchSlots)) << "the kept slots are drawn, the excess dropped";
  // The other batches have no slot left this frame either; the next frame has all again.
  QuadBatchBeginSlot(LineBatch());
  // The limit is shared by the batches: the object batch took all the slots, so this BeginSlot
  // opens none until ResetBatches starts a new frame.
  EXPECT_EQ(LineBatch().slotsUsed, 0);
  ResetBatches();
  QuadBatchBeginSlot(LineBatch());
  EXPECT_EQ(LineBatch().slotsUsed, 1);
}

TEST_F(QuadBatchTest, ReservationsWithoutAnOpenSlotAreDropped) {
  QuadBatch& batch = StarBatch();
  QuadBatchReserveQuad(batch)[0].x = 1.0f;
  EXPECT_EQ(batch.slotsUsed, 0);
  QuadBatchBeginSlot(batch);
  QuadBatchReserveQuad(batch);
  QuadBatchFlushSlot(batch);
  QuadBatchReserve(batch, 4)[0].x = 1.0f;  // closed by the flush
  // One vertex more than a slot can hold is dropped as well, without opening a slot.
  QuadBatchReserve(batch, kSlotVertices + 1)[0].x = 1.0f;
  // Only the one quad reserved while the slot was open counts, and its flush made the only draw.
  EXPECT_EQ(batch.slots[0].count, 4u);
  EXPECT_EQ(batch.slotsUsed, 1);
  EXPECT_EQ(Draws(), 1u);
}

}  // namespace
}  // namespace starvane::testing
