/*
 * Reads the calling thread's CPU clock and spins on it; sleeping would never reach the target, as
 * this clock stands still during sleep.
 */
#include "kiln/audio/thread_cpu_clock.h"

#include <time.h>

namespace kiln::audio {

std::optional<std::chrono::nanoseconds> ThreadCpuTime() {
  timespec time{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time) != 0) {
    return std::nullopt;
  }
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

void SpendThreadCpuUntil(std::chrono::nanoseconds until) {
  for (auto now = ThreadCpuTime(); now && *now < until; now = ThreadCpuTime()) {
  }
}

}  // namespace kiln::audio
