#include "kiln/audio/output_feed.h"

#include <algorithm>
#include <cstring>
#include <latch>
#include <string>
#include <vector>

#include <SDL.h>
#include <pthread.h>
#include <sched.h>

#include "kiln/logging/logging.h"

namespace kiln::audio {
namespace {

// The lead never falls below 48 ms, so that a small device period does not leave a 30 ms
// stall of the mixer heard.
constexpr uint32_t kMinimumLeadFrames = 2304;

uint32_t LeadFrames(uint32_t device_period_frames) {
  return std::max(2 * device_period_frames + OutputFeed::kMixChunkFrames, kMinimumLeadFrames);
}

// Low among real-time priorities: above every ordinary thread, below the system's own.
constexpr int kMixerRealTimePriority = 10;

// What the mixer thread got, and why not more; formatted by the thread that logs it.
struct MixerPriority {
  enum Level { kRealTime, kRaised, kNormal };
  Level level = kNormal;
  int real_time_refused = 0;  // the error of the real-time request
  std::string raise_refused;  // SDL's error, read on the thread whose error it is
};

// The mixer competes with whatever else the machine runs. A real-time policy wakes it
// ahead of every ordinary thread (and, through the audio engine lock's priority
// inheritance, whoever holds that lock); where the system refuses it, SDL's highest
// priority (a lower nice value, or one granted by RealtimeKit) is next, and where that is
// refused too the mixer keeps the normal priority.
MixerPriority RaiseMixerPriority() {
  sched_param parameters{};
  parameters.sched_priority = kMixerRealTimePriority;
  const int refused = pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters);
  if (refused == 0) {
    return {MixerPriority::kRealTime, 0, ""};
  }
  if (SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL) == 0) {
    return {MixerPriority::kRaised, refused, ""};
  }
  return {MixerPriority::kNormal, refused, SDL_GetError()};
}

void LogMixerPriority(const MixerPriority& priority) {
  const uint32_t category = KILN_LOG_CATEGORY("audio");
  switch (priority.level) {
    case MixerPriority::kRealTime:
      KILN_LOG_INFO(category, "The audio mixer thread runs at real-time priority (SCHED_FIFO {})",
                    kMixerRealTimePriority);
      break;
    case MixerPriority::kRaised:
      KILN_LOG_INFO(category, "The audio mixer thread runs at raised priority (real-time: {})",
                    std::strerror(priority.real_time_refused));
      break;
    case MixerPriority::kNormal:
      KILN_LOG_INFO(category,
                    "The audio mixer thread runs at normal priority (real-time: {}; raised: {})",
                    std::strerror(priority.real_time_refused), priority.raise_refused);
      break;
  }
}

}  // namespace

OutputFeed::OutputFeed(uint32_t channels, uint32_t device_period_frames,
                       std::chrono::milliseconds stall, MixerClock& clock)
    : lead_frames_(LeadFrames(device_period_frames)),
      // A quarter of the two periods the lead holds beyond a chunk: a quarter period, and
      // no shorter than 5.3 ms where a small period leaves the lead at its floor.
      refill_interval_(PlayingTime((lead_frames_ - kMixChunkFrames) / 8)),
      stall_(stall),
      clock_(clock),
      ring_(lead_frames_, channels) {}

OutputFeed::~OutputFeed() {
  Stop();
}

void OutputFeed::Start(RenderPipeline* pipeline) {
  std::vector<float> chunk(kMixChunkFrames * ring_.channel_count());
  TopUp(pipeline, chunk.data());
  // The device starts only once the mixer thread runs: starting a thread can take longer
  // than the lead on a busy machine.
  std::latch running(1);
  MixerPriority priority;
  mixer_thread_ = std::thread([this, pipeline, &running, &priority] {
    priority = RaiseMixerPriority();
    running.count_down();
    MixerLoop(pipeline);
  });
  running.wait();
  LogMixerPriority(priority);
}

void OutputFeed::Stop() {
  stopping_.store(true);
  if (mixer_thread_.joinable()) {
    mixer_thread_.join();
  }
}

// What the device takes while the pass renders waits for the next pass: chasing it would
// keep a mix slower than real time rendering for ever, at real-time priority.
void OutputFeed::TopUp(RenderPipeline* pipeline, float* chunk) {
  for (uint32_t missing = lead_frames_ - ring_.queued_frames(); missing > 0 && !stopping_.load();) {
    const uint32_t count = std::min(missing, kMixChunkFrames);
    pipeline->Render(chunk, count);
    ring_.Push(chunk, count);
    missing -= count;
  }
}

void OutputFeed::MixerLoop(RenderPipeline* pipeline) {
  std::vector<float> chunk(kMixChunkFrames * ring_.channel_count());
  auto next_stall = clock_.Now() + std::chrono::seconds(1);
  while (!stopping_.load()) {
    TopUp(pipeline, chunk.data());
    const auto now = clock_.Now();
    if (stall_.count() > 0 && now >= next_stall) {
      clock_.SleepFor(stall_);
      next_stall = now + std::chrono::seconds(1);
    }
    // On a timer rather than woken by the callback: the mixer then tops up the lead
    // whenever the device has taken from it, however late the device's thread runs.
    clock_.SleepFor(refill_interval_);
  }
}

void OutputFeed::Serve(float* out, uint32_t frames) {
  const uint32_t channels = ring_.channel_count();
  const uint32_t served = ring_.Pop(out, frames);
  if (served < frames) {
    std::fill(out + static_cast<size_t>(served) * channels,
              out + static_cast<size_t>(frames) * channels, 0.0f);
  }
  dropouts_.Record(frames, served);
}

}  // namespace kiln::audio
