// What feeds a device callback: a lock-free ring that a mixer thread keeps filled a lead
// ahead of the device, and the count of the callbacks it could not serve.
//
// The lead is two device periods and one mixer chunk of 256 frames, and never less than
// 2304 frames (48 ms at 48 kHz, what a device of 1024-frame periods or smaller gets): the
// latency the ring adds before the device. The device may take two periods in a row (SDL
// issues them when it converts the device's rate), and a chunk may still be in the mixer's
// hands when it does; whatever the period, a 30 ms stall of a mixer whose mix takes 40 %
// of real time is not heard. The mixer thread asks for a raised priority and tops the lead
// up every quarter period, at most every 5.3 ms: one pass renders at most what the lead
// lacked when the pass began, then sleeps, so a mix slower than real time costs dropouts,
// never the thread's sleep or a prompt Stop.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "kiln/audio/dropout_counter.h"
#include "kiln/audio/mixer_clock.h"
#include "kiln/audio/render_pipeline.h"
#include "kiln/audio/sample_ring.h"

namespace kiln::audio {

class OutputFeed {
 public:
  static constexpr uint32_t kMixChunkFrames = 256;

  // For a device that takes `device_period_frames` a callback. `stall` is a test hook: the
  // mixer thread sleeps that long once a second (zero: never). The mixer thread keeps
  // time and sleeps on `clock`.
  OutputFeed(uint32_t channels, uint32_t device_period_frames, std::chrono::milliseconds stall,
             MixerClock& clock = RealMixerClock());
  ~OutputFeed();
  OutputFeed(const OutputFeed&) = delete;
  OutputFeed& operator=(const OutputFeed&) = delete;

  uint32_t channel_count() const { return ring_.channel_count(); }
  uint32_t lead_frames() const { return lead_frames_; }

  // Fills the lead from `pipeline` on the calling thread, then starts the mixer thread,
  // which keeps it filled until Stop, logs the priority that thread got and returns once
  // it runs.
  void Start(RenderPipeline* pipeline);
  // Ends the mixer thread within one chunk's render and one sleep; Serve goes on with
  // what is queued, then plays silence.
  void Stop();

  // The device callback: `frames` interleaved frames into `out`, silence (counted as a
  // dropout) for what is not queued. Takes no lock and never waits.
  void Serve(float* out, uint32_t frames);

  DropoutCounter& dropouts() { return dropouts_; }

 private:
  void MixerLoop(RenderPipeline* pipeline);
  void TopUp(RenderPipeline* pipeline, float* chunk);

  const uint32_t lead_frames_;
  const MixerClock::Clock::duration refill_interval_;
  const std::chrono::milliseconds stall_;
  MixerClock& clock_;
  SampleRing ring_;
  DropoutCounter dropouts_;
  std::atomic<bool> stopping_{false};
  std::thread mixer_thread_;
};

}  // namespace kiln::audio
