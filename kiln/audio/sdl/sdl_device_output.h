// An SDL audio device at 48 kHz float, fed by a mixer thread through the output feed's
// lock-free ring. The device is opened with the period its hardware really has, and the
// feed's lead follows that period. The device callback only pops from the ring: it never
// takes a lock, and it plays silence (a counted dropout) when the mixer falls behind; an
// ordinary thread reports the dropouts of a device a player hears, and the mixer leaving
// real-time priority.
//
// Another ordinary thread watches the device a few times a second, and does all opening and
// closing once the output has started. Where SDL finds the device lost (its server gone, a
// headset unplugged: what SDL_AUDIODEVICEREMOVED announces), it warns, closes it and plays
// on SDL's dummy driver, which keeps the mixer's time, while it tries every 1.5 s to find a
// device again as the first was found, in the layout and period the mix plays in; it says
// when sound is back. Where the device takes sound faster than real time (device_pace.h),
// it warns once and plays on the dummy driver for the rest of the run.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <SDL.h>

#include "kiln/audio/dropout_reporter.h"
#include "kiln/audio/mixer_clock.h"
#include "kiln/audio/output_feed.h"
#include "kiln/audio/render_pipeline.h"
#include "kiln/audio/sdl/device_opening.h"
#include "kiln/audio/sdl/sdl_device_calls.h"
#include "kiln/base/periodic_thread.h"

namespace kiln::audio::sdl {

class SDLDeviceOutput {
 public:
  // How long a lost device leaves the run without sound before the next try to find one.
  static constexpr std::chrono::milliseconds kReopenInterval{1500};

  // Opens a device with 6 or 2 channels (device_opening.h), SDL's dummy driver where none
  // opens. Returns null (after logging) only when not even that opens. `mixer_hooks` are
  // the feed's test hooks; `calls` and `mixer_clock` let a test stand in drivers, a device
  // and the time of its own.
  static std::unique_ptr<SDLDeviceOutput> Open(const MixerTestHooks& mixer_hooks,
                                               SDLDeviceCalls calls = {},
                                               MixerClock& mixer_clock = RealMixerClock());
  // Stops the watch, pauses the device, stops the mixer thread and closes the device, then
  // logs the run's totals unless they were.
  ~SDLDeviceOutput();
  SDLDeviceOutput(const SDLDeviceOutput&) = delete;
  SDLDeviceOutput& operator=(const SDLDeviceOutput&) = delete;

  uint32_t channel_count() const { return feed_->channel_count(); }

  // Fills the feed from `pipeline`, starts its mixer thread, the dropout reports and the
  // watch, and unpauses the device; the mixer renders into the pipeline until this object
  // is destroyed.
  void Start(RenderPipeline* pipeline);

  // Warns that the mixer left its priority if that is not reported yet, and logs the run's
  // totals once: the dropouts counted, and how often and how long the run was without its
  // device where it lost one; where no device a player hears ever played (SDL's dummy
  // driver, a device faster than real time), that the run had no sound device. Any
  // ordinary thread.
  void LogRunTotals();

 private:
  SDLDeviceOutput(SDLDeviceCalls calls, MixerClock& clock)
      : calls_(std::move(calls)), clock_(clock) {}
  bool OpenFirst(const MixerTestHooks& mixer_hooks);
  uint32_t LeadMilliseconds() const;
  static void SDLCALL Callback(void* userdata, Uint8* stream, int length);

  // The watch thread's, under mutex_.
  void Watch();
  void Lose();
  void Reopen();
  void PlayOnDummy();
  void Play(const OpenedDevice& opened);
  void CloseDevice();

  const SDLDeviceCalls calls_;
  MixerClock& clock_;
  // Made once the first device's format is known; the device stays paused until Start.
  std::unique_ptr<OutputFeed> feed_;
  std::unique_ptr<DropoutReporter> reporter_;  // from Start on

  // The watch and the threads that log the totals.
  std::mutex mutex_;
  // What every later device is asked for: the first one's channels and period.
  SDL_AudioSpec spec_{};
  SDL_AudioDeviceID device_ = 0;  // 0: none, and SDL's audio stopped
  std::string driver_;
  bool heard_ = false;         // whether a player hears device_
  bool heard_before_ = false;  // a device a player hears played, and was closed
  uint32_t losses_ = 0;
  std::optional<MixerClock::Clock::time_point> lost_at_;  // while a lost device is not back
  MixerClock::Clock::duration without_device_{};          // of the losses that ended
  MixerClock::Clock::time_point next_reopen_{};
  bool reopen_failure_logged_ = false;  // since the last loss
  bool totals_logged_ = false;

  std::unique_ptr<PeriodicThread> watch_;  // from Start on
};

}  // namespace kiln::audio::sdl
