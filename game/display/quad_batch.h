// Quad batches: drawing code asks a batch for room, writes Vertex2D quads straight into a
// locked vertex buffer, and the render pass draws whole slots at chosen points of the
// frame. All batches share one ring of 256 buffers of 4096 vertices; a frame may open at
// most 256 slots over all batches together.
//
// Order within a frame: empty -> BeginSlot -> Reserve / ReserveQuad and vertex writes ->
// FlushSlot, or CloseSlot and later FlushAll. A batch may be begun again after a flush.
//
// Room that cannot be given (the frame's slots are used up, no open slot, more than one
// slot's worth at once) comes from a scratch area that is never drawn: those quads are
// dropped, and the first drop of each kind is logged.
#pragma once

#include <array>
#include <cstdint>

#include "console/gfx/device.h"
#include "game/display/vertex2d.h"

namespace starvane {

constexpr int32_t kBatchSlots = 256;
constexpr int32_t kBatchRingSize = 256;
constexpr int32_t kSlotVertices = 4096;
constexpr uint32_t kBatchBufferBytes = kSlotVertices * kVertex2DStride;

struct BatchSlot {
  uint32_t count = 0;  // stored when the slot is closed
  console::gfx::VertexBuffer* buffer = nullptr;
};

struct QuadBatch {
  std::array<BatchSlot, kBatchSlots> slots{};
  int32_t slotsUsed = 0;     // the current slot is slots[slotsUsed - 1]
  Vertex2D* base = nullptr;  // the current slot's locked buffer; null while none is open
  int32_t count = 0;         // vertices written into the current slot
};

// The five batches.
QuadBatch& LineBatch();        // lines, textured quads, composites, arena borders, walls
QuadBatch& ObjectBatch();      // sharp outlines and glow-segment cores
QuadBatch& ObjectGlowBatch();  // the wide glow quads of the same
QuadBatch& FrontEndBatch();    // text strokes, menus, HUD, floating texts
QuadBatch& StarBatch();        // star sprites

// Makes the ring's 256 buffers on the device, in ring order. Once, at start-up.
void CreateBatchBuffers(console::gfx::Device* device);
// The next ring buffer, or null when this frame has handed out all of them.
console::gfx::VertexBuffer* NextBatchBuffer();
// Starts a frame's count of handed-out buffers and empties the five batches.
void ResetBatches();

void QuadBatchEmpty(QuadBatch& batch);
// Opens a slot (closing one still open).
void QuadBatchBeginSlot(QuadBatch& batch);
// Room for n vertices in the current slot; a slot that lacks the room is closed (drawn
// later by FlushAll) and a new one opened.
Vertex2D* QuadBatchReserve(QuadBatch& batch, int32_t n);
// Room for one quad; a full slot is drawn at once before a new one is opened.
Vertex2D* QuadBatchReserveQuad(QuadBatch& batch);
// Stores the current slot's count and unlocks its buffer.
void QuadBatchCloseSlot(QuadBatch& batch);
// Closes and draws the current slot.
void QuadBatchFlushSlot(QuadBatch& batch);
// Draws every slot of the batch in order (closing the current one if still open).
void QuadBatchFlushAll(QuadBatch& batch);

}  // namespace starvane
