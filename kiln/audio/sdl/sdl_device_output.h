// An SDL audio device at 48 kHz float, fed by a mixer thread through the output feed's
// lock-free ring. The device is opened with the period its hardware really has, and the
// feed's lead follows that period. The device callback only pops from the ring: it never
// takes a lock, and it plays silence (a counted dropout) when the mixer falls behind; an
// ordinary thread reports the dropouts of a device a player hears, and the mixer leaving
// real-time priority.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <SDL.h>

#include "kiln/audio/dropout_reporter.h"
#include "kiln/audio/mixer_clock.h"
#include "kiln/audio/output_feed.h"
#include "kiln/audio/render_pipeline.h"
#include "kiln/audio/sdl/sdl_device_calls.h"

namespace kiln::audio::sdl {

class SDLDeviceOutput {
 public:
  // Opens a device with 6 or 2 channels (device_opening.h), SDL's dummy driver where none
  // opens. Returns null (after logging) only when not even that opens. `mixer_hooks` are
  // the feed's test hooks; `calls` and `mixer_clock` let a test stand in drivers, a device
  // and the time of its own.
  static std::unique_ptr<SDLDeviceOutput> Open(const MixerTestHooks& mixer_hooks,
                                               SDLDeviceCalls calls = {},
                                               MixerClock& mixer_clock = RealMixerClock());
  // Pauses the device, stops the mixer thread and closes the device, then logs the run's
  // totals unless they were.
  ~SDLDeviceOutput();
  SDLDeviceOutput(const SDLDeviceOutput&) = delete;
  SDLDeviceOutput& operator=(const SDLDeviceOutput&) = delete;

  uint32_t channel_count() const { return feed_->channel_count(); }

  // Fills the feed from `pipeline`, starts its mixer thread and the dropout reports, and
  // unpauses the device; the mixer renders into the pipeline until this object is
  // destroyed.
  void Start(RenderPipeline* pipeline);

  // Warns that the mixer left its priority if that is not reported yet, and logs the
  // dropouts counted so far once; on SDL's dummy driver, which no one hears, that the run
  // had no sound device.
  void LogRunTotals();

 private:
  explicit SDLDeviceOutput(SDLDeviceCalls calls) : calls_(std::move(calls)) {}
  bool OpenDevice(const MixerTestHooks& mixer_hooks, MixerClock& mixer_clock);
  static void SDLCALL Callback(void* userdata, Uint8* stream, int length);

  const SDLDeviceCalls calls_;
  SDL_AudioDeviceID device_ = 0;
  // Whether a player can hear the device: its dropouts are reported only then.
  bool heard_ = false;
  std::atomic<bool> no_device_logged_{false};  // the totals of a device no one hears
  // Made once the device's format is known; the device stays paused until Start.
  std::unique_ptr<OutputFeed> feed_;
  std::unique_ptr<DropoutReporter> reporter_;  // from Start on
};

}  // namespace kiln::audio::sdl
