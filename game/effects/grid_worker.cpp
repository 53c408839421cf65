// The worker's routine: one step per start signal, timed, then the done signal.
#include "game/effects/grid_worker.h"
#include "console/kernel/clock.h"
#include "console/kernel/events.h"
#include "console/kernel/threads.h"
#include "console/kernel/waits.h"
#include "console/kernel/win32_errors.h"
#include "game/effects/effects.h"
#include "game/effects/grid_simulation.h"

namespace starvane {
namespace {

constexpr uint32_t kGridWorkerProcessor = 2;

}  // namespace

void GridWorkerThread(translation::GuestContext& /*ctx*/, uint8_t* /*base*/) {
  console::kernel::XSetThreadProcessor(console::kernel::GetCurrentThread(), kGridWorkerProcessor);
  for (;;) {
    console::kernel::WaitForSingleObject(GetGridStartEvent(), console::kInfinite);
    uint64_t start = 0, end = 0;
    console::kernel::QueryPerformanceCounter(&start);
    SimulateGrid();
    console::kernel::QueryPerformanceCounter(&end);
    SetGridStepTicks(end - start);
    console::kernel::SetEvent(GetGridDoneEvent());
  }
}

}  // namespace starvane
