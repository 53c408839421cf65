#include "kiln/audio/sdl/sdl_device_output.h"

#include "kiln/audio/sdl/server_buffer.h"
#include "kiln/logging/logging.h"

namespace kiln::audio::sdl {
namespace {

// What the output asks for. The device may keep a period of its own: SDL would re-block
// it into runs of callbacks in a row, so the feed follows the period the device has.
constexpr uint16_t kPreferredPeriodFrames = 1024;
constexpr int kAllowedChanges = SDL_AUDIO_ALLOW_SAMPLES_CHANGE;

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
  subsystem_counted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!subsystem_counted_) {
    KILN_LOG_WARN(Category(), "SDL audio did not start: {}", SDL_GetError());
  }
  SDL_AudioSpec obtained{};
  if (subsystem_counted_) {
    RequestServerBuffer(SDL_GetCurrentAudioDriver(),
                        OutputFeed::LeadFrames(kPreferredPeriodFrames) * 1000 / kSampleRate);
    device_ = OpenSixOrStereo(&obtained);
  }
  if (device_ == 0) {
    KILN_LOG_WARN(Category(), "No audio device opened ({}); using SDL's dummy driver",
                  SDL_GetError());
    SDL_AudioQuit();
    if (SDL_AudioInit("dummy") == 0) {
      device_ = OpenSixOrStereo(&obtained);
    }
  }
  if (device_ == 0) {
    KILN_LOG_ERROR(Category(),
                   "No audio device opened, not even a dummy one ({}); the mix is not played",
                   SDL_GetError());
    if (subsystem_counted_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
      SDL_AudioQuit();
    }
    return false;
  }
  feed_ =
      std::make_unique<OutputFeed>(obtained.channels, obtained.samples, mixer_hooks, mixer_clock);
  KILN_LOG_INFO(Category(),
                "Audio output: SDL driver {}, {} channels at {} Hz, a device period of {} frames, "
                "{} frames ({} ms) rendered ahead",
                SDL_GetCurrentAudioDriver(), obtained.channels, obtained.freq, obtained.samples,
                feed_->lead_frames(), feed_->lead_frames() * 1000 / kSampleRate);
  return true;
}

SDL_AudioDeviceID SDLDeviceOutput::OpenWithChannels(uint8_t channels, int allowed_changes,
                                                    SDL_AudioSpec* obtained) {
  SDL_AudioSpec desired{};
  desired.freq = static_cast<int>(kSampleRate);
  desired.format = AUDIO_F32SYS;
  desired.channels = channels;
  desired.samples = kPreferredPeriodFrames;
  desired.callback = &SDLDeviceOutput::Callback;
  desired.userdata = this;
  return calls_.open(desired, obtained, allowed_changes);
}

// A device that offers six channels plays the master mix as it is; anything else gets
// the stereo downmix, which SDL converts when the device has yet another layout.
SDL_AudioDeviceID SDLDeviceOutput::OpenSixOrStereo(SDL_AudioSpec* obtained) {
  SDL_AudioDeviceID device = OpenWithChannels(
      kMasterChannelCount, kAllowedChanges | SDL_AUDIO_ALLOW_CHANNELS_CHANGE, obtained);
  if (device != 0 && obtained->channels != kMasterChannelCount && obtained->channels != 2) {
    calls_.close(device);
    device = OpenWithChannels(2, kAllowedChanges, obtained);
  }
  return device;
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
  if (subsystem_counted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    SDL_AudioQuit();
  }
  LogRunTotals();
}

void SDLDeviceOutput::Start(RenderPipeline* pipeline) {
  feed_->Start(pipeline);
  reporter_ = std::make_unique<DropoutReporter>(feed_->dropouts(), feed_->mixer_priority());
  calls_.pause(device_, 0);
}

void SDLDeviceOutput::LogRunTotals() {
  feed_->mixer_priority().ReportLeft();
  feed_->dropouts().LogTotal();
}

void SDLCALL SDLDeviceOutput::Callback(void* userdata, Uint8* stream, int length) {
  auto* self = static_cast<SDLDeviceOutput*>(userdata);
  const uint32_t frame_bytes = self->feed_->channel_count() * sizeof(float);
  self->feed_->Serve(reinterpret_cast<float*>(stream), static_cast<uint32_t>(length) / frame_bytes);
}

}  // namespace kiln::audio::sdl
