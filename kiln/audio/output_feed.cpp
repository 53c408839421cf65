#include "kiln/audio/output_feed.h"

#include <algorithm>
#include <latch>
#include <vector>

#include <SDL.h>

#include "kiln/audio/channel_downmix.h"
#include "kiln/audio/thread_cpu_clock.h"
#include "kiln/base/thread_name.h"

namespace kiln::audio {
namespace {

// The lead never falls below 48 ms, so that a small device period does not leave a 30 ms
// stall of the mixer heard.
constexpr uint32_t kMinimumLeadFrames = 2304;

// What the mixer thread sleeps at least between passes.
constexpr MixerClock::Clock::duration kMinimumRest = std::chrono::microseconds(500);

}  // namespace

uint32_t OutputFeed::LeadFrames(uint32_t device_period_frames) {
  return std::max(2 * device_period_frames + kMixChunkFrames, kMinimumLeadFrames);
}

OutputFeed::OutputFeed(uint32_t channels, uint32_t device_period_frames,
                       const MixerTestHooks& hooks, MixerClock& clock)
    : lead_frames_(LeadFrames(device_period_frames)),
      // A quarter of the two periods the lead holds beyond a chunk: a quarter period, and
      // no shorter than 5.3 ms where a small period leaves the lead at its floor.
      refill_interval_(PlayingTime((lead_frames_ - kMixChunkFrames) / 8)),
      hooks_(hooks),
      clock_(clock),
      ring_(lead_frames_, channels),
      device_channels_(channels),
      converted_(static_cast<size_t>(kMixChunkFrames) * channels),
      dropouts_(clock.Now()) {}

OutputFeed::~OutputFeed() {
  Stop();
}

void OutputFeed::Start(RenderPipeline* pipeline) {
  std::vector<float> chunk(kMixChunkFrames * ring_.channel_count());
  TopUp(pipeline, chunk.data(), nullptr);
  // The device starts only once the mixer thread runs: starting a thread can take longer
  // than the lead on a busy machine.
  std::latch running(1);
  mixer_thread_ = std::thread([this, pipeline, &running] {
    SetCurrentThreadName("audio mixer");
    mixer_priority_.Raise();
    running.count_down();
    MixerLoop(pipeline);
    // SDL frees what it keeps for a thread that called it (the text of its last error)
    // only for the threads it started itself.
    SDL_TLSCleanup();
  });
  running.wait();
  mixer_priority_.LogRaised();
}

void OutputFeed::Stop() {
  stopping_.store(true);
  if (mixer_thread_.joinable()) {
    mixer_thread_.join();
  }
}

// What the device takes while the pass renders waits for the next pass: chasing it would
// keep a mix slower than real time rendering for ever.
void OutputFeed::TopUp(RenderPipeline* pipeline, float* chunk, MixerLoad* load) {
  for (uint32_t missing = lead_frames_ - ring_.queued_frames(); missing > 0 && !stopping_.load();) {
    const uint32_t count = std::min(missing, kMixChunkFrames);
    RenderChunk(pipeline, chunk, count);
    ring_.Push(chunk, count);
    missing -= count;
    if (load != nullptr) {
      Judge(*load, count);
    }
  }
}

void OutputFeed::RenderChunk(RenderPipeline* pipeline, float* chunk, uint32_t frames) {
  if (hooks_.cost_percent == 0) {
    pipeline->Render(chunk, frames);
    return;
  }
  const auto started = ThreadCpuTime();
  pipeline->Render(chunk, frames);
  // Without a reading to start from, the chunk gets no busy work.
  if (started) {
    SpendThreadCpuUntil(*started + PlayingTime(frames) * hooks_.cost_percent / 100);
  }
}

// Judged on the thread's CPU clock, not on `clock_`: what the mix costs is the work, and
// neither a stall, a sleep inside the source nor a simulated device's time is. Chunk by
// chunk, so that a long pass of a slow mix leaves its priority as soon as it is judged. The
// dropout count is read without waiting on the callback's thread, which may stand
// preempted on this core halfway through publishing it.
void OutputFeed::Judge(MixerLoad& load, uint32_t frames) {
  if (!mixer_priority_.raised()) {
    return;
  }
  if (const auto window = load.Rendered(frames, ThreadCpuTime(), dropouts_.dropouts())) {
    mixer_priority_.Leave(*window);
  }
}

void OutputFeed::MixerLoop(RenderPipeline* pipeline) {
  std::vector<float> chunk(kMixChunkFrames * ring_.channel_count());
  // Where this first reading fails, from the thread's start, when its CPU clock read 0.
  MixerLoad load(ThreadCpuTime().value_or(std::chrono::nanoseconds(0)), dropouts_.dropouts());
  auto next_stall = clock_.Now() + std::chrono::seconds(1);
  while (!stopping_.load()) {
    const auto pass_start = clock_.Now();
    TopUp(pipeline, chunk.data(), &load);
    const auto now = clock_.Now();
    if (hooks_.stall.count() > 0 && now >= next_stall) {
      clock_.SleepFor(hooks_.stall);
      next_stall = now + std::chrono::seconds(1);
    }
    // On a timer rather than woken by the callback: the mixer then tops up the lead
    // whenever the device has taken from it, however late the device's thread runs. The
    // next pass is due an interval after this one began, so that the pass's own time does
    // not add to the wait, and never sooner than a short rest after this one ended, so a
    // mix slower than real time still lets other threads run.
    clock_.SleepFor(std::max(pass_start + refill_interval_ - clock_.Now(), kMinimumRest));
  }
}

void OutputFeed::Serve(float* out, uint32_t frames) {
  callbacks_.fetch_add(1, std::memory_order_relaxed);
  const bool heard = heard_.load(std::memory_order_relaxed);
  const auto now = clock_.Now();
  const bool faster = heard && pace_.Took(frames, now);
  const uint32_t served = faster ? 0 : Pop(out, frames);
  std::fill(out + static_cast<size_t>(served) * device_channels_,
            out + static_cast<size_t>(frames) * device_channels_, 0.0f);
  if (heard && !faster &&
      (counted_from_start_.load(std::memory_order_relaxed) || pace_.in_time())) {
    dropouts_.Record(frames, served, now);
  }
}

uint32_t OutputFeed::Pop(float* out, uint32_t frames) {
  const uint32_t channels = ring_.channel_count();
  if (device_channels_ == channels) {
    return ring_.Pop(out, frames);
  }
  uint32_t served = 0;
  while (served < frames) {
    const uint32_t wanted = std::min(frames - served, kMixChunkFrames);
    const uint32_t popped = ring_.Pop(converted_.data(), wanted);
    ConvertOutputChannels(converted_.data(), channels,
                          out + static_cast<size_t>(served) * device_channels_, device_channels_,
                          popped);
    served += popped;
    if (popped < wanted) {
      break;
    }
  }
  return served;
}

void OutputFeed::NewDevice(bool heard, uint32_t device_channels) {
  heard_.store(heard, std::memory_order_relaxed);
  counted_from_start_.store(false, std::memory_order_relaxed);
  device_channels_ = device_channels;
  pace_.Reset();
}

}  // namespace kiln::audio
