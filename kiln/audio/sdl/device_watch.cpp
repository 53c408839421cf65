#include "kiln/audio/sdl/device_watch.h"

#include <mutex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "kiln/audio/audio_system.h"
#include "kiln/base/thread_name.h"
#include "kiln/logging/logging.h"

namespace kiln::audio::sdl {
namespace {

// What the output asks for. The device may keep a period of its own: SDL would re-block
// it into runs of callbacks in a row, so the feed follows the period the device has.
constexpr uint16_t kPreferredPeriodFrames = 1024;

// Soon enough after SDL finds a device lost that the warning names the moment.
constexpr auto kLookInterval = std::chrono::milliseconds(100);
// The first look after a device begins to play, which only closes one found faster than
// real time: such a device has its verdict within milliseconds, and SDL's audio thread
// spins for it until it is closed, each time a try finds it again.
constexpr auto kEarlyLook = std::chrono::milliseconds(10);

uint32_t Category() {
  return KILN_LOG_CATEGORY("audio");
}

std::string Seconds(std::chrono::milliseconds time) {
  return fmt::format("{:g} s", std::chrono::duration<double>(time).count());
}

uint32_t LeadMilliseconds(uint32_t period_frames) {
  return OutputFeed::LeadFrames(period_frames) * 1000 / kSampleRate;
}

// SDL's audio is one state for the process, so one thread at a time may be inside it; the
// thread of a watch that an end left behind may still be there when the next watch begins.
std::mutex& SDLAudio() {
  static std::mutex inside;
  return inside;
}

// Closes `device` and stops SDL's audio, which was started for it alone.
void Close(const SDLDeviceCalls& calls, SDL_AudioDeviceID device) {
  calls.close(device);
  calls.stop();
}

void SayTries() {
  KILN_LOG_INFO(Category(), "The game tries to open a sound device every {}",
                Seconds(DeviceWatch::kReopenInterval));
}

}  // namespace

DeviceWatch::DeviceWatch(SDLDeviceCalls calls, MixerClock& clock)
    : calls_(std::move(calls)), clock_(clock), stall_(kLookInterval) {
  spec_.freq = static_cast<int>(kSampleRate);
  spec_.format = AUDIO_F32SYS;
  spec_.samples = kPreferredPeriodFrames;
  spec_.callback = &DeviceWatch::Callback;
  spec_.userdata = this;
}

std::shared_ptr<DeviceWatch> DeviceWatch::Open(SDLDeviceCalls calls, MixerClock& clock,
                                               const MixerTestHooks& mixer_hooks) {
  std::shared_ptr<DeviceWatch> watch(new DeviceWatch(std::move(calls), clock));
  const TimePoint began = clock.Now();
  // The thread owns the watch as much as the output does: it may outlive the output.
  watch->thread_ = std::thread([watch, desired = watch->spec_] { watch->Run(desired); });
  std::unique_lock lock(watch->control_mutex_);
  const bool came_back = watch->control_.wait_for(
      lock, kFirstOpenWait, [&] { return watch->first_claimed_ || watch->first_done_; });
  if (came_back) {
    watch->control_.wait(lock, [&] { return watch->first_done_; });
    if (watch->first_.id == 0) {
      lock.unlock();
      watch->End();
      return nullptr;
    }
    watch->spec_.channels = watch->first_.spec.channels;
    watch->spec_.samples = watch->first_.spec.samples;
  } else {
    watch->first_waited_out_ = true;
    watch->spec_.channels = kMasterChannelCount;
    KILN_LOG_WARN(Category(),
                  "No sound device could be opened (SDL's audio has not answered in {} s): the "
                  "game runs without sound",
                  kFirstOpenWait.count());
    watch->record_.Began(false, began);
  }
  watch->feed_ =
      std::make_unique<OutputFeed>(watch->spec_.channels, watch->spec_.samples, mixer_hooks, clock);
  return watch;
}

void DeviceWatch::Play() {
  std::lock_guard lock(control_mutex_);
  playing_ = true;
  control_.notify_all();
}

void DeviceWatch::End() {
  {
    std::unique_lock lock(control_mutex_);
    ending_ = true;
    control_.notify_all();
    if (!control_.wait_for(lock, kEndWait, [this] { return finished_; })) {
      thread_.detach();
      return;
    }
  }
  thread_.join();
}

void DeviceWatch::LogRunTotals() {
  record_.LogTotals(feed_->dropouts(), feed_->faster_than_real_time().has_value(), clock_.Now());
}

void SDLCALL DeviceWatch::Callback(void* userdata, Uint8* stream, int length) {
  OutputFeed& feed = *static_cast<DeviceWatch*>(userdata)->feed_;
  const uint32_t frame_bytes = feed.device_channel_count() * sizeof(float);
  feed.Serve(reinterpret_cast<float*>(stream), static_cast<uint32_t>(length) / frame_bytes);
}

void DeviceWatch::Run(const SDL_AudioSpec& desired) {
  SetCurrentThreadName("audio device");
  {
    std::lock_guard inside(SDLAudio());
    OpenFirst(desired);
  }
  if (WaitForPlay()) {
    {
      std::lock_guard inside(SDLAudio());
      Begin();
    }
    while (WaitForLook()) {
      std::lock_guard inside(SDLAudio());
      Look();
    }
  }
  {
    std::lock_guard inside(SDLAudio());
    CloseDevice();
  }
  {
    std::lock_guard lock(control_mutex_);
    finished_ = true;
    control_.notify_all();
  }
  // SDL frees what it keeps for a thread that called it (the text of its last error) only
  // for the threads it started itself.
  SDL_TLSCleanup();
}

// `desired` is a copy of spec_: its owner goes on with spec_ where this does not come back
// in time.
void DeviceWatch::OpenFirst(SDL_AudioSpec desired) {
  std::vector<std::string> reasons;
  OpenedDevice opened =
      OpenSoundDevice(calls_, desired, LeadMilliseconds(desired.samples), &reasons);
  {
    std::lock_guard lock(control_mutex_);
    first_late_ = first_waited_out_;
    first_claimed_ = !first_late_;
  }
  if (first_late_) {
    // The feed was made for no device: one found afresh, as after a loss, plays it.
    if (opened.id != 0) {
      Close(calls_, opened.id);
    }
    return;
  }
  if (opened.id == 0) {
    KILN_LOG_WARN(Category(), "No sound device could be opened ({}): the game runs without sound",
                  fmt::join(reasons, "; "));
    // Six channels, as a device is asked for first.
    desired.channels = kMasterChannelCount;
    opened = OpenDummyDevice(calls_, desired);
  }
  device_ = opened.id;
  heard_ = opened.heard;
  first_device_ = opened.heard;
  silence_asked_ = opened.silence_asked;
  driver_ = opened.id != 0 ? calls_.current_driver() : "";
  if (heard_) {
    KILN_LOG_INFO(Category(),
                  "Audio output: SDL driver {}, {} channels at {} Hz, a device period of {} "
                  "frames, {} frames ({} ms) rendered ahead",
                  driver_, opened.spec.channels, opened.spec.freq, opened.spec.samples,
                  OutputFeed::LeadFrames(opened.spec.samples),
                  LeadMilliseconds(opened.spec.samples));
  }
  record_.Began(heard_, clock_.Now());
  std::lock_guard lock(control_mutex_);
  first_ = opened;
  first_done_ = true;
  control_.notify_all();
}

bool DeviceWatch::WaitForPlay() {
  std::unique_lock lock(control_mutex_);
  control_.wait(lock, [this] { return playing_ || ending_; });
  return !ending_;
}

bool DeviceWatch::WaitForLook() {
  std::unique_lock lock(control_mutex_);
  return !control_.wait_for(lock, early_look_ ? kEarlyLook : kLookInterval,
                            [this] { return ending_; });
}

bool DeviceWatch::Ending() {
  std::lock_guard lock(control_mutex_);
  return ending_;
}

void DeviceWatch::Begin() {
  const TimePoint now = clock_.Now();
  if (first_late_) {
    SayTries();
    LookFrom(now, false);
    return;
  }
  // The feed was made for the first device heard, and counts its dropouts from the start.
  if (!heard_) {
    feed_->NewDevice(false, spec_.channels);
  }
  if (device_ != 0) {
    calls_.pause(device_, 0);
  }
  if (heard_) {
    played_at_ = now;
    early_look_ = true;
    stall_.Reset(PlayingTime(spec_.samples), feed_->callbacks());
  } else if (!silence_asked_) {
    SayTries();
    LookFrom(now + kReopenInterval, false);
  }
}

void DeviceWatch::Look() {
  const TimePoint now = clock_.Now();
  if (heard_) {
    if (const auto faster = feed_->faster_than_real_time()) {
      early_look_ = false;
      NoOneHears(*faster, now);
      return;
    }
    if (early_look_) {
      early_look_ = false;
      return;
    }
    const bool lost =
        calls_.status(device_) == SDL_AUDIO_STOPPED || stall_.Look(feed_->callbacks(), now);
    // One lost before it was in time played no faster than real time, as far as it went.
    if (!confirmed_ && (lost || feed_->device_in_time())) {
      Confirm();
    }
    if (lost) {
      Lose(now);
    }
  } else if (looking_ && now >= next_try_) {
    Try();
  }
}

void DeviceWatch::Confirm() {
  confirmed_ = true;
  looking_ = false;
  const bool first = !heard_once_;
  heard_once_ = true;
  if (first_device_) {
    return;  // the run's first device: its output line has said it
  }
  const auto without = record_.Found(played_at_);
  KILN_LOG_INFO(Category(), "{} after {} ms without a device: SDL driver {}, {} channels at {} Hz",
                first ? "Sound begins" : "Sound is back", WholeMilliseconds(without), driver_,
                feed_->device_channel_count(), spec_.freq);
}

void DeviceWatch::NoOneHears(const DevicePace::Verdict& faster, TimePoint now) {
  if (!faster_said_) {
    faster_said_ = true;
    KILN_LOG_WARN(Category(),
                  "The sound device on SDL driver {} took {} ms of sound in {} ms, faster than "
                  "real time (as ALSA's null plug-in does): no one hears it, and the game runs "
                  "on without sound",
                  driver_, WholeMilliseconds(faster.taken), WholeMilliseconds(faster.over));
  }
  if (confirmed_) {
    record_.Lost(now);
  } else if (first_device_) {
    record_.Began(false, played_at_);
  }
  const bool was_looking = looking_;
  const bool was_heard = confirmed_;
  CloseDevice();
  if (was_looking) {
    next_try_ = now + kReopenInterval;  // found on a try: no device, and the tries go on
  } else {
    SayTries();
    LookFrom(now + kReopenInterval, was_heard);
  }
  PlayOnDummy();
}

void DeviceWatch::Lose(TimePoint now) {
  KILN_LOG_WARN(Category(),
                "The sound device on SDL driver {} was lost: the game plays on without sound "
                "and tries to open one again every {}",
                driver_, Seconds(kReopenInterval));
  record_.Lost(now);
  CloseDevice();
  LookFrom(now + kReopenInterval, true);
  PlayOnDummy();
}

// The tries from `next_try` on; the first that fails is said where `say_failure`, as no
// line has said why none opens.
void DeviceWatch::LookFrom(TimePoint next_try, bool say_failure) {
  looking_ = true;
  next_try_ = next_try;
  say_try_failure_ = say_failure;
}

void DeviceWatch::Try() {
  CloseDevice();
  std::vector<std::string> reasons;
  const OpenedDevice opened =
      ReopenSoundDevice(calls_, spec_, LeadMilliseconds(spec_.samples), &reasons);
  if (Ending()) {
    if (opened.id != 0) {
      Close(calls_, opened.id);
    }
    return;
  }
  const TimePoint now = clock_.Now();
  if (opened.id == 0) {
    if (say_try_failure_) {
      KILN_LOG_INFO(Category(), "No sound device opened again yet ({}): the game tries every {}",
                    fmt::join(reasons, "; "), Seconds(kReopenInterval));
      say_try_failure_ = false;
    }
    next_try_ = now + kReopenInterval;
    PlayOnDummy();
    return;
  }
  PlayHeard(opened, now);
}

void DeviceWatch::PlayHeard(const OpenedDevice& opened, TimePoint now) {
  feed_->NewDevice(true, opened.spec.channels);
  device_ = opened.id;
  heard_ = true;
  confirmed_ = false;
  driver_ = calls_.current_driver();
  played_at_ = now;
  early_look_ = true;
  calls_.pause(device_, 0);
  stall_.Reset(PlayingTime(spec_.samples), feed_->callbacks());
}

void DeviceWatch::PlayOnDummy() {
  feed_->NewDevice(false, spec_.channels);
  const OpenedDevice opened = OpenDummyDevice(calls_, spec_);
  device_ = opened.id;
  driver_ = opened.id != 0 ? calls_.current_driver() : "";
  if (device_ != 0) {
    calls_.pause(device_, 0);
  }
}

void DeviceWatch::CloseDevice() {
  if (device_ == 0) {
    return;
  }
  Close(calls_, device_);
  device_ = 0;
  heard_ = false;
  first_device_ = false;
}

}  // namespace kiln::audio::sdl
