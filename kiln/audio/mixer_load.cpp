/*
 * Adds each chunk to the open window and, once that is full, opens the next before judging it, so
 * either verdict starts afresh.
 */
#include "kiln/audio/mixer_load.h"

namespace kiln::audio {

std::optional<MixerLoad::Window> MixerLoad::Rendered(
    uint32_t frames, std::optional<std::chrono::nanoseconds> cpu_now, uint64_t dropouts_now) {
  last_cpu_ = cpu_now.value_or(last_cpu_);
  window_frames_ += frames;
  const Window window{last_cpu_ - window_start_, PlayingTime(window_frames_),
                      dropouts_now - window_dropouts_start_};
  if (window.cpu < kWindow && window.audio < kWindow) {
    return std::nullopt;
  }
  window_start_ = last_cpu_;
  window_dropouts_start_ = dropouts_now;
  window_frames_ = 0;
  // Cross-multiplied to stay in integers: 900 ms of CPU for 1000 ms of audio gives 90000 on both
  // sides, which counts as near.
  const bool near_real_time = window.cpu * 100 >= window.audio * kNearRealTimePercent;
  if (window.slower_than_real_time() || (window.dropouts > 0 && near_real_time)) {
    return window;
  }
  return std::nullopt;
}

}  // namespace kiln::audio
