/*
 * Passes the output's life on to a shared DeviceWatch: Open obtains it, Start gets its feed
 * running before the device plays, and the destructor ends the device, then the feed, then the
 * reports.
 */
#include "kiln/audio/sdl/sdl_device_output.h"

namespace kiln::audio::sdl {

std::unique_ptr<SDLDeviceOutput> SDLDeviceOutput::Open(const MixerTestHooks& mixer_hooks,
                                                       SDLDeviceCalls calls,
                                                       MixerClock& mixer_clock) {
  std::shared_ptr<DeviceWatch> watch =
      DeviceWatch::Open(std::move(calls), mixer_clock, mixer_hooks);
  if (watch == nullptr) {
    return nullptr;
  }
  return std::unique_ptr<SDLDeviceOutput>(new SDLDeviceOutput(std::move(watch)));
}

SDLDeviceOutput::~SDLDeviceOutput() {
  // The device first: it then takes nothing more, so the mixer's end is not counted as
  // dropouts.
  watch_->End();
  watch_->feed().Stop();
  // The reporter was built on the feed's own dropout count and mixer priority, so it goes while
  // watch_ still holds them.
  reporter_.reset();
  LogRunTotals();
}

void SDLDeviceOutput::Start(RenderPipeline* pipeline) {
  OutputFeed& feed = watch_->feed();
  feed.Start(pipeline);
  reporter_ = std::make_unique<DropoutReporter>(feed.dropouts(), feed.mixer_priority());
  watch_->Play();
}

void SDLDeviceOutput::LogRunTotals() {
  watch_->feed().mixer_priority().ReportLeft();
  watch_->LogRunTotals();
}

}  // namespace kiln::audio::sdl
