#include "kiln/audio/thread_cpu_clock.h"

#include <time.h>

namespace kiln::audio {

std::chrono::nanoseconds ThreadCpuTime() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

void SpendThreadCpuUntil(std::chrono::nanoseconds until) {
  while (ThreadCpuTime() < until) {
  }
}

}  // namespace kiln::audio
