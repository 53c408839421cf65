/*
 * Builds the sound output for one of three clocks and passes the system's calls on to it. Create
 * opens the device first, as its channel count decides the capture's and the pipeline's, and
 * starts what drives the pipeline last: the device, the game-time clock or, under the manual
 * clock, the caller through Render. Device and game-time clock hold a raw pointer to the pipeline,
 * so the destructor ends both while it still exists.
 */
#include "kiln/audio/sdl/sdl_audio_system.h"

#include <chrono>

#include "kiln/cvar/int_range.h"
#include "kiln/cvar/runtime_flags.h"
#include "kiln/logging/logging.h"

KILN_DEFINE_FLAG(int32_t, kiln_audio_stall_ms, 0, "Testing",
                 "The audio mixer thread sleeps this many milliseconds once a second (0: never), "
                 "to show what the output's lead rides out.",
                 kiln::cvar::kLifecycleStartup, &kiln::cvar::IntRange<0, 1000>);
KILN_DEFINE_FLAG(int32_t, kiln_audio_mix_cost_percent, 0, "Testing",
                 "Each chunk the audio mixer thread renders costs this percentage of the time "
                 "it plays, in the thread's own CPU time (0: no cost added; over 100: a mix "
                 "slower than real time).",
                 kiln::cvar::kLifecycleStartup, &kiln::cvar::IntRange<0, 1000>);

namespace kiln::audio::sdl {

std::unique_ptr<AudioSystem> SDLAudioSystem::Create() {
  SDLAudioOptions options;
  options.clock = FLAGS_kiln_unpaced.get() ? AudioClock::kGameTime : AudioClock::kDevice;
  options.capture_path = FLAGS_kiln_audio_capture.get();
  options.mixer_hooks.stall = std::chrono::milliseconds(FLAGS_kiln_audio_stall_ms.get());
  // The flag's range of 0 to 1000 keeps a negative value from wrapping in this cast.
  options.mixer_hooks.cost_percent = static_cast<uint32_t>(FLAGS_kiln_audio_mix_cost_percent.get());
  return Create(options);
}

std::unique_ptr<AudioSystem> SDLAudioSystem::Create(const SDLAudioOptions& options) {
  std::unique_ptr<SDLAudioSystem> system(new SDLAudioSystem(options.clock));
  // Any count but six becomes stereo, so 1 or 8 gives 2; a device that opens overrides this with
  // its own count.
  uint32_t channels = options.output_channels == kMasterChannelCount ? kMasterChannelCount : 2;
  if (options.clock == AudioClock::kDevice) {
    system->device_ = SDLDeviceOutput::Open(options.mixer_hooks);
    if (system->device_ != nullptr) {
      channels = system->device_->channel_count();
    }
  }
  std::unique_ptr<WavCapture> capture;
  if (!options.capture_path.empty()) {
    capture = WavCapture::Open(options.capture_path, channels, kSampleRate);
  }
  system->pipeline_ = std::make_unique<RenderPipeline>(channels, std::move(capture));
  switch (options.clock) {
    case AudioClock::kDevice:
      // Without a device the system is still returned, with a pipeline that nothing here drives.
      if (system->device_ != nullptr) {
        system->device_->Start(system->pipeline_.get());
      }
      break;
    case AudioClock::kGameTime:
      KILN_LOG_INFO(KILN_LOG_CATEGORY("audio"),
                    "Audio follows game time: {} samples per presented frame, no device",
                    kSamplesPerPresentedFrame);
      system->game_time_ = std::make_unique<GameTimeClock>(system->pipeline_.get());
      break;
    case AudioClock::kManual:
      break;
  }
  return system;
}

SDLAudioSystem::~SDLAudioSystem() {
  device_.reset();
  game_time_.reset();
}

uint32_t SDLAudioSystem::output_channel_count() const {
  return pipeline_->output_channels();
}

void SDLAudioSystem::SetSource(AudioSource* source) {
  pipeline_->SetSource(source);
}

bool SDLAudioSystem::Render(uint32_t sample_count) {
  // Under the other clocks the caller may not advance the mix, so nothing is rendered and false
  // says so.
  if (clock_ != AudioClock::kManual) {
    return false;
  }
  pipeline_->Render(nullptr, sample_count);
  return true;
}

void SDLAudioSystem::LogRunTotals() {
  // Null under the game-time and manual clocks too, which leave no device totals to log.
  if (device_ != nullptr) {
    device_->LogRunTotals();
  }
}

}  // namespace kiln::audio::sdl
