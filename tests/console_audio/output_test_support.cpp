/*
 * Feeds a numbered ramp through an output feed and checks what comes out, against the real clock
 * or a simulated one. RampSource and RampListener share RampFrame, so the listener recognises the
 * next frame by exact comparison. In simulated time, mixer sleeps and render costs both end in
 * AdvanceLocked, which plays each device period that falls due on the calling thread. The
 * simulated state is guarded by one mutex, and only the current time is read without it.
 */
#include "output_test_support.h"

#include <algorithm>
#include <regex>
#include <thread>

#include "kiln/logging/logging.h"

namespace kiln::audio::testing {
namespace {

// Truncates to whole nanoseconds: at a rate of 48000, 1024 frames become 21333333 ns.
MixerClock::Clock::duration DeviceTime(double frames) {
  return std::chrono::nanoseconds(static_cast<int64_t>(frames * 1e9 / kSampleRate));
}

// The division is exact while n + 1 fits a float's 24 bits, which is what lets RampListener
// compare with ==.
float RampFrame(uint32_t n) {
  return static_cast<float>(n + 1) / 65536.0f;
}

}  // namespace

void RampSource::Render(float* interleaved, uint32_t sample_count) {
  // The cost is paid before the block is filled, so periods that end meanwhile play without these
  // frames.
  if (device_ != nullptr) {
    device_->Render(sample_count);
  }
  std::fill_n(interleaved, sample_count * kMasterChannelCount, 0.0f);
  for (uint32_t i = 0; i < sample_count; ++i, ++next_) {
    interleaved[i * kMasterChannelCount + kFrontLeft] = RampFrame(next_);
  }
}

void CountingSource::Render(float* interleaved, uint32_t sample_count) {
  for (uint32_t i = 0; i < sample_count; ++i) {
    std::fill_n(interleaved + i * kMasterChannelCount, kMasterChannelCount, 0.0f);
    interleaved[i * kMasterChannelCount + kFrontLeft] =
        static_cast<float>(rendered_.load() + i) / 65536.0f;
  }
  rendered_ += sample_count;
}

void RampListener::Play(const float* interleaved, uint32_t frames, uint32_t channels) {
  for (uint32_t i = 0; i < frames; ++i) {
    const float sample = interleaved[i * channels];
    if (sample == 0.0f) {
      ++silent_;
    } else if (sample == RampFrame(next_)) {
      ++next_;
    } else {
      // The expected frame does not move on here, so after one lost frame the rest of the ramp
      // counts as out of order too.
      ++out_of_order_;
    }
  }
}

AudioLog::AudioLog() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
  // Each line starts with its level, so a pattern can match on level and text together.
  sink_->set_pattern("%l %v");
  AddSink(sink_);
}

AudioLog::~AudioLog() {
  RemoveSink(sink_);
}

std::vector<std::string> AudioLog::Matching(const std::string& pattern) const {
  std::vector<std::string> lines;
  for (std::string line : sink_->last_formatted()) {
    line.erase(line.find_last_not_of('\n') + 1);
    if (std::regex_search(line, std::regex(pattern))) {
      lines.push_back(line);
    }
  }
  return lines;
}

void ServeInRealTime(OutputFeed& feed, uint32_t period_frames, RampListener& listener,
                     const std::function<bool()>& done) {
  std::vector<float> period(static_cast<size_t>(period_frames) * feed.channel_count());
  const auto period_time = PlayingTime(period_frames);
  // A late period moves the whole schedule, because the next start is never earlier than now.
  for (auto next = std::chrono::steady_clock::now(); !done();
       next = std::max(next + period_time, std::chrono::steady_clock::now())) {
    std::this_thread::sleep_until(next);
    feed.Serve(period.data(), period_frames);
    listener.Play(period.data(), period_frames, feed.channel_count());
  }
}

MixerClock::Clock::time_point TestClock::Now() {
  // Once stopped, the stored time wins and further leaps have no effect.
  if (const Clock::rep stopped = stopped_at_.load(); stopped != 0) {
    return Clock::time_point(Clock::duration(stopped));
  }
  return Clock::now() + Clock::duration(leap_.load());
}

void TestClock::SleepFor(Clock::duration duration) {
  std::this_thread::sleep_for(duration);
}

SimulatedDevice::SimulatedDevice(const DeviceSchedule& schedule, std::function<void()> play_period)
    : schedule_(schedule), play_period_(std::move(play_period)) {}

void SimulatedDevice::Start() {
  std::lock_guard lock(mutex_);
  running_ = played_ < schedule_.periods;
}

void SimulatedDevice::Pause() {
  std::lock_guard lock(mutex_);
  running_ = false;
}

void SimulatedDevice::WaitForLastPeriod() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return played_ == schedule_.periods; });
}

void SimulatedDevice::Render(uint32_t frames) {
  std::lock_guard lock(mutex_);
  AdvanceLocked(DeviceTime(schedule_.render_cost * frames));
}

MixerClock::Clock::time_point SimulatedDevice::Now() {
  return Clock::time_point(now_.load());
}

void SimulatedDevice::SleepFor(Clock::duration duration) {
  std::unique_lock lock(mutex_);
  if (running_) {
    AdvanceLocked(duration);
    return;
  }
  // Unlocked first, so that Start can get in while the mixer idles.
  lock.unlock();
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SimulatedDevice::AdvanceLocked(Clock::duration duration) {
  if (!running_) {
    return;
  }
  const Clock::duration until = now_.load() + duration;
  for (;;) {
    // Worked out from the count, not by adding up, so rounding does not build up: phase 100 and
    // period 1024 end periods at 100, 1124 and 2148.
    const Clock::duration period_end =
        DeviceTime(schedule_.phase_frames + static_cast<double>(played_) * schedule_.period_frames);
    if (period_end > until) {
      break;
    }
    // The time is set first so that the callback reads its own period's end. The callback runs
    // with the mutex held, so it may call Now but not Start, Pause, Render or SleepFor.
    now_ = period_end;
    play_period_();
    if (++played_ == schedule_.periods) {
      running_ = false;
      finished_.notify_all();
      return;
    }
  }
  now_ = until;
}

}  // namespace kiln::audio::testing
