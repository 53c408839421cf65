// What the console wrappers need of the calling guest thread: its kernel, the end of the
// thread once the title is terminating, and the program's own answers to console
// imports, called through the function table like translated code calls them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "kiln/system/kernel_state.h"

namespace console::kernel {

// The kernel of the calling guest thread; null on a host thread.
kiln::system::KernelState* CurrentKernel();

// `size` bytes of guest memory at `address`, as the calling guest thread sees them; empty
// on a host thread.
std::span<const uint8_t> GuestBytes(uint32_t address, uint32_t size);

// Ends the calling guest thread when its title is terminating (a wait that the
// termination released); returns on a host thread.
void ExitIfTerminating();

// Blocks the calling guest thread until its title terminates, then ends it; returns at
// once on a host thread.
void WaitForTermination();

// Calls the function at the import thunk `thunk` with `arguments` in r3 upwards and
// answers r3. On a host thread, or when the table has no such function, answers 0.
uint64_t CallProgramAnswer(uint32_t thunk, std::initializer_list<uint64_t> arguments);

}  // namespace console::kernel
