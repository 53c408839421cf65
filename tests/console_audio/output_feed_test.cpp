// The device output's feed: the lead rides out what it is sized for, on simulated time so
// that every run checks the same arithmetic; beyond it the dropouts are counted, each run
// reported once it ends (a warning at most once a second) and the run's total logged
// once; a mix slower than real time costs dropouts, not the thread's sleep or the stop.
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kiln/audio/dropout_counter.h"
#include "kiln/audio/output_feed.h"
#include "kiln/audio/sdl/sdl_audio_system.h"
#include "output_test_support.h"

namespace kiln::audio {
namespace {

using std::chrono::milliseconds;
using testing::AudioLog;
using testing::DeviceSchedule;
using testing::RampListener;
using testing::RampSource;
using testing::SimulatedDevice;

constexpr uint32_t kPeriod = 1024;
constexpr uint32_t kChannels = 2;

TEST(DropoutCounterTest, RunsAreReportedWhenTheyEndAtMostOnceASecond) {
  AudioLog log;
  DropoutCounter counter;
  const DropoutCounter::Clock::time_point t0{};
  counter.Record(kPeriod, kPeriod);
  counter.Record(kPeriod, 300);  // a run of three dropouts
  counter.Record(kPeriod, 0);
  counter.Record(kPeriod, 0);
  EXPECT_EQ(counter.dropouts(), 3u);
  EXPECT_EQ(counter.silent_frames(), 724u + 2 * kPeriod);
  counter.ReportEndedRuns(t0);
  EXPECT_TRUE(log.Matching("ran dry").empty()) << "the run has not ended";

  counter.Record(kPeriod, kPeriod);
  counter.ReportEndedRuns(t0);
  counter.ReportEndedRuns(t0);
  EXPECT_EQ(log.Matching("ran dry"),
            std::vector<std::string>{
                "warning The audio device ran dry 3 times over 64 ms: the mixer fell behind"});

  counter.Record(kPeriod, 0);  // a run of one, within the second
  counter.Record(kPeriod, kPeriod);
  counter.ReportEndedRuns(t0 + milliseconds(999));
  EXPECT_EQ(log.Matching("ran dry").size(), 1u) << "at most one warning a second";
  counter.ReportEndedRuns(t0 + milliseconds(1000));
  EXPECT_EQ(log.Matching("ran dry 1 times over 21 ms").size(), 1u);

  counter.LogTotal();
  counter.LogTotal();
  EXPECT_EQ(log.Matching("in this run"),
            std::vector<std::string>{"info The audio device ran dry 4 times in this run (79 ms "
                                     "of silence)"});
}

// A feed on a simulated device of 1024-frame periods, stalled `stall` once a second; its
// renders cost `render_cost` of real time. The device follows the ramp it plays.
struct SimulatedRun {
  SimulatedRun(const DeviceSchedule& schedule, milliseconds stall)
      : device(schedule,
               [this] {
                 feed.Serve(period.data(), kPeriod);
                 listener.Play(period.data(), kPeriod, kChannels);
               }),
        source(&device),
        pipeline(kChannels, nullptr),
        feed(kChannels, kPeriod, stall, device),
        period(kPeriod * kChannels) {
    pipeline.SetSource(&source);
  }

  void Play() {
    feed.Start(&pipeline);
    device.Start();
    device.WaitForLastPeriod();
    feed.Stop();
  }

