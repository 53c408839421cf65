#include "kiln/audio/sdl/sdl_device_output.h"

#include <algorithm>
#include <vector>

#include "kiln/logging/logging.h"

namespace kiln::audio::sdl {
namespace {

constexpr uint16_t kDeviceBufferFrames = 1024;
// Frames the mixer thread renders at a time: one mixer frame of the console library.
constexpr uint32_t kMixChunkFrames = 256;
// Frames kept queued beyond one device buffer, to ride out a late mixer wake-up.
constexpr uint32_t kSafetyFrames = 2 * kMixChunkFrames;

uint32_t Category() {
  return KILN_LOG_CATEGORY("audio");
}

}  // namespace

std::unique_ptr<SDLDeviceOutput> SDLDeviceOutput::Open() {
  std::unique_ptr<SDLDeviceOutput> output(new SDLDeviceOutput());
  if (!output->OpenDevice()) {
    return nullptr;
  }
  return output;
}

bool SDLDeviceOutput::OpenDevice() {
  subsystem_counted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!subsystem_counted_) {
    KILN_LOG_WARN(Category(), "SDL audio did not start: {}", SDL_GetError());
  }
  SDL_AudioSpec obtained{};
  if (subsystem_counted_) {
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
  target_frames_ = obtained.samples + kSafetyFrames;
  ring_ = std::make_unique<SampleRing>(target_frames_ + kMixChunkFrames, obtained.channels);
  KILN_LOG_INFO(Category(), "Audio output: SDL driver {}, {} channels at {} Hz",
                SDL_GetCurrentAudioDriver(), obtained.channels, obtained.freq);
  return true;
}

SDL_AudioDeviceID SDLDeviceOutput::OpenWithChannels(uint8_t channels, int allowed_changes,
                                                    SDL_AudioSpec* obtained) {
  SDL_AudioSpec desired{};
  desired.freq = static_cast<int>(kSampleRate);
  desired.format = AUDIO_F32SYS;
  desired.channels = channels;
  desired.samples = kDeviceBufferFrames;
  desired.callback = &SDLDeviceOutput::Callback;
  desired.userdata = this;
  return SDL_OpenAudioDevice(nullptr, 0, &desired, obtained, allowed_changes);
}

// A device that offers six channels plays the master mix as it is; anything else gets
// the stereo downmix, which SDL converts when the device has yet another layout.
SDL_AudioDeviceID SDLDeviceOutput::OpenSixOrStereo(SDL_AudioSpec* obtained) {
  SDL_AudioDeviceID device =
      OpenWithChannels(kMasterChannelCount, SDL_AUDIO_ALLOW_CHANNELS_CHANGE, obtained);
  if (device != 0 && obtained->channels != kMasterChannelCount && obtained->channels != 2) {
    SDL_CloseAudioDevice(device);
    device = OpenWithChannels(2, 0, obtained);
  }
  return device;
}

SDLDeviceOutput::~SDLDeviceOutput() {
  stopping_.store(true);
  callbacks_.fetch_add(1);
  callbacks_.notify_one();
  if (mixer_thread_.joinable()) {
    mixer_thread_.join();
  }
  SDL_CloseAudioDevice(device_);
  if (subsystem_counted_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  } else {
    SDL_AudioQuit();
  }
  uint32_t underruns = underruns_.load();
  if (underruns > 0) {
    KILN_LOG_INFO(Category(), "The audio device ran dry {} times", underruns);
  }
}

void SDLDeviceOutput::Start(RenderPipeline* pipeline) {
  std::vector<float> chunk(kMixChunkFrames * ring_->channel_count());
  FillRing(pipeline, chunk.data());
  SDL_PauseAudioDevice(device_, 0);
  mixer_thread_ = std::thread([this, pipeline] { MixerLoop(pipeline); });
}

void SDLDeviceOutput::FillRing(RenderPipeline* pipeline, float* chunk) {
  while (ring_->queued_frames() + kMixChunkFrames <= target_frames_) {
    pipeline->Render(chunk, kMixChunkFrames);
    ring_->Push(chunk, kMixChunkFrames);
  }
}

void SDLDeviceOutput::MixerLoop(RenderPipeline* pipeline) {
  std::vector<float> chunk(kMixChunkFrames * ring_->channel_count());
  bool reported_underrun = false;
  while (!stopping_.load()) {
    uint32_t seen = callbacks_.load();
    FillRing(pipeline, chunk.data());
    if (!reported_underrun && underruns_.load() > 0) {
      reported_underrun = true;
      KILN_LOG_WARN(Category(), "The audio device ran dry: the mixer fell behind");
    }
    callbacks_.wait(seen);
  }
}

void SDLCALL SDLDeviceOutput::Callback(void* userdata, Uint8* stream, int length) {
  auto* self = static_cast<SDLDeviceOutput*>(userdata);
  auto* out = reinterpret_cast<float*>(stream);
  uint32_t channels = self->ring_->channel_count();
  uint32_t frames = static_cast<uint32_t>(length) / (channels * sizeof(float));
  uint32_t popped = self->ring_->Pop(out, frames);
  if (popped < frames) {
    std::fill(out + static_cast<size_t>(popped) * channels,
              out + static_cast<size_t>(frames) * channels, 0.0f);
    self->underruns_.fetch_add(1, std::memory_order_relaxed);
  }
  self->callbacks_.fetch_add(1, std::memory_order_release);
  self->callbacks_.notify_one();
}

}  // namespace kiln::audio::sdl
