// Whether a device takes sound faster than real time, as ALSA's null plug-in does: SDL's
// audio thread then calls back in a tight loop, so nothing it takes is heard and no
// shortfall of its is a dropout. A device that plays keeps real time on average; it takes
// sound ahead of that only to fill its buffer at the start or after it was late, never a
// second's worth. So a device that has taken more than twice the time since its first
// callback, and a second more than that time, takes sound faster than real time. A device
// that starts late, as PulseAudio's does while the server wakes its sink, is behind real
// time, never ahead of it. By the time a device has taken two seconds of sound, one that
// takes it faster than twice real time has been found so: one that has not is in time.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace kiln::audio {

class DevicePace {
 public:
  using Clock = std::chrono::steady_clock;

  // What the device had taken, and over how long, when it was found faster than real time.
  struct Verdict {
    std::chrono::nanoseconds taken{};
    Clock::duration over{};
  };

  // Device callback only: it takes `frames` at `now`. Returns whether the device has been
  // found faster than real time, by this call or an earlier one.
  bool Took(uint32_t frames, Clock::time_point now);

  // Any thread: the verdict, once the callback has reached it.
  std::optional<Verdict> verdict() const;
  // Any thread: whether the device has taken two seconds of sound with no verdict.
  bool in_time() const { return in_time_.load(std::memory_order_relaxed); }

  // While no callback runs: a new device, judged afresh.
  void Reset();

 private:
  // The callback's own.
  std::optional<Clock::time_point> first_;
  uint64_t frames_ = 0;
  Verdict verdict_;

  std::atomic<bool> faster_{false};
  std::atomic<bool> in_time_{false};
};

}  // namespace kiln::audio