  SimulatedDevice device;
  RampSource source;
  RenderPipeline pipeline;
  OutputFeed feed;
  std::vector<float> period;
  RampListener listener;
};

// The first stall comes at the first top-up a second in; 60 periods run past it.
constexpr uint32_t kPeriodsPastTheFirstStall = 60;

// A 30 ms stall of a mixer whose mix takes 40 % of real time (a debug build's) costs no
// sample, whatever the device's phase against the mixer's wake-ups. The lead has no room
// to spare: with one chunk less, some phases lose a period.
TEST(OutputFeedTest, AStallWithinTheLeadCostsNoSampleAtAnyPhase) {
  for (uint32_t phase = 0; phase < kPeriod; phase += 32) {
    SimulatedRun run({kPeriod, phase, 0.4, kPeriodsPastTheFirstStall}, milliseconds(30));
    run.Play();
    EXPECT_EQ(run.feed.dropouts().dropouts(), 0u) << "device phase " << phase << " frames";
    EXPECT_EQ(run.listener.silent_frames(), 0u) << "device phase " << phase << " frames";
    EXPECT_EQ(run.listener.out_of_order(), 0u);
    EXPECT_EQ(run.listener.played(), kPeriodsPastTheFirstStall * kPeriod);
  }
}

TEST(OutputFeedTest, AStallBeyondTheLeadIsCountedAndReported) {
  AudioLog log;
  SimulatedRun run({kPeriod, 100, 0.4, kPeriodsPastTheFirstStall}, milliseconds(120));
  run.Play();
  // 120 ms is more than five periods, of which the lead covers two.
  const uint64_t dropouts = run.feed.dropouts().dropouts();
  EXPECT_GE(dropouts, 3u);
  EXPECT_EQ(run.listener.silent_frames(), run.feed.dropouts().silent_frames());
  EXPECT_EQ(run.listener.out_of_order(), 0u) << "late, but nothing lost";
  EXPECT_EQ(run.listener.played() + run.listener.silent_frames(),
            kPeriodsPastTheFirstStall * kPeriod);
  run.feed.dropouts().ReportEndedRuns(DropoutCounter::Clock::now());
  run.feed.dropouts().LogTotal();
  // One run of whole silent periods: its time is its dropouts' periods.
  EXPECT_EQ(log.Matching("^warning The audio device ran dry " + std::to_string(dropouts) +
                         " times over " +
                         std::to_string((dropouts * kPeriod * 1000 + 24000) / kSampleRate) +
                         " ms: the mixer fell behind$")
                .size(),
            1u);
  EXPECT_EQ(log.Matching("ran dry " + std::to_string(dropouts) + " times in this run").size(), 1u);
}

// Serves `feed` like a device, one period at a time in real time, into `listener` until
// `done` answers true. Like SDL's dummy driver, a late period is not made up for by
// serving the next ones at once.
template <typename Done>
void ServeInRealTime(OutputFeed& feed, RampListener& listener, Done done) {
  std::vector<float> period(static_cast<size_t>(kPeriod) * feed.channel_count());
  const auto period_time = std::chrono::microseconds(kPeriod * 1000000ull / kSampleRate);
  for (auto next = std::chrono::steady_clock::now(); !done();
       next = std::max(next + period_time, std::chrono::steady_clock::now())) {
    std::this_thread::sleep_until(next);
    feed.Serve(period.data(), kPeriod);
    listener.Play(period.data(), kPeriod, feed.channel_count());
  }
}

// The mixer thread on the real clock: a smoke test of the thread and the ring, with two
// stalls within the lead. What a busy machine costs in dropouts is not judged here; only
// that nothing played is lost or out of order, and every silence counted.
TEST(OutputFeedTest, TheMixerThreadFeedsARealTimeDevice) {
  RampSource source;
  RenderPipeline pipeline(kChannels, nullptr);
  pipeline.SetSource(&source);
  OutputFeed feed(kChannels, kPeriod, milliseconds(30));
  feed.Start(&pipeline);
  RampListener listener;
  uint32_t periods = 0;
  ServeInRealTime(feed, listener, [&] { return periods++ == 120; });
  feed.Stop();
  EXPECT_EQ(listener.out_of_order(), 0u);
  EXPECT_EQ(listener.silent_frames(), feed.dropouts().silent_frames());
  EXPECT_EQ(listener.played() + listener.silent_frames(), 120 * kPeriod);
}

int64_t Nanoseconds(clockid_t clock) {
  timespec time{};
  clock_gettime(clock, &time);
  return time.tv_sec * 1'000'000'000ll + time.tv_nsec;
}

// Takes 6 ms for every 256 frames, which play for 5.33 ms. Notes the CPU time and the wall
// time of the thread that renders, from its first render to its last.
class SlowSource final : public AudioSource {
 public:
  void Render(float* interleaved, uint32_t sample_count) override {
    std::fill_n(interleaved, sample_count * kMasterChannelCount, 0.0f);
    std::this_thread::sleep_for(std::chrono::microseconds(6000 * sample_count / 256));
    if (std::this_thread::get_id() == start_thread_) {
      return;  // the first fill, before the mixer thread runs
    }
    last_cpu_ = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
    last_wall_ = Nanoseconds(CLOCK_MONOTONIC);
    if (first_wall_ == 0) {
      first_cpu_ = last_cpu_;
      first_wall_ = last_wall_;
    }
  }
  int64_t cpu() const { return last_cpu_ - first_cpu_; }
  int64_t wall() const { return last_wall_ - first_wall_; }

