// The device output's feed with a stalled mixer: a stall within the lead costs no sample;
// beyond it the dropouts are counted, each run reported once it ends (a warning at most
// once a second) and the run's total logged once.
#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "kiln/audio/dropout_counter.h"
#include "kiln/audio/output_feed.h"
#include "kiln/audio/sdl/sdl_audio_system.h"
#include "kiln/logging/logging.h"

namespace kiln::audio {
namespace {

using std::chrono::milliseconds;

constexpr uint32_t kPeriod = OutputFeed::kDevicePeriodFrames;

// Plays a ramp on front left: frame n of the mix is n / 65536, exact in a float.
class RampSource final : public AudioSource {
 public:
  void Render(float* interleaved, uint32_t sample_count) override {
    for (uint32_t i = 0; i < sample_count; ++i, ++next_) {
      std::fill_n(interleaved + i * kMasterChannelCount, kMasterChannelCount, 0.0f);
      interleaved[i * kMasterChannelCount + kFrontLeft] = static_cast<float>(next_) / 65536.0f;
    }
  }

 private:
  uint32_t next_ = 0;
};

// The audio log's lines while it lives.
class AudioLog {
 public:
  AudioLog() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
    sink_->set_pattern("%l %v");
    AddSink(sink_);
  }
  ~AudioLog() { RemoveSink(sink_); }
  std::vector<std::string> Matching(const std::string& pattern) const {
    std::vector<std::string> lines;
    for (std::string line : sink_->last_formatted()) {
      line.erase(line.find_last_not_of('\n') + 1);
      if (std::regex_search(line, std::regex(pattern))) {
        lines.push_back(line);
      }
    }
    return lines;
  }

 private:
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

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

// Serves the feed like a device, one period at a time in real time, for `duration`, and
// says whether every frame it played came in order with none missing or silenced. Like
// SDL's dummy driver, a late period is not made up for by serving the next ones at once.
bool PlayInRealTime(OutputFeed& feed, std::chrono::steady_clock::duration duration) {
  std::vector<float> period(static_cast<size_t>(kPeriod) * feed.channel_count());
  const auto start = std::chrono::steady_clock::now();
  const auto period_time = std::chrono::microseconds(kPeriod * 1000000ull / kSampleRate);
  bool in_order = true;
  uint32_t expected = 0;
  for (auto next = start; next - start < duration;
       next = std::max(next + period_time, std::chrono::steady_clock::now())) {
    std::this_thread::sleep_until(next);
    feed.Serve(period.data(), kPeriod);
    for (uint32_t i = 0; i < kPeriod; ++i, ++expected) {
      in_order =
          in_order && period[i * feed.channel_count()] == static_cast<float>(expected) / 65536.0f;
    }
  }
  return in_order;
}

// A machine busy beyond its cores can hold off even a real-time mixer now and then, so
// one of three runs must come through clean; each has two stalls.
TEST(OutputFeedTest, AStallWithinTheLeadCostsNoSample) {
  bool clean = false;
  for (int attempt = 0; attempt < 3 && !clean; ++attempt) {
    RampSource source;
    RenderPipeline pipeline(2, nullptr);
    pipeline.SetSource(&source);
    OutputFeed feed(2, milliseconds(30));
    feed.Start(&pipeline);
    const bool in_order = PlayInRealTime(feed, milliseconds(2600));
    feed.Stop();
    clean = in_order && feed.dropouts().dropouts() == 0 && feed.dropouts().silent_frames() == 0;
  }
  EXPECT_TRUE(clean) << "two stalls of 30 ms, in each of three runs something was lost";
}

TEST(OutputFeedTest, AStallBeyondTheLeadIsCountedAndReported) {
  AudioLog log;
  RampSource source;
  RenderPipeline pipeline(2, nullptr);
  pipeline.SetSource(&source);
  OutputFeed feed(2, milliseconds(120));
  feed.Start(&pipeline);
  EXPECT_FALSE(PlayInRealTime(feed, milliseconds(2600)));
  feed.Stop();
  // 120 ms is about five periods, of which the lead of 48 ms covers two.
  const uint64_t dropouts = feed.dropouts().dropouts();
  EXPECT_GE(dropouts, 4u);
  EXPECT_GE(feed.dropouts().silent_frames(), 4u * kPeriod - OutputFeed::kLeadFrames);
  const std::vector<std::string> warnings =
      log.Matching("^warning The audio device ran dry [0-9]+ times over [0-9]+ ms");
  EXPECT_GE(warnings.size(), 1u);
  feed.dropouts().LogTotal();
  EXPECT_EQ(log.Matching("ran dry " + std::to_string(dropouts) + " times in this run").size(), 1u);
}

// Through SDL's dummy driver, which plays in real time (SDL_AUDIODRIVER=dummy for this
// program): the figure the program logs at shut-down, once.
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
  const std::vector<std::string> totals = log.Matching(
      "^info The audio device ran dry [0-9]+ times in this run \\([0-9]+ ms of "
      "silence\\)$");
  ASSERT_EQ(totals.size(), 1u) << "logged once, not again when the system goes";
  EXPECT_TRUE(log.Matching("ran dry 0 times").empty()) << totals[0];
  EXPECT_GE(log.Matching("^warning The audio device ran dry").size(), 1u);
}

}  // namespace
}  // namespace kiln::audio
