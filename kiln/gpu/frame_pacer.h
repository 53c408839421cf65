// Holds presented frames to the display's refresh rate. When the swap already waited for
// the vertical blank there is nothing left to wait; where it did not (no vsync, offscreen
// drivers, no graphics at all) the pacer sleeps the rest of the frame.
#pragma once

#include <chrono>
#include <cstdint>

namespace kiln::gpu {

class FramePacer {
 public:
  // Called right after each present; returns once a frame's time has passed since the
  // previous frame's deadline. A late frame does not make the next ones shorter.
  void Pace(uint32_t refresh_rate_hz);

 private:
  std::chrono::steady_clock::time_point deadline_{};
};

}  // namespace kiln::gpu
