#include "kiln/audio/sdl/sdl_device_output.h"

#include "kiln/audio/sdl/device_opening.h"
#include "kiln/logging/logging.h"

namespace kiln::audio::sdl {
namespace {

// What the output asks for. The device may keep a period of its own: SDL would re-block
// it into runs of callbacks in a row, so the feed follows the period the device has.
constexpr uint16_t kPreferredPeriodFrames = 1024;

uint32_t Category() {
  return KILN_LOG_CATEGORY("audio");
}

}  // namespace

std::unique_ptr<SDLDeviceOutput> SDLDeviceOutput::Open(const MixerTestHooks& mixer_hooks,
                                                       SDLDeviceCalls calls,
                                                       MixerClock& mixer_clock) {
  std::unique_ptr<SDLDeviceOutput> output(new SDLDeviceOutput(std::move(calls)));
  if (!output->OpenDevice(mixer_hooks, mixer_clock)) {
    return nullptr;
  }
  return output;
}

bool SDLDeviceOutput::OpenDevice(const MixerTestHooks& mixer_hooks, MixerClock& mixer_clock) {
  SDL_AudioSpec desired{};
  desired.freq = static_cast<int>(kSampleRate);
  desired.format = AUDIO_F32SYS;
  desired.samples = kPreferredPeriodFrames;
  desired.callback = &SDLDeviceOutput::Callback;
  desired.userdata = this;
  const OpenedDevice opened = OpenSoundDevice(
      calls_, desired, OutputFeed::LeadFrames(kPreferredPeriodFrames) * 1000 / kSampleRate);
  if (opened.id == 0) {
    return false;
  }
  device_ = opened.id;
  heard_ = opened.heard;
  const SDL_AudioSpec& spec = opened.spec;
  feed_ = std::make_unique<OutputFeed>(spec.channels, spec.samples, mixer_hooks, mixer_clock);
  if (heard_) {
    KILN_LOG_INFO(Category(),
                  "Audio output: SDL driver {}, {} channels at {} Hz, a device period of {} "
                  "frames, {} frames ({} ms) rendered ahead",
                  calls_.current_driver(), spec.channels, spec.freq, spec.samples,
                  feed_->lead_frames(), feed_->lead_frames() * 1000 / kSampleRate);
  }
  return true;
}

SDLDeviceOutput::~SDLDeviceOutput() {
  if (device_ == 0) {
    return;  // OpenDevice failed and has already let SDL's audio go
  }
  // Paused first: the device then takes nothing more, so the mixer's end is not counted as
  // dropouts.
  calls_.pause(device_, 1);
  feed_->Stop();
  reporter_.reset();
  calls_.close(device_);
  calls_.stop();
  LogRunTotals();
}

void SDLDeviceOutput::Start(RenderPipeline* pipeline) {
  feed_->Start(pipeline);
  reporter_ = std::make_unique<DropoutReporter>(heard_ ? &feed_->dropouts() : nullptr,
                                                feed_->mixer_priority());
  calls_.pause(device_, 0);
}

void SDLDeviceOutput::LogRunTotals() {
  feed_->mixer_priority().ReportLeft();
  if (heard_) {
    feed_->dropouts().LogTotal();
  } else if (!no_device_logged_.exchange(true)) {
    KILN_LOG_INFO(Category(), "This run had no sound device: its sound was mixed and not played");
  }
}

void SDLCALL SDLDeviceOutput::Callback(void* userdata, Uint8* stream, int length) {
  auto* self = static_cast<SDLDeviceOutput*>(userdata);
  const uint32_t frame_bytes = self->feed_->channel_count() * sizeof(float);
  self->feed_->Serve(reinterpret_cast<float*>(stream), static_cast<uint32_t>(length) / frame_bytes);
}

}  // namespace kiln::audio::sdl
