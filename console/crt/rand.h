// The C runtime's pseudo-random generator as the title links it: a linear congruential
// generator with one seed per thread, starting at 1 on every thread, so each thread
// draws the same sequence on every run whatever the other threads do.
#pragma once

namespace console::crt {

constexpr int kRandMax = 0x7FFF;

// The next value of the calling thread's sequence, 0 to kRandMax.
int rand();
// The calling thread's generator state, read without drawing (for state digests).
unsigned RandState();

}  // namespace console::crt
