// The mixer thread's time, which the device's callbacks keep too: what the time is and how
// the mixer sleeps. The program runs on the steady clock; a test can run a feed on
// simulated time, so that its timing is the same on every run.
#pragma once

#include <chrono>

namespace kiln::audio {

class MixerClock {
 public:
  using Clock = std::chrono::steady_clock;

  // Never waits: the device callback reads it too.
  virtual Clock::time_point Now() = 0;
  virtual void SleepFor(Clock::duration duration) = 0;

 protected:
  ~MixerClock() = default;
};

// The steady clock, and sleeps of the calling thread.
MixerClock& RealMixerClock();

}  // namespace kiln::audio
