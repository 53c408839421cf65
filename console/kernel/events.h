// Kernel events: manual-reset events stay signalled until reset; auto-reset events let
// one wait through per signal.
#pragma once

#include <cstdint>

#include "console/kernel/handles.h"

namespace console::kernel {

// The null handle off a guest thread.
Handle CreateEvent(bool manual_reset, bool initial_state);
// False for a handle that is not an open event.
bool SetEvent(Handle event);
bool ResetEvent(Handle event);

}  // namespace console::kernel
