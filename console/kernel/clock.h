// The kernel's clocks, on game time: real time in paced runs, 1/60 s per presented frame
// with kiln_unpaced.
#pragma once

#include <cstdint>

namespace console::kernel {

// Ticks at the counter frequency (50,000,000 per second).
void QueryPerformanceCounter(uint64_t* counter);
// The program's own answer: 50,000,000.
void QueryPerformanceFrequency(uint64_t* frequency);
// Milliseconds of game time, wrapping at 32 bits.
uint32_t GetTickCount();

}  // namespace console::kernel
