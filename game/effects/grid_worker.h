// The grid worker: a guest thread on hardware thread 2 that takes one grid step each time
// the start event is set and then sets the done event.
#pragma once

#include <cstdint>

#include "console/kernel/handles.h"
#include "translation/guest_context.h"

namespace starvane {

// Creates the two auto-reset events and starts the worker; once, at the end of InitGrid.
void StartGridWorker();
// Set by the worker when its step is done.
console::kernel::Handle GetGridDoneEvent();
// The worker's record of its last step's duration.
void SetGridStepTicks(uint64_t ticks);
// The worker's start routine (in the function table); never returns.
void GridWorkerThread(translation::GuestContext& ctx, uint8_t* base);

}  // namespace starvane
