// The mixer thread's priority: what decides that its own work leaves the device without
// sound, and on the real clock, that a mix slower than real time gives up real-time
// priority within about a second of its CPU time, says so once from an ordinary thread and
// goes on with counted dropouts and a prompt Stop, while a mix at half of real time, or one
// that is slow only because it sleeps, keeps it; that leaving ends where the thread ran
// before the raise; and that the mixer judges on while the device callback stands halfway
// through publishing a dropout.
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <latch>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "kiln/audio/dropout_reporter.h"
#include "kiln/audio/mixer_load.h"
#include "kiln/audio/output_feed.h"
#include "kiln/audio/thread_cpu_clock.h"
#include "output_test_support.h"
#include "scheduling_limits.h"
#include "tests/support/hang_guard.h"

namespace kiln::audio {
namespace {

using starvane::testing::WaitUntil;
using testing::AudioLog;
using testing::DropSysNice;
using testing::kChannels;
using testing::kPeriod;
using testing::RampListener;
using testing::RefuseFifo;
using testing::ServeInRealTime;

// Chunks of 256 frames from a CPU clock at 5 s, with the device's dropouts: a window ends at
// a second of audio or a second of CPU time, so that neither one slow chunk nor a mix just
// within real time decides, while a mix far slower than real time is judged within a
// second of its work, and a mix near real time that leaves the device dry is judged too. A
// failed reading of the clock counts as the last good one: the first window of a mix at
// half of real time ends at chunk 188, and were its reading taken as 0 there, the next
// window would count the thread's whole CPU time.
TEST(MixerLoadTest, AWindowOfASecondDecidesWhenTheMixLeavesTheDeviceWithoutSound) {
  using std::chrono::milliseconds;
  using std::chrono::nanoseconds;
  constexpr uint32_t kChunk = OutputFeed::kMixChunkFrames;
  const nanoseconds chunk_time = PlayingTime(kChunk);
  struct Case {
    const char* what;
    nanoseconds first_chunk;   // CPU time
    uint32_t percent;          // of each later chunk
    uint32_t dropout_every;    // chunks between two dropouts (0: none)
    uint32_t deciding_chunk;   // the chunk whose window decides (0: none does)
    uint32_t failed_read = 0;  // the chunk whose reading of the clock fails (0: none)
  } cases[] = {
      {"half of real time", chunk_time / 2, 50, 0, 0},
      {"99 % of real time", chunk_time * 99 / 100, 99, 0, 0},
      {"a first chunk of 200 ms, then 40 %", milliseconds(200), 40, 0, 0},
      {"40 % of real time, the device running dry", chunk_time * 40 / 100, 40, 10, 0},
      {"89 % of real time, the device running dry", chunk_time * 89 / 100, 89, 10, 0},
      {"110 % of real time", chunk_time * 110 / 100, 110, 0, 171},
      {"1000 % of real time: a second of CPU time", chunk_time * 10, 1000, 0, 19},
      {"97 % of real time, the device running dry", chunk_time * 97 / 100, 97, 10, 188},
      {"half of real time, the reading that ends the first window failing", chunk_time / 2, 50, 0,
       0, 188},
      {"110 % of real time, a reading amid the window failing", chunk_time * 110 / 100, 110, 0, 171,
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const nanoseconds start = std::chrono::seconds(5);
    nanoseconds cpu = start;
    uint64_t dropouts = 7;
    MixerLoad load(cpu, dropouts);
    std::optional<MixerLoad::Window> window;
    uint32_t chunks = 0;
    while (!window && chunks < 1000) {
      cpu += chunks++ == 0 ? c.first_chunk : chunk_time * c.percent / 100;
      dropouts += c.dropout_every != 0 && chunks % c.dropout_every == 0;
      const auto reading = chunks == c.failed_read ? std::nullopt : std::optional(cpu);
      window = load.Rendered(kChunk, reading, dropouts);
    }
    ASSERT_EQ(chunks, c.deciding_chunk == 0 ? 1000 : c.deciding_chunk);
    if (window) {
      EXPECT_EQ(window->cpu, cpu - start);
      EXPECT_EQ(window->audio, PlayingTime(uint64_t{chunks} * kChunk));
      EXPECT_EQ(window->dropouts, c.dropout_every == 0 ? 0 : chunks / c.dropout_every);
      EXPECT_EQ(window->slower_than_real_time(), c.percent > 100);
    }
  }
}

// As the kernel has it: glibc's pthread_getschedparam answers from what it last set itself.
int SchedulingPolicy() {
  return sched_getscheduler(0) & ~SCHED_RESET_ON_FORK;
}

// What a source's render costs, in shares of the time its frames play: the rendering
// thread's own CPU time, and the wall time it takes, sleeping for what the work did not.
struct RenderCost {
  uint32_t cpu_percent = 0;
  uint32_t wall_percent = 0;
};

// Silence at a cost. For the renders on the mixer thread, notes the frames and the
// scheduling policy they ran under.
class CpuBoundSource final : public AudioSource {
 public:
  explicit CpuBoundSource(RenderCost cost) : cost_(cost) {}

  void Render(float* interleaved, uint32_t sample_count) override {
    const auto started = ThreadCpuTime().value();
    const auto wall_started = std::chrono::steady_clock::now();
    std::fill_n(interleaved, sample_count * kMasterChannelCount, 0.0f);
    SpendThreadCpuUntil(started + PlayingTime(sample_count) * cost_.cpu_percent / 100);
    std::this_thread::sleep_until(wall_started +
                                  PlayingTime(sample_count) * cost_.wall_percent / 100);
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
  const RenderCost cost_;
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
  RealTimeMix(RenderCost source_cost, uint32_t hook_percent)
      : source_(source_cost),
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
// A Stop that is prompt renders at most the chunk in progress; this many (three leads)
// only a Stop that waits for the lead reaches.
constexpr uint32_t kRendersOfAStopThatWaits = 3 * 9;

TEST(MixerPriorityTest, AMixSlowerThanRealTimeLeavesRealTimePriorityAndStopsPromptly) {
  struct Case {
    const char* what;
    RenderCost source;
    uint32_t hook_percent;
  } cases[] = {
      {"a source whose mix takes 110 % of real time", {.cpu_percent = 110}, 0},
      {"a mix cost of 150 % through the feed's test hook", {}, 150},
      {"a mix cost of 1000 % through the feed's test hook", {}, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioLog log;
    {
      RealTimeMix run(c.source, c.hook_percent);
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

      // The device goes on playing through Stop, as a device left running would. The stop
      // is requested just before the call, so that the renders counted after it are the
      // ones Stop let happen, however late the call's thread starts.
      auto stopped = std::async(std::launch::async, [&] {
        source.RequestStop();
        run.feed().Stop();
      });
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
    const int cpu_ms = std::stoi(figures[1]);
    const int audio_ms = std::stoi(figures[2]);
    EXPECT_GE(std::max(cpu_ms, audio_ms), 1000) << "a whole window decides";
    EXPECT_LE(cpu_ms, 1500) << "within about a second of the mixer's CPU time";
    EXPECT_GT(cpu_ms, audio_ms);
  }
}

// Five windows judged, all within real time by the mixer's own work: a mix at half of real
// time, and a source that sleeps inside its render, as one that waits on a disk would: 120
// % of real time by the wall clock, 40 % of it in CPU time. That one lets the device run
// dry, but not by the mixer's work, which a judge reading the wall clock would blame.
TEST(MixerPriorityTest, AMixWithinRealTimeByItsOwnWorkKeepsRealTimePriority) {
  struct Case {
    const char* what;
    RenderCost source;
    bool runs_dry;
  } cases[] = {
      {"half of real time", {.cpu_percent = 50}, false},
      {"40 % of real time in CPU time, 120 % by the wall clock",
       {.cpu_percent = 40, .wall_percent = 120},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AudioLog log;
    RealTimeMix run(c.source, 0);
    if (auto why = run.WithoutRealTime(log)) {
      GTEST_SKIP() << *why;
    }
    ASSERT_TRUE(
        WaitUntil([&] { return run.source().mixer_frames() >= uint64_t{5} * kSampleRate; }));
    run.feed().Stop();
    EXPECT_EQ(run.source().renders_off_real_time(), 0u);
    if (c.runs_dry) {
      EXPECT_GE(run.feed().dropouts().dropouts(), 3u);
    }
    run.StopServing();
    EXPECT_TRUE(log.Matching("mixer thread (left|could not leave)").empty());
  }
}

// Silence. Once told to hold on a latch, each render waits for it first and is counted.
class HeldSource final : public AudioSource {
 public:
  void Render(float* interleaved, uint32_t sample_count) override {
    std::fill_n(interleaved, sample_count * kMasterChannelCount, 0.0f);
    if (std::latch* latch = latch_.load()) {
      latch->wait();
      ++held_renders_;
    }
  }

  void HoldOn(std::latch& latch) { latch_.store(&latch); }
  uint32_t held_renders() const { return held_renders_.load(); }

 private:
  std::atomic<std::latch*> latch_{nullptr};
  std::atomic<uint32_t> held_renders_{0};
};

// The device callback is an ordinary thread and may stand preempted halfway through
// publishing a dropout; the mixer judges each chunk by the dropout count meanwhile and must
// not wait for it: at real-time priority on the callback's core it would spin until the
// kernel's cap on real-time threads let the callback finish. Here the callback is held
// inside the publication of its second dropout, and the mixer's renders wait until it is: a
// second render begins only once the judge of the first has returned.
TEST(MixerPriorityTest, TheMixerJudgesOnWhileTheCallbackIsHeldPublishingADropout) {
  AudioLog log;
  HeldSource source;
  RenderPipeline pipeline(kChannels, nullptr);
  pipeline.SetSource(&source);
  testing::TestClock clock;
  OutputFeed feed(kChannels, kPeriod, {}, clock);
  feed.Start(&pipeline);
  if (const auto normal = log.Matching("mixer thread runs at normal priority"); !normal.empty()) {
    GTEST_SKIP() << "the mixer judges its load only above the normal priority: " << normal[0];
  }
  // Time for the silence of the dropouts to have played.
  clock.Leap(std::chrono::seconds(1));
  // More than the lead: each callback comes up short.
  const uint32_t frames = feed.lead_frames() + kPeriod;
  std::vector<float> out(static_cast<size_t>(frames) * kChannels);
  std::latch held(1);
  std::latch released(1);
  std::thread device([&] {
    feed.Serve(out.data(), frames);
    feed.dropouts().SetPublishHook([&] {
      held.count_down();
      released.wait();
    });
    source.HoldOn(held);
    feed.Serve(out.data(), frames);
  });
  const bool judged = WaitUntil([&] { return source.held_renders() >= 2; });
  const uint64_t dropouts_while_held = judged ? feed.dropouts().dropouts() : 0;
  released.count_down();
  device.join();
  feed.Stop();
  ASSERT_TRUE(judged) << "the mixer's judge waited for the callback to finish publishing";
  EXPECT_EQ(dropouts_while_held, 1u) << "the count last published";
  EXPECT_EQ(feed.dropouts().dropouts(), 2u);
}

// How the mixer thread is put before it leaves, on a thread of its own.
struct LeavingCase {
  const char* what;
  int nice;            // before the raise
  bool refuse_fifo;    // so that SDL's raise is next
  int granted_policy;  // given after the raise with SCHED_RESET_ON_FORK (0: none)
  const char* level;   // the priority the warning says it left
};

// What the thread runs at after leaving, as the kernel has it.
struct LeftAt {
  int policy = -1;  // without SCHED_RESET_ON_FORK
  int nice = 0;
};

int CurrentThreadNice() {
  return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

// On the calling thread: puts it as `c` says, raises it with `priority`, drops CAP_SYS_NICE,
// as a user's thread has none, and leaves. Returns why not where the thread cannot be put
// there.
std::optional<std::string> RaiseAndLeave(const LeavingCase& c, MixerPriority& priority,
                                         const AudioLog& log, LeftAt& left_at) {
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), c.nice) != 0) {
    return "the thread may not run at nice " + std::to_string(c.nice);
  }
  if (c.refuse_fifo && !RefuseFifo()) {
    return std::string("no seccomp filter can refuse the thread SCHED_FIFO");
  }
  priority.Raise();
  priority.LogRaised();
  const std::vector<std::string> raised = log.Matching("mixer thread runs at");
  if (raised.size() != 1 ||
      raised[0].find(std::string(c.level) + " priority") == std::string::npos) {
    return std::string("the raise did not reach ") + c.level +
           " priority: " + (raised.empty() ? "nothing was logged" : raised.back());
  }
  constexpr int kGrantedPriority = 10;
  const sched_param parameters{.sched_priority = kGrantedPriority};
  if (c.granted_policy != 0 &&
      sched_setscheduler(0, c.granted_policy | SCHED_RESET_ON_FORK, &parameters) != 0) {
    return "the kernel refuses the thread a real-time policy: " + std::string(std::strerror(errno));
  }
  if (!DropSysNice()) {
    return std::string("the thread cannot drop CAP_SYS_NICE");
  }
  priority.Leave({std::chrono::milliseconds(1100), std::chrono::milliseconds(1000), 0});
  left_at = {sched_getscheduler(0) & ~SCHED_RESET_ON_FORK, CurrentThreadNice()};
  return std::nullopt;
}

// Leaving ends where the thread ran before the raise, on a thread without CAP_SYS_NICE as a
// user's is: at the nice value it had, where SDL's normal priority is nice 0, and at
// SCHED_OTHER from a real-time policy that carries SCHED_RESET_ON_FORK (RealtimeKit grants
// SCHED_RR so), which such a thread may not clear: leaving must keep the flag.
TEST(MixerPriorityTest, LeavingEndsWhereTheThreadRanBeforeTheRaise) {
  const LeavingCase cases[] = {
      {"real-time priority from nice 5", 5, false, 0, "real-time"},
      {"SDL's raised priority from nice 5", 5, true, 0, "raised"},
      {"SCHED_FIFO with SCHED_RESET_ON_FORK", 0, false, SCHED_FIFO, "real-time"},
      {"SDL's raised priority with RealtimeKit's SCHED_RR and SCHED_RESET_ON_FORK", 0, true,
       SCHED_RR, "raised"},
  };
  std::string not_run;
  for (const LeavingCase& c : cases) {
    SCOPED_TRACE(c.what);
    AudioLog log;
    MixerPriority priority;
    std::optional<std::string> unsupported;
    LeftAt left_at;
    std::thread([&] {
      unsupported = RaiseAndLeave(c, priority, log, left_at);
      SDL_TLSCleanup();
    }).join();
    if (unsupported) {
      not_run += std::string("; ") + c.what + ": " + *unsupported;
      continue;
    }
    EXPECT_EQ(left_at.policy, SCHED_OTHER);
    EXPECT_EQ(left_at.nice, c.nice);
    priority.ReportLeft();
    EXPECT_EQ(
        log.Matching("mixer thread (left|could not leave)"),
        std::vector<std::string>{std::string("warning The audio mixer thread left ") + c.level +
                                 " priority: it took 1100 ms of CPU time to mix 1000 ms "
                                 "of audio, slower than real time; it mixes on at normal "
                                 "priority"});
  }
  if (!not_run.empty()) {
    GTEST_SKIP() << "not run" << not_run;
  }
}

}  // namespace
}  // namespace kiln::audio
