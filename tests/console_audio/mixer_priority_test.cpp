// The mixer thread's priority: what decides that its mix is slower than real time, and on
// the real clock, that such a mix gives up real-time priority, says so once from an
// ordinary thread and goes on with counted dropouts and a prompt Stop, while a mix at half
// of real time keeps it.
#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kiln/audio/dropout_reporter.h"
#include "kiln/audio/mixer_load.h"
#include "kiln/audio/output_feed.h"
#include "kiln/audio/thread_cpu_clock.h"
#include "output_test_support.h"
#include "tests/support/hang_guard.h"

namespace kiln::audio {
namespace {

using starvane::testing::WaitUntil;
using testing::AudioLog;
using testing::RampListener;
using testing::ServeInRealTime;

constexpr uint32_t kPeriod = 1024;
constexpr uint32_t kChannels = 2;

// Passes of one chunk each, from a CPU clock at 5 s: the load is judged on a whole second
// of audio, so that neither one slow chunk nor a mix just within real time decides.
TEST(MixerLoadTest, OnlyASecondOfAudioThatTookMoreCpuTimeThanItPlaysDecides) {
  using std::chrono::nanoseconds;
  constexpr uint32_t kChunk = OutputFeed::kMixChunkFrames;
  constexpr uint32_t kChunksInAWindow = (MixerLoad::kWindowFrames + kChunk - 1) / kChunk;
  const nanoseconds chunk_time = PlayingTime(kChunk);
  struct Case {
    const char* what;
    nanoseconds first_chunk;  // CPU time
    uint32_t percent;         // of each later chunk
    bool decides;
  } cases[] = {
      {"half of real time", chunk_time / 2, 50, false},
      {"99 % of real time", chunk_time * 99 / 100, 99, false},
      {"a first chunk of 200 ms, then 40 %", std::chrono::milliseconds(200), 40, false},
      {"110 % of real time", chunk_time * 110 / 100, 110, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nanoseconds cpu = std::chrono::seconds(5);
    MixerLoad load(cpu);
    std::optional<MixerLoad::Window> window;
    uint32_t chunks = 0;
    while (!window && chunks < 4 * kChunksInAWindow) {
      cpu += chunks++ == 0 ? c.first_chunk : chunk_time * c.percent / 100;
      window = load.Rendered(kChunk, cpu);
    }
    ASSERT_EQ(window.has_value(), c.decides);
    if (window) {
      EXPECT_EQ(chunks, kChunksInAWindow) << "the first window decides";
      EXPECT_EQ(window->audio, PlayingTime(kChunksInAWindow * kChunk));
      EXPECT_EQ(window->cpu, chunk_time * 110 / 100 * kChunksInAWindow);
    }
  }
}

int SchedulingPolicy() {
  int policy = 0;
  sched_param parameters{};
  pthread_getschedparam(pthread_self(), &policy, &parameters);
  return policy;
}

// Silence that costs `percent` % of the time it plays in the rendering thread's own CPU
// time. For the renders on the mixer thread, notes the frames and the scheduling policy
// they ran under.
class CpuBoundSource final : public AudioSource {
 public:
  explicit CpuBoundSource(uint32_t percent) : percent_(percent) {}

  void Render(float* interleaved, uint32_t sample_count) override {
    const auto started = ThreadCpuTime();
    std::fill_n(interleaved, sample_count * kMasterChannelCount, 0.0f);
    SpendThreadCpuUntil(started + PlayingTime(sample_count) * percent_ / 100);
    if (std::this_thread::get_id() == start_thread_) {
      return;  // the first fill, before the mixer thread runs
    }
    const int policy = SchedulingPolicy();
    if (mixer_frames_.load() == 0) {
      first_policy_.store(policy);
    }
    policy_.store(policy);
    renders_off_real_time_ += policy != SCHED_FIFO;
    renders_after_stop_ += stop_requested_.load();
    mixer_frames_ += sample_count;
  }

  uint64_t mixer_frames() const { return mixer_frames_.load(); }
  int first_policy() const { return first_policy_.load(); }
  int policy() const { return policy_.load(); }
  uint32_t renders_off_real_time() const { return renders_off_real_time_.load(); }
  uint32_t renders_after_stop() const { return renders_after_stop_.load(); }
  void RequestStop() { stop_requested_.store(true); }

 private:
  const uint32_t percent_;
  const std::thread::id start_thread_ = std::this_thread::get_id();
  std::atomic<uint64_t> mixer_frames_{0};
  std::atomic<int> first_policy_{-1};
  std::atomic<int> policy_{-1};
  std::atomic<uint32_t> renders_off_real_time_{0};
  std::atomic<uint32_t> renders_after_stop_{0};
  std::atomic<bool> stop_requested_{false};
};

// A feed from a CPU-bound source, served in real time by a device thread, with the
// output's dropout reporter.
class RealTimeMix {
 public:
  RealTimeMix(uint32_t source_percent, uint32_t hook_percent)
      : source_(source_percent),
        pipeline_(kChannels, nullptr),
        feed_(kChannels, kPeriod, {.cost_percent = hook_percent}),
        reporter_(feed_.dropouts(), feed_.mixer_priority()) {
    pipeline_.SetSource(&source_);
    feed_.Start(&pipeline_);
    device_ = std::thread([this] {
      ServeInRealTime(feed_, kPeriod, listener_, [this] {
        ++served_;
        return !serving_.load();
      });
    });
  }
  ~RealTimeMix() {
    StopServing();
    feed_.Stop();
  }

  void StopServing() {
    serving_.store(false);
    if (device_.joinable()) {
      device_.join();
    }
  }

  // Once the mixer thread has rendered: why it did not get SCHED_FIFO, if it did not.
  std::optional<std::string> WithoutRealTime(const AudioLog& log) {
    if (!WaitUntil([this] { return source_.mixer_frames() > 0; })) {
      ADD_FAILURE() << "the mixer thread never rendered";
      return "the mixer thread never rendered";
    }
    if (source_.first_policy() == SCHED_FIFO) {
      return std::nullopt;
    }
    const std::vector<std::string> lines = log.Matching("mixer thread runs at");
    return "this process may not run a thread at SCHED_FIFO: " +
           (lines.empty() ? std::string("the priority was not logged") : lines.front());
  }

  CpuBoundSource& source() { return source_; }
  OutputFeed& feed() { return feed_; }
  uint32_t served_periods() const { return served_.load(); }

 private:
  CpuBoundSource source_;
  RenderPipeline pipeline_;
  OutputFeed feed_;
  DropoutReporter reporter_;
  RampListener listener_;
  std::atomic<bool> serving_{true};
  std::atomic<uint32_t> served_{0};
  std::thread device_;
};

// Three windows of a second of audio: the mixer has judged its load at least twice.
constexpr uint64_t kJudgedFrames = 3 * kSampleRate;
// A Stop that is prompt renders at most the chunk in progress; this many only a Stop
// that waits for the lead reaches, even when the test thread is held up between its
// request and the call.
constexpr uint32_t kRendersOfAStopThatWaits = 3 * 9;

TEST(MixerPriorityTest, AMixSlowerThanRealTimeLeavesRealTimePriorityAndStopsPromptly) {
  struct Case {
    const char* what;
    uint32_t source_percent;
    uint32_t hook_percent;
  } cases[] = {
      {"a source whose mix takes 110 % of real time", 110, 0},
      {"a mix cost of 150 % through the feed's test hook", 0, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioLog log;
    {
      RealTimeMix run(c.source_percent, c.hook_percent);
      if (auto why = run.WithoutRealTime(log)) {
        GTEST_SKIP() << *why;
      }
      CpuBoundSource& source = run.source();
      ASSERT_TRUE(WaitUntil(
          [&] { return source.policy() != SCHED_FIFO || source.mixer_frames() >= kJudgedFrames; }));
      ASSERT_EQ(source.policy(), SCHED_OTHER)
          << "the mixer rendered " << source.mixer_frames() << " frames ("
          << source.mixer_frames() * 1000 / kSampleRate
          << " ms of audio) at SCHED_FIFO, slower than real time";
      // Dropouts, as before; a thousand periods is only a guard.
      ASSERT_TRUE(WaitUntil(
          [&] { return run.feed().dropouts().dropouts() >= 3 || run.served_periods() >= 1000; }));
      EXPECT_GE(run.feed().dropouts().dropouts(), 3u);
      EXPECT_TRUE(WaitUntil([&] { return !log.Matching("left real-time priority").empty(); }))
          << "the reporter never warned that the mixer left real-time priority";

      // The device goes on playing through Stop, as a device left running would.
      source.RequestStop();
      auto stopped = std::async(std::launch::async, [&] { run.feed().Stop(); });
      ASSERT_TRUE(WaitUntil([&] {
        return stopped.wait_for(std::chrono::seconds(0)) == std::future_status::ready ||
               source.renders_after_stop() >= kRendersOfAStopThatWaits;
      }));
      EXPECT_LT(source.renders_after_stop(), kRendersOfAStopThatWaits)
          << "Stop waited for a lead that the mix never reaches";
      run.StopServing();  // lets a Stop that waits for the lead come back
      stopped.wait();
    }
    const std::vector<std::string> warnings = log.Matching("left real-time priority");
    ASSERT_EQ(warnings.size(), 1u) << "said once";
    std::smatch figures;
    ASSERT_TRUE(std::regex_match(
        warnings[0], figures,
        std::regex("warning The audio mixer thread left real-time priority: it took ([0-9]+) ms "
                   "of CPU time to mix ([0-9]+) ms of audio, slower than real time; it mixes "
                   "on at normal priority")))
        << warnings[0];
    EXPECT_GE(std::stoi(figures[2]), 1000) << "a second of audio decides";
    EXPECT_GT(std::stoi(figures[1]), std::stoi(figures[2]));
  }
}

// Five seconds of real playing: five windows judged, all within real time.
TEST(MixerPriorityTest, AMixAtHalfOfRealTimeKeepsRealTimePriority) {
  AudioLog log;
  RealTimeMix run(50, 0);
  if (auto why = run.WithoutRealTime(log)) {
    GTEST_SKIP() << *why;
  }
  const uint32_t periods = 5 * kSampleRate / kPeriod;
  ASSERT_TRUE(WaitUntil([&] { return run.served_periods() >= periods; }));
  run.feed().Stop();
  EXPECT_GE(run.source().mixer_frames(), uint64_t{4} * kSampleRate);
  EXPECT_EQ(run.source().renders_off_real_time(), 0u);
  EXPECT_TRUE(log.Matching("left real-time priority").empty());
}

}  // namespace
}  // namespace kiln::audio
