/*
 * Compares the playing time of the frames taken with the time since the first callback, and keeps
 * its verdict until Reset.
 */
#include "kiln/audio/device_pace.h"

#include <algorithm>

#include "kiln/audio/audio_system.h"

namespace kiln::audio {
namespace {

// More than a device buffers ahead of what it plays.
constexpr std::chrono::nanoseconds kMostAhead = std::chrono::seconds(1);

}  // namespace

bool DevicePace::Took(uint32_t frames, Clock::time_point now) {
  if (faster_.load(std::memory_order_relaxed)) {
    return true;
  }
  if (!first_) {
    first_ = now;
  }
  frames_ += frames;
  const std::chrono::nanoseconds taken = PlayingTime(frames_);
  const std::chrono::nanoseconds real = now - *first_;
  // The larger limit applies: after 0.5 s a device may have taken 1.5 s of sound, after 3 s it may
  // have taken 6 s.
  if (taken <= std::max(2 * real, real + kMostAhead)) {
    if (taken >= 2 * kMostAhead) {
      in_time_.store(true, std::memory_order_relaxed);
    }
    return false;
  }
  verdict_ = {taken, real};
  // Release pairs with the acquire in verdict(), so a reader that sees the flag also sees the
  // verdict_ written before it.
  faster_.store(true, std::memory_order_release);
  return true;
}

std::optional<DevicePace::Verdict> DevicePace::verdict() const {
  if (!faster_.load(std::memory_order_acquire)) {
    return std::nullopt;
  }
  return verdict_;
}

void DevicePace::Reset() {
  first_.reset();
  frames_ = 0;
  verdict_ = {};
  faster_.store(false, std::memory_order_relaxed);
  in_time_.store(false, std::memory_order_relaxed);
}

}  // namespace kiln::audio
