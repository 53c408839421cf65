#include "kiln/audio/output_feed.h"

#include <algorithm>
#include <latch>
#include <vector>

#include <SDL.h>
#include <pthread.h>
#include <sched.h>

#include "kiln/logging/logging.h"

namespace kiln::audio {
namespace {

// Low among real-time priorities: above every ordinary thread, below the system's own.
constexpr int kMixerRealTimePriority = 10;
// How often the mixer thread tops up the lead: a quarter of a device period.
constexpr auto kRefillInterval =
    std::chrono::microseconds(1000000ull * OutputFeed::kDevicePeriodFrames / 4 / kSampleRate);

// The mixer competes with whatever else the machine runs. A real-time policy wakes it
// ahead of every ordinary thread (and, through the audio engine lock's priority
// inheritance, whoever holds that lock); where the system refuses it, SDL's highest
// priority (a lower nice value, or one granted by RealtimeKit) is next, and where that is
// refused too the mixer keeps the normal priority.
void RaiseMixerPriority() {
  sched_param parameters{};
  parameters.sched_priority = kMixerRealTimePriority;
  if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0) {
    return;
  }
  if (SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL) != 0) {
    KILN_LOG_DEBUG(KILN_LOG_CATEGORY("audio"), "The mixer thread keeps its normal priority: {}",
                   SDL_GetError());
  }
}

}  // namespace

OutputFeed::OutputFeed(uint32_t channels, std::chrono::milliseconds stall)
    : stall_(stall), ring_(kLeadFrames, channels) {}

OutputFeed::~OutputFeed() {
  Stop();
}

void OutputFeed::Start(RenderPipeline* pipeline) {
  std::vector<float> chunk(kMixChunkFrames * ring_.channel_count());
  Fill(pipeline, chunk.data());
  // The device starts only once the mixer thread runs: starting a thread can take longer
  // than the lead on a busy machine.
  std::latch running(1);
  mixer_thread_ = std::thread([this, pipeline, &running] {
    RaiseMixerPriority();
    running.count_down();
    MixerLoop(pipeline);
  });
  running.wait();
}

void OutputFeed::Stop() {
  stopping_.store(true);
  if (mixer_thread_.joinable()) {
    mixer_thread_.join();
  }
}

void OutputFeed::Fill(RenderPipeline* pipeline, float* chunk) {
  for (uint32_t queued = ring_.queued_frames(); queued < kLeadFrames;
       queued = ring_.queued_frames()) {
    const uint32_t count = std::min(kLeadFrames - queued, kMixChunkFrames);
    pipeline->Render(chunk, count);
    ring_.Push(chunk, count);
  }
}

void OutputFeed::MixerLoop(RenderPipeline* pipeline) {
  std::vector<float> chunk(kMixChunkFrames * ring_.channel_count());
  auto next_stall = DropoutCounter::Clock::now() + std::chrono::seconds(1);
  while (!stopping_.load()) {
    Fill(pipeline, chunk.data());
    const auto now = DropoutCounter::Clock::now();
    dropouts_.ReportEndedRuns(now);
    if (stall_.count() > 0 && now >= next_stall) {
      std::this_thread::sleep_for(stall_);
      next_stall = now + std::chrono::seconds(1);
    }
    // On a timer rather than woken by the callback: the mixer then tops up the lead
    // whenever the device has taken from it, however late the device's thread runs.
    std::this_thread::sleep_for(kRefillInterval);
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
