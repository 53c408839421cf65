// An SDL audio device at 48 kHz float, fed by a mixer thread through the output feed's
// lock-free ring. The device is opened with the period its hardware really has, and the
// feed's lead follows that period. The device callback only pops from the ring: it never
// takes a lock, and it plays silence (a counted dropout) when the mixer falls behind; an
// ordinary thread reports the dropouts of a device a player hears, and the mixer leaving
// real-time priority.
//
// A thread of the output's own (device_watch.h) alone calls SDL's audio: it opens the first
// device, watches it, and when it is lost, or was never one a player hears, plays on SDL's
// dummy driver, which keeps the mixer's time, and tries every 1.5 s to find one as a fresh
// start would. No opening holds the output's start for long, nor its end or its totals,
// however long a sound server takes to answer.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "kiln/audio/dropout_reporter.h"
#include "kiln/audio/mixer_clock.h"
#include "kiln/audio/output_feed.h"
#include "kiln/audio/render_pipeline.h"
#include "kiln/audio/sdl/device_watch.h"
#include "kiln/audio/sdl/sdl_device_calls.h"

namespace kiln::audio::sdl {

class SDLDeviceOutput {
 public:
  static constexpr std::chrono::milliseconds kReopenInterval = DeviceWatch::kReopenInterval;

  // Opens a device with 6 or 2 channels (device_opening.h), SDL's dummy driver where none
  // opens, waiting for SDL at most DeviceWatch::kFirstOpenWait. Returns null (after
  // logging) only when not even the dummy driver opens. `mixer_hooks` are the feed's test
  // hooks; `calls` and `mixer_clock` let a test stand in drivers, a device and the time of
  // its own.
  static std::unique_ptr<SDLDeviceOutput> Open(const MixerTestHooks& mixer_hooks,
                                               SDLDeviceCalls calls = {},
                                               MixerClock& mixer_clock = RealMixerClock());
  // Closes the device (unless SDL holds the watch's thread past DeviceWatch::kEndWait),
  // stops the mixer thread, then logs the run's totals unless they were.
  ~SDLDeviceOutput();
  SDLDeviceOutput(const SDLDeviceOutput&) = delete;
  SDLDeviceOutput& operator=(const SDLDeviceOutput&) = delete;

  uint32_t channel_count() const { return watch_->feed().channel_count(); }

  // Fills the feed from `pipeline`, starts its mixer thread and the dropout reports, and
  // lets the device play and the watch begin; the mixer renders into the pipeline until
  // this object is destroyed.
  void Start(RenderPipeline* pipeline);

  // Warns that the mixer left its priority if that is not reported yet, and logs the run's
  // totals once (device_record.h). Any ordinary thread; never waits on the device's.
  void LogRunTotals();

 private:
  explicit SDLDeviceOutput(std::shared_ptr<DeviceWatch> watch) : watch_(std::move(watch)) {}

  const std::shared_ptr<DeviceWatch> watch_;
  std::unique_ptr<DropoutReporter> reporter_;  // from Start on
};

}  // namespace kiln::audio::sdl
