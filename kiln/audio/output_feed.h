// What feeds a device callback: a lock-free ring that a mixer thread keeps filled a lead
// ahead of the device, and the count of the callbacks it could not serve.
//
// The lead is two device periods and one mixer chunk of 256 frames, and never less than
// 2304 frames (48 ms at 48 kHz, what a device of 1024-frame periods or smaller gets): the
// latency the ring adds before the device. The device may take two periods in a row (SDL
// issues them when it converts the device's rate), and a chunk may still be in the mixer's
// hands when it does; whatever the period, a 30 ms stall of a mixer whose mix takes 40 %
// of real time is not heard. The mixer thread tops the lead up every quarter period, no
// more often than every 5.3 ms, each pass due that long after the last one began, so the
// feed keeps up with any mix faster than real time that gets its CPU (one at 90 % of real
// time keeps the device fed at every phase). A pass renders at most what the lead lacked
// when it began, then rests at least 0.5 ms, so a mix slower than real time costs
// dropouts, never a prompt Stop. The mixer thread asks for real-time priority and gives it
// up for good once its own work leaves the device dry (mixer_load.h): such a mix then
// holds a core only as an ordinary thread does. A device that takes sound faster than
// real time (device_pace.h) gets silence from then on and takes nothing from the ring, so
// the mixer does not render for it as fast as it can, for no one. A device of another
// channel count than the feed's gets the feed's frames converted in the callback
// (channel_downmix.h), a chunk at a time through a buffer of the feed's own.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "kiln/audio/device_pace.h"
#include "kiln/audio/dropout_counter.h"
#include "kiln/audio/mixer_clock.h"
#include "kiln/audio/mixer_load.h"
#include "kiln/audio/mixer_priority.h"
#include "kiln/audio/render_pipeline.h"
#include "kiln/audio/sample_ring.h"

namespace kiln::audio {

// The mixer thread's test hooks; zero turns one off.
struct MixerTestHooks {
  // The thread sleeps this long once a second, to show what the lead rides out.
  std::chrono::milliseconds stall{0};
  // Each chunk the mixer renders costs this share of the time the chunk plays in the
  // rendering thread's CPU time, busy work making up what the render did not take: over
  // 100, a mix slower than real time.
  uint32_t cost_percent = 0;
};

class OutputFeed {
 public:
  static constexpr uint32_t kMixChunkFrames = 256;
  // The lead a feed for a device of `device_period_frames` keeps.
  static uint32_t LeadFrames(uint32_t device_period_frames);

  // For a device that takes `device_period_frames` a callback, with the mixer thread's
  // test hooks. The mixer thread keeps time and sleeps on `clock`; what it costs is
  // judged on its own CPU clock.
  OutputFeed(uint32_t channels, uint32_t device_period_frames, const MixerTestHooks& hooks,
             MixerClock& clock = RealMixerClock());
  ~OutputFeed();
  OutputFeed(const OutputFeed&) = delete;
  OutputFeed& operator=(const OutputFeed&) = delete;

  // The channels the mixer renders; the device's, where they differ, are converted.
  uint32_t channel_count() const { return ring_.channel_count(); }
  uint32_t device_channel_count() const { return device_channels_; }
  uint32_t lead_frames() const { return lead_frames_; }

  // Fills the lead from `pipeline` on the calling thread, then starts the mixer thread,
  // which keeps it filled until Stop, logs the priority that thread got and returns once
  // it runs.
  void Start(RenderPipeline* pipeline);
  // Ends the mixer thread within one chunk's render and one sleep; Serve goes on with
  // what is queued, then plays silence.
  void Stop();

  // The device callback: `frames` interleaved frames of the device's channels into `out`,
  // silence (counted as a dropout on a device a player hears) for what is not queued.
  // Takes no lock and never waits.
  void Serve(float* out, uint32_t frames);

  // While no callback runs: the device that Serve serves from now on, which a player hears
  // or not (SDL's dummy driver), with `device_channels` (2 or 6); a device heard is judged
  // afresh for its pace, and its dropouts count once it is in time (device_pace.h): until
  // then it may be one that takes sound faster than real time, whose shortfalls are none.
  // Until the first call, one heard with the feed's channels, its dropouts counted.
  void NewDevice(bool heard, uint32_t device_channels);
  // Any thread: where the device heard has been found faster than real time, what it took
  // in how long.
  std::optional<DevicePace::Verdict> faster_than_real_time() const { return pace_.verdict(); }
  // Any thread: whether the device heard has taken two seconds of sound in time.
  bool device_in_time() const { return pace_.in_time(); }
  // Any thread: how many callbacks Serve has had, which a watch reads to find a device
  // whose callbacks stopped.
  uint64_t callbacks() const { return callbacks_.load(std::memory_order_relaxed); }

  DropoutCounter& dropouts() { return dropouts_; }
  // An ordinary thread reports through it when the mixer left its priority.
  MixerPriority& mixer_priority() { return mixer_priority_; }

 private:
  void MixerLoop(RenderPipeline* pipeline);
  // Renders what the lead lacks; on the mixer thread, `load` judges each chunk.
  void TopUp(RenderPipeline* pipeline, float* chunk, MixerLoad* load);
  void RenderChunk(RenderPipeline* pipeline, float* chunk, uint32_t frames);
  void Judge(MixerLoad& load, uint32_t frames);
  // The callback's: up to `frames` queued frames into `out` in the device's channels.
  uint32_t Pop(float* out, uint32_t frames);

  const uint32_t lead_frames_;
  const MixerClock::Clock::duration refill_interval_;
  const MixerTestHooks hooks_;
  MixerClock& clock_;
  SampleRing ring_;
  uint32_t device_channels_;
  std::vector<float> converted_;  // the callback's, for a device of other channels
  std::atomic<bool> heard_{true};
  // Until NewDevice: the first device counts its dropouts from its start.
  std::atomic<bool> counted_from_start_{true};
  std::atomic<uint64_t> callbacks_{0};
  DevicePace pace_;
  DropoutCounter dropouts_;
  MixerPriority mixer_priority_;
  std::atomic<bool> stopping_{false};
  std::thread mixer_thread_;
};

}  // namespace kiln::audio
