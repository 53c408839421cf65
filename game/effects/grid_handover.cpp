// The grid worker's two events and the hand-over the frame uses: the world step sets the
// start event, the render pass waits for the done event.
#include <atomic>

#include "console/kernel/events.h"
#include "console/kernel/threads.h"
#include "console/kernel/waits.h"
#include "console/kernel/win32_errors.h"
#include "game/core/grid_step_guard.h"
#include "game/effects/background_drawing.h"
#include "game/effects/effects.h"
#include "game/effects/grid_worker.h"
#include "translation/guest_addresses.h"

namespace starvane {
namespace {

console::kernel::Handle startEvent = console::kernel::kNullHandle;
console::kernel::Handle doneEvent = console::kernel::kNullHandle;
console::kernel::Handle workerThread = console::kernel::kNullHandle;  // kept, never waited on
// Only the timing display reads it; a stale value there only shows an older time.
std::atomic<uint64_t> stepTicks{0};

}  // namespace

void StartGridWorker() {
  startEvent = console::kernel::CreateEvent(false, false);
  doneEvent = console::kernel::CreateEvent(false, false);
  workerThread =
      console::kernel::CreateThread(0, translation::kGridWorkerThreadAddress, 0, "grid worker");
}

console::kernel::Handle GetGridStartEvent() {
  return startEvent;
}

console::kernel::Handle GetGridDoneEvent() {
  return doneEvent;
}

uint64_t GetGridStepTicks() {
  return stepTicks.load(std::memory_order_relaxed);
}

void SetGridStepTicks(uint64_t ticks) {
  stepTicks.store(ticks, std::memory_order_relaxed);
}

void WaitForGridStep() {
  console::kernel::WaitForSingleObject(doneEvent, console::kInfinite);
  SetGridStepInFlight(false);
}

}  // namespace starvane
