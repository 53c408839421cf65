// The calling thread's own CPU clock (CLOCK_THREAD_CPUTIME_ID): the time it spent working,
// not the time it slept, waited or stood preempted.
#pragma once

#include <chrono>
#include <optional>

namespace kiln::audio {

// Nothing where the clock could not be read.
std::optional<std::chrono::nanoseconds> ThreadCpuTime();

// Works until the calling thread's CPU clock reads `until`, or can no longer be read.
void SpendThreadCpuUntil(std::chrono::nanoseconds until);

}  // namespace kiln::audio
