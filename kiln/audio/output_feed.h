// What feeds a device callback: a lock-free ring that a mixer thread keeps filled a fixed
// lead ahead of the device, and the count of the callbacks it could not serve.
//
// The lead is two device periods of 1024 frames and one mixer chunk of 256: 2304 frames,
// 48 ms at 48 kHz, the latency the ring adds before the device. So a mixer wake-up late by
// a whole period is not heard, and nor are two callbacks in a row (SDL issues them when it
// converts the device's rate or period). The mixer thread asks for a raised priority and
// tops the lead up every quarter period.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "kiln/audio/dropout_counter.h"
#include "kiln/audio/render_pipeline.h"
#include "kiln/audio/sample_ring.h"

namespace kiln::audio {

class OutputFeed {
 public:
  static constexpr uint32_t kDevicePeriodFrames = 1024;
  static constexpr uint32_t kMixChunkFrames = 256;
  static constexpr uint32_t kLeadFrames = 2 * kDevicePeriodFrames + kMixChunkFrames;

  // `stall` is a test hook: the mixer thread sleeps that long once a second (zero: never).
  OutputFeed(uint32_t channels, std::chrono::milliseconds stall);
  ~OutputFeed();
  OutputFeed(const OutputFeed&) = delete;
  OutputFeed& operator=(const OutputFeed&) = delete;

  uint32_t channel_count() const { return ring_.channel_count(); }

  // Fills the lead from `pipeline` on the calling thread, then starts the mixer thread,
  // which keeps it filled until Stop, and returns once that thread runs.
  void Start(RenderPipeline* pipeline);
  // Ends the mixer thread; Serve goes on with what is queued, then plays silence.
  void Stop();

  // The device callback: `frames` interleaved frames into `out`, silence (counted as a
  // dropout) for what is not queued. Takes no lock and never waits.
  void Serve(float* out, uint32_t frames);

  DropoutCounter& dropouts() { return dropouts_; }

 private:
  void MixerLoop(RenderPipeline* pipeline);
  void Fill(RenderPipeline* pipeline, float* chunk);

  const std::chrono::milliseconds stall_;
  SampleRing ring_;
  DropoutCounter dropouts_;
  std::atomic<bool> stopping_{false};
  std::thread mixer_thread_;
};

}  // namespace kiln::audio
