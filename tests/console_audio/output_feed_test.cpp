// The device output's feed: the lead rides out what it is sized for, on simulated time so
// that every run checks the same arithmetic; beyond it the dropouts are counted, each run
// reported once it ends (a warning at most once a second) and the run's total logged
// once. (What a mix slower than real time costs: mixer_priority_test.cpp.)
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kiln/audio/device_pace.h"
#include "kiln/audio/dropout_counter.h"
#include "kiln/audio/output_feed.h"
#include "kiln/audio/sdl/sdl_audio_system.h"
#include "kiln/base/filesystem.h"
#include "output_test_support.h"
#include "tests/support/scoped_env.h"

namespace kiln::audio {
namespace {

using std::chrono::milliseconds;
using testing::AudioLog;
using testing::DeviceSchedule;
using testing::kChannels;
using testing::kPeriod;
using testing::RampListener;
using testing::RampSource;
using testing::SimulatedDevice;

TEST(DropoutCounterTest, RunsAreReportedWhenTheyEndAtMostOnceASecond) {
  AudioLog log;
  const DropoutCounter::Clock::time_point t0{};
  DropoutCounter counter(t0);
  const auto t = t0 + std::chrono::seconds(1);  // time enough for all the silence counted
  counter.Record(kPeriod, kPeriod, t);
  counter.Record(kPeriod, 300, t);  // a run of three dropouts
  counter.Record(kPeriod, 0, t);
  counter.Record(kPeriod, 0, t);
  EXPECT_EQ(counter.dropouts(), 3u);
  EXPECT_EQ(counter.silent_frames(), 724u + 2 * kPeriod);
  counter.ReportEndedRuns(t0);
  EXPECT_TRUE(log.Matching("ran dry").empty()) << "the run has not ended";

  counter.Record(kPeriod, kPeriod, t);
  counter.ReportEndedRuns(t0);
  counter.ReportEndedRuns(t0);
  EXPECT_EQ(log.Matching("ran dry"),
            std::vector<std::string>{
                "warning The audio device ran dry 3 times over 64 ms: the mixer fell behind"});

  counter.Record(kPeriod, 0, t);  // a run of one, within the second
  counter.Record(kPeriod, kPeriod, t);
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

// A device that takes sound ahead of real time comes up short of what no mixer could have
// rendered yet: neither the silence counted nor the runs' time exceeds the time since the
// counter began, and callbacks with no time passing count nothing.
TEST(DropoutCounterTest, NoFigureClaimsMoreSilenceThanTheTimeThatPassed) {
  AudioLog log;
  const DropoutCounter::Clock::time_point t0{};
  DropoutCounter counter(t0);
  for (int i = 0; i < 1000; ++i) {
    counter.Record(kPeriod, 0, t0);
  }
  EXPECT_EQ(counter.dropouts(), 0u);
  const auto t = t0 + milliseconds(10);  // room for 480 frames of silence
  counter.Record(kPeriod, 0, t);
  counter.Record(kPeriod, 0, t);
  counter.Record(kPeriod, kPeriod, t);
  EXPECT_EQ(counter.dropouts(), 1u);
  EXPECT_EQ(counter.silent_frames(), 480u);
  counter.ReportEndedRuns(t);
  counter.LogTotal();
  EXPECT_EQ(log.Matching("ran dry"),
            (std::vector<std::string>{
                "warning The audio device ran dry 1 times over 10 ms: the mixer fell behind",
                "info The audio device ran dry 1 times in this run (10 ms of silence)"}));
}

// A device that plays keeps real time on average, whatever it takes ahead to fill its
// buffer at the start or after starting late; one that takes sound faster than real time is
// found so within a second of the sound it took.
TEST(DevicePaceTest, OnlyADeviceFarAheadOfRealTimeIsFoundFaster) {
  struct Case {
    const char* what;
    uint32_t start_burst;    // periods taken at once at the start, after `late`
    milliseconds late;       // before the first callback
    uint32_t speed_percent;  // of real time after the burst; 0: no time passes
    uint32_t found_at;       // the callback found faster (0: none of 1000)
  } cases[] = {
      {"real time, four periods to fill the buffer", 4, milliseconds(0), 100, 0},
      {"two seconds late, then a buffer of ten periods", 10, milliseconds(2000), 100, 0},
      {"half again as fast as real time", 1, milliseconds(0), 150, 0},
      {"twice real time", 1, milliseconds(0), 200, 93},
      {"no time passing", 1, milliseconds(0), 0, 47},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DevicePace pace;
    const DevicePace::Clock::time_point start = DevicePace::Clock::time_point{} + c.late;
    uint32_t found_at = 0;
    for (uint32_t call = 1; call <= 1000 && found_at == 0; ++call) {
      const uint32_t after_burst = call > c.start_burst ? call - c.start_burst : 0;
      const auto now = start + PlayingTime(uint64_t{after_burst} * kPeriod) *
                                   (c.speed_percent == 0 ? 0 : 100.0 / c.speed_percent);
      if (pace.Took(kPeriod, std::chrono::time_point_cast<DevicePace::Clock::duration>(now))) {
        found_at = call;
      }
    }
    EXPECT_EQ(found_at, c.found_at);
    EXPECT_EQ(pace.verdict().has_value(), c.found_at != 0);
  }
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
        feed(kChannels, kPeriod, {.stall = stall}, device),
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

// A mix that takes 90 % of real time, the most that a real-time thread can count on the
// kernel giving it with a margin, keeps the device fed whatever its phase: a pass is due
// an interval after the last one began, so the pass's own time does not make the wait
// longer.
TEST(OutputFeedTest, AMixAt90PercentOfRealTimeNeverRunsTheDeviceDry) {
  constexpr uint32_t kPeriods = 10 * kSampleRate / kPeriod;
  for (uint32_t phase = 0; phase < kPeriod; phase += 128) {
    SimulatedRun run({kPeriod, phase, 0.9, kPeriods}, milliseconds(0));
    run.Play();
    EXPECT_EQ(run.feed.dropouts().dropouts(), 0u) << "device phase " << phase << " frames";
    EXPECT_EQ(run.listener.out_of_order(), 0u);
    EXPECT_EQ(run.listener.played(), kPeriods * kPeriod);
  }
}

// The mixer thread on the real clock: a smoke test of the thread and the ring, with two
// stalls within the lead. What a busy machine costs in dropouts is not judged here; only
// that nothing played is lost or out of order, and every silence counted.
TEST(OutputFeedTest, TheMixerThreadFeedsARealTimeDevice) {
  RampSource source;
  RenderPipeline pipeline(kChannels, nullptr);
  pipeline.SetSource(&source);
  OutputFeed feed(kChannels, kPeriod, {.stall = milliseconds(30)});
  feed.Start(&pipeline);
  RampListener listener;
  uint32_t periods = 0;
  ServeInRealTime(feed, kPeriod, listener, [&] { return periods++ == 120; });
  feed.Stop();
  EXPECT_EQ(listener.out_of_order(), 0u);
  EXPECT_EQ(listener.silent_frames(), feed.dropouts().silent_frames());
  EXPECT_EQ(listener.played() + listener.silent_frames(), 120 * kPeriod);
}

// Through SDL's disk driver, which plays in real time into a file (SDL's dummy driver
// plays to no one, so its dropouts are not reported): what the output says at start, and
// the figure it logs at shut-down, once.
TEST(OutputFeedTest, TheDeviceClockLogsItsDropoutsAtShutDown) {
  const std::string played =
      (kiln::filesystem::GetExecutableFolder() / "output_feed_disk_audio.raw").string();
  starvane::testing::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  starvane::testing::ScopedEnv file("SDL_DISKAUDIOFILE", played.c_str());
  AudioLog log;
  sdl::SDLAudioOptions options;
  options.mixer_hooks.stall = milliseconds(120);
  auto system = sdl::SDLAudioSystem::Create(options);
  RampSource source;
  system->SetSource(&source);
  std::this_thread::sleep_for(milliseconds(2300));
  system->LogRunTotals();
  system.reset();
  EXPECT_EQ(log.Matching("^info Audio output: SDL driver disk, [26] channels at 48000 Hz, a device "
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
  const std::vector<std::string> normal = log.Matching("mixer thread runs at normal priority");
  if (!normal.empty()) {
    GTEST_SKIP() << "the mixer has no raised priority here that a stall could make it leave: "
                 << normal.front();
  }
  EXPECT_TRUE(log.Matching("mixer thread (left|could not leave)").empty())
      << "a stall costs no CPU time";
}

}  // namespace
}  // namespace kiln::audio
