/*
 * Pairs a nesting counter with the runtime's recursive mutex: disabling locks and counts up,
 * restoring counts down and unlocks, so both must run on the same thread.
 */
#include "translation/interrupt_region.h"

#include <atomic>

#include "translation/runtime_services.h"

namespace translation {
namespace {

std::atomic<uint32_t> depth{0};

std::recursive_mutex& Region() {
  return BoundRuntimeServices().global_critical_region();
}

void WriteMsrBits(GuestContext& ctx, uint64_t source) {
  ctx.msr = (ctx.msr & ~kMsrWritableBits) | (static_cast<uint32_t>(source) & kMsrWritableBits);
}

}  // namespace

uint32_t InterruptDisableDepth() {
  // Blocks while another thread is inside the region; a thread already inside locks again and
  // reads its own depth.
  std::lock_guard lock(Region());
  return depth.load();
}

uint64_t ReadMachineState() {
  return InterruptDisableDepth() == 0 ? kMsrExternalInterrupts : 0;
}

void DisableInterrupts(GuestContext& ctx, uint64_t source) {
  WriteMsrBits(ctx, source);
  Region().lock();
  depth.fetch_add(1);
}

void RestoreInterrupts(GuestContext& ctx, uint64_t source) {
  WriteMsrBits(ctx, source);
  depth.fetch_sub(1);
  Region().unlock();
}

}  // namespace translation
