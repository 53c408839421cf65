// Waits on kernel objects (events, threads), with time-outs in milliseconds of game time.
// A thread of a terminating title ends in its wait.
#pragma once

#include <cstdint>

#include "console/kernel/handles.h"

namespace console::kernel {

// kWaitObject0 when `object` is signalled, kWaitTimeout after `milliseconds` (kInfinite:
// no limit, 0: a poll), kWaitFailed for a handle that is not open.
uint32_t WaitForSingleObject(Handle object, uint32_t milliseconds);

}  // namespace console::kernel