 private:
  const std::thread::id start_thread_ = std::this_thread::get_id();
  int64_t first_cpu_ = 0, first_wall_ = 0, last_cpu_ = 0, last_wall_ = 0;
};

TEST(OutputFeedTest, AMixSlowerThanRealTimeCostsDropoutsNotTheMixersSleepOrTheStop) {
  SlowSource source;
  RenderPipeline pipeline(kChannels, nullptr);
  pipeline.SetSource(&source);
  OutputFeed feed(kChannels, kPeriod, milliseconds(0));
  feed.Start(&pipeline);
  RampListener listener;
  std::atomic<bool> serving{true};
  std::atomic<uint32_t> served{0};
  std::thread device([&] {
    ServeInRealTime(feed, listener, [&] {
      ++served;
      return !serving.load();
    });
  });
  // Some dropouts, and long enough for the mixer's CPU time to tell (a thousand periods
  // is only a hang guard). The device goes on playing through Stop, as a device left
  // running would.
  while (served.load() < 40 || (feed.dropouts().dropouts() < 3 && served.load() < 1000)) {
    std::this_thread::sleep_for(milliseconds(5));
  }
  EXPECT_GE(feed.dropouts().dropouts(), 3u);
  auto stopped = std::async(std::launch::async, [&] { feed.Stop(); });
  const bool prompt = stopped.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  serving.store(false);  // lets a Stop that waits for the lead come back, so the test ends
  stopped.wait();
  device.join();
  EXPECT_TRUE(prompt) << "Stop waited for a lead that the mix never reaches";
  EXPECT_LT(source.cpu() * 10, source.wall())
      << "the mixer thread used " << source.cpu() / 1000000 << " ms of CPU in "
      << source.wall() / 1000000 << " ms";
}

// Through SDL's dummy driver, which plays in real time (SDL_AUDIODRIVER=dummy for this
// program): what the output says at start, and the figure it logs at shut-down, once.
TEST(OutputFeedTest, TheDeviceClockLogsItsDropoutsAtShutDown) {
  AudioLog log;
  sdl::SDLAudioOptions options;
  options.mixer_stall = milliseconds(120);
  auto system = sdl::SDLAudioSystem::Create(options);
  RampSource source;
  system->SetSource(&source);
  std::this_thread::sleep_for(milliseconds(2300));
  system->LogRunTotals();
  system.reset();
  EXPECT_EQ(
      log.Matching("^info Audio output: SDL driver dummy, [26] channels at 48000 Hz, a device "
                   "period of 1024 frames, 2304 frames \\(48 ms\\) rendered ahead$")
          .size(),
      1u);
  EXPECT_EQ(log.Matching("^info The audio mixer thread runs at (real-time|raised|normal) priority")
                .size(),
            1u);
  const std::vector<std::string> totals = log.Matching(
      "^info The audio device ran dry [0-9]+ times in this run \\([0-9]+ ms of "
      "silence\\)$");
  ASSERT_EQ(totals.size(), 1u) << "logged once, not again when the system goes";
  EXPECT_TRUE(log.Matching("ran dry 0 times").empty()) << totals[0];
  EXPECT_GE(log.Matching("^warning The audio device ran dry").size(), 1u);
}

}  // namespace
}  // namespace kiln::audio
