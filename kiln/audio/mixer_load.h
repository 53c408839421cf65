// Whether the mixer thread's own work leaves the device without sound: its CPU time over a
// window of rendered audio, against the time that audio plays, and the device's dropouts
// meanwhile. A window ends once it holds a second of audio or a second of CPU time, so a
// mix far slower than real time is judged within a second of its work, and it is judged
// chunk by chunk, so that no long pass delays the verdict. Sleeps and stalls cost no CPU
// time, and over a second neither one slow chunk nor the start decides. A reading of the
// CPU clock that failed counts as the last good one: the chunks since are then counted in
// the next window, never the thread's whole CPU time in one.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "kiln/audio/audio_system.h"

namespace kiln::audio {

class MixerLoad {
 public:
  static constexpr std::chrono::nanoseconds kWindow = std::chrono::seconds(1);
  // A mix that takes this share of real time or more and still lets the device run dry is
  // held back by its own work: the kernel lets real-time threads take 95 % of a CPU by
  // default, and the feed keeps up with a mix of up to 90 % of real time.
  static constexpr uint32_t kNearRealTimePercent = 90;

  // What a window cost, what it rendered, and how often the device ran dry meanwhile.
  struct Window {
    std::chrono::nanoseconds cpu;
    std::chrono::nanoseconds audio;
    uint64_t dropouts;
    // The mix took more CPU time than its audio plays for; otherwise it came near real
    // time and the device ran dry.
    bool slower_than_real_time() const { return cpu > audio; }
  };

  // From when the thread's CPU clock reads `cpu_now` and the device has run dry
  // `dropouts_now` times.
  MixerLoad(std::chrono::nanoseconds cpu_now, uint64_t dropouts_now)
      : last_cpu_(cpu_now), window_start_(cpu_now), window_dropouts_start_(dropouts_now) {}

  // The thread rendered `frames` more; its CPU clock now reads `cpu_now` (nothing where
  // the read failed) and the device has run dry `dropouts_now` times. Returns the window
  // that this ends if the mix was slower than real time over it, or near real time with
  // the device running dry.
  std::optional<Window> Rendered(uint32_t frames, std::optional<std::chrono::nanoseconds> cpu_now,
                                 uint64_t dropouts_now);

 private:
  std::chrono::nanoseconds last_cpu_;  // the last good reading
  std::chrono::nanoseconds window_start_;
  uint64_t window_dropouts_start_;
  uint64_t window_frames_ = 0;
};

}  // namespace kiln::audio
