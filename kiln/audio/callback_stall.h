// Whether a device that should be playing has stopped calling back, as an output whose
// server went away does where SDL reports nothing (its pipewire driver: the status stays
// "playing" and the callbacks just stop). A watch looks a few times a second and reads
// how many callbacks the device has had. A look that comes late says nothing of the
// device: the watch itself stood still (the machine suspended, the process stopped, its
// thread starved), and so may the device's thread; the judgement then starts afresh from
// that look. So a device has stopped only once looks that each came on time have seen no
// callback for half a second and four device periods; for two seconds where that began in
// the device's first two seconds, as a device may start late, or with a burst of callbacks
// and then a pause (PulseAudio's, on a server that has just started).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace kiln::audio {

class CallbackStall {
 public:
  using Clock = std::chrono::steady_clock;

  // The watch looks every `look_interval`.
  explicit CallbackStall(Clock::duration look_interval);

  // A device that starts to call back now (just unpaused) with a period of `period`,
  // `callbacks` having been counted so far: judged afresh from the next look.
  void Reset(Clock::duration period, uint64_t callbacks);

  // The watch's look at `now`, `callbacks` counted in all: whether the device stopped.
  bool Look(uint64_t callbacks, Clock::time_point now);

 private:
  const Clock::duration late_after_;
  Clock::duration period_{};
  uint64_t callbacks_ = 0;
  std::optional<Clock::time_point> first_look_;
  Clock::time_point last_look_{};
  Clock::time_point quiet_from_{};  // the look that saw the last callback, or came late
  Clock::duration quiet_{};
};

}  // namespace kiln::audio
