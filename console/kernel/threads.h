// Threads of the title: guest threads that start at a function of the function table,
// with a hardware-thread hint that is kept where the host allows it.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/kernel/handles.h"

namespace console::kernel {

// Starts a guest thread at `start_address` with `parameter` in r3 (a stack size of 0
// takes the default), named `name` for the system's tools (15 bytes are kept). The null
// handle when it cannot start.
Handle CreateThread(uint32_t stack_size, uint32_t start_address, uint32_t parameter,
                    std::string_view name);

// The pseudo-handle of the calling thread.
Handle GetCurrentThread();

// Asks for `thread` to run on hardware thread `processor`. Only the calling thread can be
// placed (on host processor `processor` modulo the host's count); for another thread the
// hint is ignored. Answers the previous processor hint.
uint32_t XSetThreadProcessor(Handle thread, uint32_t processor);

// Sleeps `milliseconds` of game time; a thread of a terminating title ends here.
void Sleep(uint32_t milliseconds);

}  // namespace console::kernel
