// The interrupt-disable region (mfmsr, mtmsrd): one process-wide depth counter, changed
// with locked adds while the runtime's global critical-region mutex is held. A thread
// inside the region keeps every other guest thread out of it; one thread may nest.
#pragma once

#include <cstdint>

#include "translation/guest_context.h"

namespace translation {

// mfmsr: bit 0x8000 (external interrupts enabled) is set exactly when no thread is inside.
uint64_t ReadMachineState();

// mtmsrd that disables: enters the region (the mutex stays held).
void DisableInterrupts(GuestContext& ctx, uint64_t source);
// mtmsrd that restores: leaves the region entered last.
void RestoreInterrupts(GuestContext& ctx, uint64_t source);

// How deep the region is nested now.
uint32_t InterruptDisableDepth();

}  // namespace translation
