#include "kiln/audio/mixer_load.h"

namespace kiln::audio {

std::optional<MixerLoad::Window> MixerLoad::Rendered(uint32_t frames,
                                                     std::chrono::nanoseconds cpu_now) {
  window_frames_ += frames;
  if (window_frames_ < kWindowFrames) {
    return std::nullopt;
  }
  const Window window{cpu_now - window_start_, PlayingTime(window_frames_)};
  window_start_ = cpu_now;
  window_frames_ = 0;
  if (window.cpu <= window.audio) {
    return std::nullopt;
  }
  return window;
}

}  // namespace kiln::audio
