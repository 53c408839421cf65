// Helpers of the device output's tests: a ramp to play and a listener that follows it,
// the audio log's lines, a device that plays in real time, a device's time that a test
// leaps forward or stops, and simulated time with a device that plays on it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "kiln/audio/audio_system.h"
#include "kiln/audio/mixer_clock.h"
#include "kiln/audio/output_feed.h"

namespace kiln::audio::testing {

// The period and the channels of the devices the output's tests play on.
constexpr uint32_t kPeriod = 1024;
constexpr uint32_t kChannels = 2;

class SimulatedDevice;

// Plays a ramp on front left: frame n of the mix is (n + 1) / 65536, exact in a float and
// never silence. With a simulated device, each render costs its time.
class RampSource final : public AudioSource {
 public:
  explicit RampSource(SimulatedDevice* device = nullptr) : device_(device) {}
  void Render(float* interleaved, uint32_t sample_count) override;

 private:
  SimulatedDevice* device_;
  uint32_t next_ = 0;
};

// Counts what it is asked for, from any thread, and plays a ramp on front left.
class CountingSource final : public AudioSource {
 public:
  void Render(float* interleaved, uint32_t sample_count) override;
  uint64_t rendered() const { return rendered_.load(); }

 private:
  std::atomic<uint64_t> rendered_{0};
};

// Follows the ramp through what a device plays: every frame that is not silence must be
// the next one of the ramp, so nothing was lost or played twice.
class RampListener {
 public:
  void Play(const float* interleaved, uint32_t frames, uint32_t channels);
  uint32_t played() const { return next_; }
  uint32_t silent_frames() const { return silent_; }
  uint32_t out_of_order() const { return out_of_order_; }

 private:
  uint32_t next_ = 0;
  uint32_t silent_ = 0;
  uint32_t out_of_order_ = 0;
};

// The audio log's lines while it lives.
class AudioLog {
 public:
  AudioLog();
  ~AudioLog();
  std::vector<std::string> Matching(const std::string& pattern) const;

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// Serves `feed` like a device, one period of `period_frames` at a time in real time, into
// `listener` until `done` answers true. Like SDL's dummy driver, a late period is not made
// up for by serving the next ones at once.
void ServeInRealTime(OutputFeed& feed, uint32_t period_frames, RampListener& listener,
                     const std::function<bool()>& done);

// The steady clock, leapt forward by what a test adds, or stopped where the test stops it;
// sleeps are real ones.
class TestClock final : public MixerClock {
 public:
  Clock::time_point Now() override;
  void SleepFor(Clock::duration duration) override;

  void Leap(Clock::duration by) { leap_ += by.count(); }
  // Time stands still from here on.
  void Stop() { stopped_at_ = Now().time_since_epoch().count(); }

 private:
  std::atomic<Clock::rep> leap_{0};
  std::atomic<Clock::rep> stopped_at_{0};  // 0: running
};

// Simulated time for an output feed's mixer thread, with a device that plays on it: the
// mixer's sleeps, and the renders it pays for, move the time on, and each device period
// that ends on the way is played then, on the mixer thread. A run plays out the same way
// every time, however busy the machine.

struct DeviceSchedule {
  uint32_t period_frames = 1024;  // device time between callbacks
  uint32_t phase_frames = 0;      // device time from the start to the first period's end
  double render_cost = 0.0;       // device time the mixer spends on one frame it renders
  uint32_t periods = 0;           // periods played before the device stops
};

class SimulatedDevice final : public MixerClock {
 public:
  // `play_period` is the device at the end of each period: it takes from the feed.
  SimulatedDevice(const DeviceSchedule& schedule, std::function<void()> play_period);

  // Until Start and from Pause or the last period on, time stands still and the mixer's
  // sleeps are short real ones.
  void Start();
  void Pause();
  // Blocks until the last period has been played.
  void WaitForLastPeriod();

  // The mixer's source calls this for each render: the time it costs passes.
  void Render(uint32_t frames);

  Clock::time_point Now() override;
  void SleepFor(Clock::duration duration) override;

 private:
  void AdvanceLocked(Clock::duration duration);

  const DeviceSchedule schedule_;
  const std::function<void()> play_period_;
  std::mutex mutex_;
  std::condition_variable finished_;
  // Written under the mutex, read without it: the device's callbacks read the time.
  std::atomic<Clock::duration> now_{};
  uint32_t played_ = 0;
  bool running_ = false;
};

}  // namespace kiln::audio::testing
