// An SDL audio device at 48 kHz float, fed by a mixer thread through a lock-free ring.
// The device callback only pops from the ring: it never takes a lock, and it plays
// silence when the mixer falls behind.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include <SDL.h>

#include "kiln/audio/render_pipeline.h"
#include "kiln/audio/sample_ring.h"

namespace kiln::audio::sdl {

class SDLDeviceOutput {
 public:
  // Opens the default device with 6 or 2 channels; when none opens, falls back to SDL's
  // dummy driver. Returns null (after logging) only when not even that opens.
  static std::unique_ptr<SDLDeviceOutput> Open();
  ~SDLDeviceOutput();
  SDLDeviceOutput(const SDLDeviceOutput&) = delete;
  SDLDeviceOutput& operator=(const SDLDeviceOutput&) = delete;

  uint32_t channel_count() const { return ring_->channel_count(); }

  // Fills the ring from `pipeline`, unpauses the device and starts the mixer thread,
  // which renders into the pipeline until this object is destroyed.
  void Start(RenderPipeline* pipeline);

 private:
  SDLDeviceOutput() = default;
  bool OpenDevice();
  SDL_AudioDeviceID OpenWithChannels(uint8_t channels, int allowed_changes,
                                     SDL_AudioSpec* obtained);
  SDL_AudioDeviceID OpenSixOrStereo(SDL_AudioSpec* obtained);
  static void SDLCALL Callback(void* userdata, Uint8* stream, int length);
  void MixerLoop(RenderPipeline* pipeline);
  void FillRing(RenderPipeline* pipeline, float* chunk);

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_counted_ = false;
  uint32_t target_frames_ = 0;
  // Made once the device's format is known; the device stays paused until then.
  std::unique_ptr<SampleRing> ring_;
  std::atomic<uint32_t> callbacks_{0};
  std::atomic<uint32_t> underruns_{0};
  std::atomic<bool> stopping_{false};
  std::thread mixer_thread_;
};

}  // namespace kiln::audio::sdl
