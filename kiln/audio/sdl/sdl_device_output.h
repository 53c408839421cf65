// An SDL audio device at 48 kHz float, fed by a mixer thread through the output feed's
// lock-free ring. The device callback only pops from the ring: it never takes a lock, and
// it plays silence (a counted dropout) when the mixer falls behind.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include <SDL.h>

#include "kiln/audio/output_feed.h"
#include "kiln/audio/render_pipeline.h"

namespace kiln::audio::sdl {

class SDLDeviceOutput {
 public:
  // Opens the default device with 6 or 2 channels; when none opens, falls back to SDL's
  // dummy driver. Returns null (after logging) only when not even that opens.
  // `mixer_stall` is the feed's test hook (zero: none).
  static std::unique_ptr<SDLDeviceOutput> Open(std::chrono::milliseconds mixer_stall);
  // Stops the mixer thread and the device, then logs the dropout total unless it was.
  ~SDLDeviceOutput();
  SDLDeviceOutput(const SDLDeviceOutput&) = delete;
  SDLDeviceOutput& operator=(const SDLDeviceOutput&) = delete;

  uint32_t channel_count() const { return feed_->channel_count(); }

  // Fills the feed from `pipeline`, starts its mixer thread and unpauses the device; the
  // mixer renders into the pipeline until this object is destroyed.
  void Start(RenderPipeline* pipeline);

  // Logs the dropouts counted so far, once.
  void LogDropoutTotal();

 private:
  SDLDeviceOutput() = default;
  bool OpenDevice(std::chrono::milliseconds mixer_stall);
  SDL_AudioDeviceID OpenWithChannels(uint8_t channels, int allowed_changes,
                                     SDL_AudioSpec* obtained);
  SDL_AudioDeviceID OpenSixOrStereo(SDL_AudioSpec* obtained);
  static void SDLCALL Callback(void* userdata, Uint8* stream, int length);

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_counted_ = false;
  // Made once the device's format is known; the device stays paused until Start.
  std::unique_ptr<OutputFeed> feed_;
};

}  // namespace kiln::audio::sdl
