/*
 * Hands out room in locked vertex buffers taken from one ring that five batches share. Opening a
 * slot takes the next ring buffer and locks it, reserving moves a vertex count forward, and
 * closing stores that count and unlocks the buffer for drawing. Drawing leaves the slots recorded,
 * so a batch can be drawn repeatedly until it is emptied. The frame's allowance of buffers comes
 * back only through ResetBatches.
 */
#include "game/display/quad_batch.h"

#include "game/display/display_device.h"
#include "game/display/display_log.h"

namespace starvane {
namespace {

struct BatchRing {
  std::array<console::gfx::VertexBuffer*, kBatchRingSize> buffers{};
  // Because it is not reset, a buffer comes round again only after the other 255 have been handed
  // out.
  int32_t index = 0;      // runs on from frame to frame
  int32_t handedOut = 0;  // buffers handed out since the frame began
  // Each kind of drop is logged the first time only.
  bool loggedOverflow = false;
  bool loggedClosed = false;
  bool loggedOversized = false;
};

BatchRing g_ring;
std::array<QuadBatch, 5> g_batches;
// Where dropped quads are written; never drawn.
std::array<Vertex2D, kSlotVertices> g_scratch;

Vertex2D* Drop(bool* logged, const char* why) {
  if (!*logged) {
    *logged = true;
    KILN_LOG_ERROR(DisplayLog(), "Quads dropped: {} (further drops are not logged)", why);
  }
  return g_scratch.data();
}

void DrawSlot(const BatchSlot& slot) {
  if (slot.count == 0) {
    return;
  }
  console::gfx::Device* device = GetDevice();
  console::gfx::SetStreamSource(device, 0, slot.buffer, 0, kVertex2DStride);
  console::gfx::DrawVertices(device, console::gfx::kPrimitiveQuadList, 0, slot.count);
}

// False when the frame has no slot left for the batch.
bool OpenSlot(QuadBatch& batch) {
  // The old slot is closed before anything can fail. After a failure the batch has no open slot,
  // but the closed one keeps its count and can still be drawn.
  if (batch.base != nullptr) {
    QuadBatchCloseSlot(batch);
  }
  if (batch.slotsUsed == kBatchSlots) {
    return false;
  }
  console::gfx::VertexBuffer* buffer = NextBatchBuffer();
  if (buffer == nullptr) {
    return false;
  }
  void* memory = console::gfx::LockVertexBuffer(buffer, 0, 0, 0);
  if (memory == nullptr) {
    return false;
  }
  // The slot is recorded only once its buffer is locked, so while `base` is set, slots[slotsUsed -
  // 1] is the buffer being written.
  batch.slots[batch.slotsUsed] = {0, buffer};
  batch.slotsUsed += 1;
  batch.base = static_cast<Vertex2D*>(memory);
  batch.count = 0;
  return true;
}

// Does not check for room; both callers do so first.
Vertex2D* Take(QuadBatch& batch, int32_t n) {
  Vertex2D* p = batch.base + batch.count;
  batch.count += n;
  return p;
}

}  // namespace

QuadBatch& LineBatch() {
  return g_batches[0];
}
QuadBatch& ObjectBatch() {
  return g_batches[1];
}
QuadBatch& ObjectGlowBatch() {
  return g_batches[2];
}
QuadBatch& FrontEndBatch() {
  return g_batches[3];
}
QuadBatch& StarBatch() {
  return g_batches[4];
}

void CreateBatchBuffers(console::gfx::Device* device) {
  for (console::gfx::VertexBuffer*& buffer : g_ring.buffers) {
    buffer = console::gfx::CreateVertexBuffer(device, kBatchBufferBytes, 0, 0);
  }
}

console::gfx::VertexBuffer* NextBatchBuffer() {
  if (g_ring.handedOut == kBatchRingSize) {
    return nullptr;
  }
  console::gfx::VertexBuffer* buffer = g_ring.buffers[g_ring.index];
  g_ring.index = (g_ring.index + 1) % kBatchRingSize;
  g_ring.handedOut += 1;
  return buffer;
}

void ResetBatches() {
  g_ring.handedOut = 0;
  for (QuadBatch& batch : g_batches) {
    QuadBatchEmpty(batch);
  }
}

// Unlocks an open buffer before forgetting it. The buffers used so far still count against the
// frame's 256.
void QuadBatchEmpty(QuadBatch& batch) {
  if (batch.base != nullptr) {
    QuadBatchCloseSlot(batch);
  }
  batch.slotsUsed = 0;
  batch.base = nullptr;
  batch.count = 0;
}

void QuadBatchBeginSlot(QuadBatch& batch) {
  if (!OpenSlot(batch)) {
    Drop(&g_ring.loggedOverflow, "the frame's 256 batch slots are used up");
  }
}

Vertex2D* QuadBatchReserve(QuadBatch& batch, int32_t n) {
  if (n <= 0 || n > kSlotVertices) {
    return Drop(&g_ring.loggedOversized, "a reservation larger than a slot");
  }
  if (batch.base == nullptr) {
    return Drop(&g_ring.loggedClosed, "a reservation on a batch with no open slot");
  }
  // The n vertices are never split over two slots: with 4092 used, a request for 8 opens a new
  // slot and the last 4 places stay unused.
  if (batch.count + n > kSlotVertices && !OpenSlot(batch)) {
    return Drop(&g_ring.loggedOverflow, "the frame's 256 batch slots are used up");
  }
  return Take(batch, n);
}

Vertex2D* QuadBatchReserveQuad(QuadBatch& batch) {
  if (batch.base == nullptr) {
    return Drop(&g_ring.loggedClosed, "a reservation on a batch with no open slot");
  }
  if (batch.count + 4 > kSlotVertices) {
    QuadBatchCloseSlot(batch);
    // Drawn with whatever state is bound now, so texture, blend and constants must be set before
    // the quads are written. The slot stays recorded and FlushAll would draw it again, so a batch
    // filled this way is finished with FlushSlot.
    DrawSlot(batch.slots[batch.slotsUsed - 1]);
    if (!OpenSlot(batch)) {
      return Drop(&g_ring.loggedOverflow, "the frame's 256 batch slots are used up");
    }
  }
  return Take(batch, 4);
}

void QuadBatchCloseSlot(QuadBatch& batch) {
  if (batch.base == nullptr) {
    return;
  }
  BatchSlot& slot = batch.slots[batch.slotsUsed - 1];
  slot.count = static_cast<uint32_t>(batch.count);
  console::gfx::UnlockVertexBuffer(slot.buffer);
  batch.base = nullptr;
}

void QuadBatchFlushSlot(QuadBatch& batch) {
  if (batch.base == nullptr) {
    return;
  }
  QuadBatchCloseSlot(batch);
  DrawSlot(batch.slots[batch.slotsUsed - 1]);
}

void QuadBatchFlushAll(QuadBatch& batch) {
  QuadBatchCloseSlot(batch);
  // Goes in opening order, which keeps later quads on top where the blend depends on order.
  for (int32_t i = 0; i < batch.slotsUsed; ++i) {
    DrawSlot(batch.slots[i]);
  }
}

}  // namespace starvane
