/*
 * Sleeps the calling thread until a deadline that moves on by one period per call, so small
 * oversleeps do not add up.
 */
#include "kiln/gpu/frame_pacer.h"

#include <thread>

namespace kiln::gpu {

void FramePacer::Pace(uint32_t refresh_rate_hz) {
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / (refresh_rate_hz > 0 ? refresh_rate_hz : 60)));
  const Clock::time_point now = Clock::now();
  // The first call, or one a full period late, restarts from now: at 50 Hz (20 ms), a deadline of
  // 100 ms and a call at 125 ms give 125.
  if (deadline_ == Clock::time_point{} || now >= deadline_ + period) {
    deadline_ = now;
    return;
  }
  deadline_ += period;
  std::this_thread::sleep_until(deadline_);
}

}  // namespace kiln::gpu
