// Whether the mixer thread keeps up with real time by its own work: its CPU time over a
// window of a second of rendered audio, against the time that audio plays. Sleeps and
// stalls cost no CPU time, and over a second neither one slow chunk nor the start decides.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "kiln/audio/audio_system.h"

namespace kiln::audio {

class MixerLoad {
 public:
  static constexpr uint32_t kWindowFrames = kSampleRate;

  // What a window cost and what it rendered.
  struct Window {
    std::chrono::nanoseconds cpu;
    std::chrono::nanoseconds audio;
  };

  // From when the thread's CPU clock reads `cpu_now`.
  explicit MixerLoad(std::chrono::nanoseconds cpu_now) : window_start_(cpu_now) {}

  // The thread rendered `frames` more, and its CPU clock now reads `cpu_now`. Returns the
  // window that this ends if it took more CPU time than its audio plays for.
  std::optional<Window> Rendered(uint32_t frames, std::chrono::nanoseconds cpu_now);

 private:
  std::chrono::nanoseconds window_start_;
  uint64_t window_frames_ = 0;
};

}  // namespace kiln::audio
