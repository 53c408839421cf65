/*
 * Backs the mixer's time with the steady clock through one stateless object, built on first use
 * and shared by all callers.
 */
#include "kiln/audio/mixer_clock.h"

#include <thread>

namespace kiln::audio {
namespace {

class RealClock final : public MixerClock {
 public:
  Clock::time_point Now() override { return Clock::now(); }
  void SleepFor(Clock::duration duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

MixerClock& RealMixerClock() {
  static RealClock clock;
  return clock;
}

}  // namespace kiln::audio
