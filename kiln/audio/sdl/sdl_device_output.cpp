#include "kiln/audio/sdl/sdl_device_output.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "kiln/logging/logging.h"

namespace kiln::audio::sdl {
namespace {

// What the output asks for. The device may keep a period of its own: SDL would re-block
// it into runs of callbacks in a row, so the feed follows the period the device has.
constexpr uint16_t kPreferredPeriodFrames = 1024;

// Soon enough after SDL finds a device lost that the warning names the moment, and that
// a device faster than real time spins SDL's audio thread no longer than that.
constexpr auto kWatchInterval = std::chrono::milliseconds(100);

uint32_t Category() {
  return KILN_LOG_CATEGORY("audio");
}

std::string Seconds(std::chrono::milliseconds time) {
  return fmt::format("{:g} s", std::chrono::duration<double>(time).count());
}

}  // namespace

std::unique_ptr<SDLDeviceOutput> SDLDeviceOutput::Open(const MixerTestHooks& mixer_hooks,
                                                       SDLDeviceCalls calls,
                                                       MixerClock& mixer_clock) {
  std::unique_ptr<SDLDeviceOutput> output(new SDLDeviceOutput(std::move(calls), mixer_clock));
  if (!output->OpenFirst(mixer_hooks)) {
    return nullptr;
  }
  return output;
}

bool SDLDeviceOutput::OpenFirst(const MixerTestHooks& mixer_hooks) {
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
  std::lock_guard lock(mutex_);
  spec_ = opened.spec;
  feed_ = std::make_unique<OutputFeed>(spec_.channels, spec_.samples, mixer_hooks, clock_);
  feed_->NewDevice(opened.heard);
  Play(opened);
  if (heard_) {
    KILN_LOG_INFO(Category(),
                  "Audio output: SDL driver {}, {} channels at {} Hz, a device period of {} "
                  "frames, {} frames ({} ms) rendered ahead",
                  driver_, spec_.channels, spec_.freq, spec_.samples, feed_->lead_frames(),
                  LeadMilliseconds());
  }
  return true;
}

uint32_t SDLDeviceOutput::LeadMilliseconds() const {
  return feed_->lead_frames() * 1000 / kSampleRate;
}

SDLDeviceOutput::~SDLDeviceOutput() {
  if (feed_ == nullptr) {
    return;  // OpenFirst failed and has already let SDL's audio go
  }
  watch_.reset();
  {
    std::lock_guard lock(mutex_);
    // Paused first: the device then takes nothing more, so the mixer's end is not counted
    // as dropouts.
    if (device_ != 0) {
      calls_.pause(device_, 1);
    }
    feed_->Stop();
    reporter_.reset();
    CloseDevice();
  }
  LogRunTotals();
}

void SDLDeviceOutput::Start(RenderPipeline* pipeline) {
  feed_->Start(pipeline);
  reporter_ = std::make_unique<DropoutReporter>(feed_->dropouts(), feed_->mixer_priority());
  {
    std::lock_guard lock(mutex_);
    if (device_ != 0) {
      calls_.pause(device_, 0);
    }
  }
  watch_ = std::make_unique<PeriodicThread>("audio device", kWatchInterval, [this] {
    std::lock_guard lock(mutex_);
    Watch();
  });
}

void SDLDeviceOutput::Watch() {
  if (heard_) {
    if (const auto faster = feed_->faster_than_real_time()) {
      KILN_LOG_WARN(Category(),
                    "The sound device on SDL driver {} took {} ms of sound in {} ms, faster than "
                    "real time (as ALSA's null plug-in does): no one hears it, and the game runs "
                    "on without sound",
                    driver_, WholeMilliseconds(faster->taken), WholeMilliseconds(faster->over));
      CloseDevice();
      PlayOnDummy();
    } else if (calls_.status(device_) == SDL_AUDIO_STOPPED) {
      Lose();
    }
  } else if (lost_at_ && clock_.Now() >= next_reopen_) {
    Reopen();
  }
}

void SDLDeviceOutput::Lose() {
  KILN_LOG_WARN(Category(),
                "The sound device on SDL driver {} was lost: the game plays on without sound "
                "and tries to open one again every {}",
                driver_, Seconds(kReopenInterval));
  ++losses_;
  lost_at_ = clock_.Now();
  next_reopen_ = *lost_at_ + kReopenInterval;
  reopen_failure_logged_ = false;
  CloseDevice();
  PlayOnDummy();
}

void SDLDeviceOutput::Reopen() {
  CloseDevice();
  feed_->NewDevice(true);
  std::vector<std::string> reasons;
  const OpenedDevice opened = ReopenSoundDevice(calls_, spec_, LeadMilliseconds(), &reasons);
  const auto now = clock_.Now();
  if (opened.id == 0) {
    if (!reopen_failure_logged_) {
      KILN_LOG_INFO(Category(), "No sound device opened again yet ({}): the game tries every {}",
                    fmt::join(reasons, "; "), Seconds(kReopenInterval));
      reopen_failure_logged_ = true;
    }
    next_reopen_ = now + kReopenInterval;
    PlayOnDummy();
    return;
  }
  Play(opened);
  const auto without = now - *lost_at_;
  without_device_ += without;
  lost_at_.reset();
  KILN_LOG_INFO(Category(),
                "Sound is back after {} ms without a device: SDL driver {}, {} channels at {} Hz",
                WholeMilliseconds(without), driver_, spec_.channels, spec_.freq);
  calls_.pause(device_, 0);
}

void SDLDeviceOutput::PlayOnDummy() {
  feed_->NewDevice(false);
  Play(OpenDummyDevice(calls_, spec_));
  if (device_ != 0) {
    calls_.pause(device_, 0);
  }
}

void SDLDeviceOutput::Play(const OpenedDevice& opened) {
  device_ = opened.id;
  heard_ = opened.heard;
  driver_ = opened.id != 0 ? calls_.current_driver() : "";
}

void SDLDeviceOutput::CloseDevice() {
  if (device_ == 0) {
    return;
  }
  // One found faster than real time played to no one.
  heard_before_ = heard_before_ || (heard_ && !feed_->faster_than_real_time());
  calls_.close(device_);
  calls_.stop();
  device_ = 0;
  heard_ = false;
}

void SDLDeviceOutput::LogRunTotals() {
  std::lock_guard lock(mutex_);
  feed_->mixer_priority().ReportLeft();
  if (totals_logged_) {
    return;
  }
  totals_logged_ = true;
  // A device found faster than real time is no one's until the watch replaces it.
  if (!heard_before_ && (!heard_ || feed_->faster_than_real_time())) {
    KILN_LOG_INFO(Category(), "This run had no sound device: its sound was mixed and not played");
    return;
  }
  if (losses_ == 0) {
    feed_->dropouts().LogTotal();
    return;
  }
  const auto without =
      without_device_ + (lost_at_ ? clock_.Now() - *lost_at_ : std::chrono::nanoseconds(0));
  feed_->dropouts().LogTotal(
      fmt::format("its sound device was lost {}, and it played {} ms without one",
                  losses_ == 1 ? std::string("once") : fmt::format("{} times", losses_),
                  WholeMilliseconds(without)));
}

void SDLCALL SDLDeviceOutput::Callback(void* userdata, Uint8* stream, int length) {
  auto* self = static_cast<SDLDeviceOutput*>(userdata);
  const uint32_t frame_bytes = self->feed_->channel_count() * sizeof(float);
  self->feed_->Serve(reinterpret_cast<float*>(stream), static_cast<uint32_t>(length) / frame_bytes);
}

}  // namespace kiln::audio::sdl
