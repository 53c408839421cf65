/*
 * Stands in for SDL's device functions with a table of drivers and one thread per open device.
 * Calls() hands out closures on this object: start picks the current driver, open makes a device
 * of it, and the device's thread runs Run, which calls the client back and counts what it hears.
 * Tests steer this through flags on the server, which opens look at, and on the devices, which the
 * threads look at. The mutex guards the tables and server flags; device flags and counts are
 * atomic, so the threads never take it.
 */
#include "fake_sdl_audio.h"

#include <algorithm>
#include <chrono>

#include "kiln/audio/audio_system.h"

namespace kiln::audio::testing {

FakeAudio::FakeAudio(std::vector<std::pair<std::string, Pace>> drivers, bool server_there)
    : drivers_(std::move(drivers)), server_gone_(!server_there) {
  drivers_.emplace_back("dummy", Pace::kRealTime);
  for (const auto& [name, pace] : drivers_) {
    // Makes every entry up front: devices keep pointers into this map, and Count() throws for a
    // name that is not in it.
    counts_[name];
  }
}

FakeAudio::~FakeAudio() {
  for (auto& [id, device] : devices_) {
    device->closed = true;
    device->thread.join();
  }
}

sdl::SDLDeviceCalls FakeAudio::Calls() {
  sdl::SDLDeviceCalls calls;
  // The captured pointer lives as long as this closure and its copies, which is what
  // calls_released() counts.
  calls.drivers = [this, alive = calls_alive_] {
    std::vector<std::string> names;
    for (const auto& [name, pace] : drivers_) {
      names.push_back(name);
    }
    return names;
  };
  calls.start = [this](const char* name) {
    std::lock_guard lock(mutex_);
    for (const auto& driver : drivers_) {
      if (name != nullptr && driver.first == name) {
        current_ = &driver;
        return 0;
      }
    }
    return SDL_SetError("Audio target '%s' not available", name != nullptr ? name : "");
  };
  calls.stop = [this] {
    std::lock_guard lock(mutex_);
    current_ = nullptr;
  };
  calls.current_driver = [this] {
    std::lock_guard lock(mutex_);
    // The pointer outlives the lock because drivers_ neither grows nor changes its names after
    // construction.
    return current_ != nullptr ? current_->first.c_str() : "";
  };
  calls.open = [this](const SDL_AudioSpec& desired, SDL_AudioSpec* obtained, int) {
    return Open(desired, obtained);
  };
  calls.pause = [this](SDL_AudioDeviceID id, int pause_on) {
    std::lock_guard lock(mutex_);
    devices_.at(id)->paused = pause_on != 0;
  };
  calls.close = [this](SDL_AudioDeviceID id) {
    std::unique_ptr<Device> device;
    {
      std::lock_guard lock(mutex_);
      // The device is taken out under the lock but joined outside it: the join may wait for a
      // sleep or a running callback, and other calls must not wait with it.
      device = std::move(devices_.at(id));
      devices_.erase(id);
    }
    device->closed = true;
    device->thread.join();
  };
  calls.status = [this](SDL_AudioDeviceID id) {
    std::lock_guard lock(mutex_);
    const Device& device = *devices_.at(id);
    // Lost outranks paused. A device that is merely silent still reports playing, so its status
    // gives nothing away.
    return device.lost ? SDL_AUDIO_STOPPED : device.paused ? SDL_AUDIO_PAUSED : SDL_AUDIO_PLAYING;
  };
  return calls;
}

void FakeAudio::TakeTheServerAway(Loss loss) {
  std::lock_guard lock(mutex_);
  server_gone_ = true;
  for (auto& [id, device] : devices_) {
    if (!device->dummy) {
      (loss == Loss::kReported ? device->lost : device->silent) = true;
    }
  }
}

void FakeAudio::BringTheServerBack(bool six_channels) {
  std::lock_guard lock(mutex_);
  // Devices already lost or silent stay so; sound returns only with a newly opened one.
  server_gone_ = false;
  six_channels_ = six_channels;
}

void FakeAudio::HangTheServer() {
  std::lock_guard lock(mutex_);
  hung_ = true;
}

void FakeAudio::AnswerAgain() {
  {
    std::lock_guard lock(mutex_);
    hung_ = false;
    server_gone_ = false;
  }
  // Wakes every waiting open, not just one.
  answered_.notify_all();
}

void FakeAudio::SetPace(const std::string& driver, Pace pace) {
  std::lock_guard lock(mutex_);
  for (auto& [name, driver_pace] : drivers_) {
    if (name == driver) {
      // Devices copy the pace when they open, so this affects later opens only.
      driver_pace = pace;
    }
  }
}

uint64_t FakeAudio::sound(const std::string& driver) const {
  return Count(driver).sound;
}

uint64_t FakeAudio::jumps(const std::string& driver) const {
  return Count(driver).jumps;
}

uint32_t FakeAudio::opened(const std::string& driver) const {
  return Count(driver).opened;
}

size_t FakeAudio::devices_open() const {
  std::lock_guard lock(mutex_);
  return devices_.size();
}

uint32_t FakeAudio::opens_waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

SDL_AudioDeviceID FakeAudio::Open(const SDL_AudioSpec& desired, SDL_AudioSpec* obtained) {
  std::unique_lock lock(mutex_);
  const bool dummy = current_->first == "dummy";
  if (!dummy) {
    ++waiting_;
    // Waiting lets go of the mutex, so the test and the other calls go on while an open hangs.
    answered_.wait(lock, [this] { return !hung_; });
    --waiting_;
    // Checked after the wait, since the server may have gone or returned in the meantime.
    if (server_gone_) {
      SDL_SetError("%s", kServerGone);
      return 0;
    }
    if (desired.channels == kMasterChannelCount && !six_channels_) {
      SDL_SetError("%s", kNoSixChannels);
      return 0;
    }
  }
  *obtained = desired;
  // A request for 0 channels leaves the choice to the device, which here is stereo.
  obtained->channels = desired.channels == 0 ? 2 : desired.channels;
  auto device = std::make_unique<Device>();
  device->spec = *obtained;
  device->pace = current_->second;
  device->counts = &counts_[current_->first];
  device->dummy = dummy;
  ++device->counts->opened;
  // Started once the fields Run reads are set. The raw pointer stays good when the unique_ptr
  // moves into the map, and the device begins paused, so no callback comes before it is unpaused.
  device->thread = std::thread([device = device.get()] { Run(*device); });
  const SDL_AudioDeviceID id = next_id_++;
  devices_[id] = std::move(device);
  return id;
}

// SDL's audio thread: a lost device is called back in real time, into a buffer no one
// plays; one whose callbacks stopped is not called back.
void FakeAudio::Run(Device& device) {
  const uint32_t channels = device.spec.channels;
  std::vector<float> buffer(static_cast<size_t>(device.spec.samples) * channels);
  const auto period = PlayingTime(device.spec.samples);
  constexpr float kRampStep = 1.0f / 65536.0f;
  float last = 0.0f;
  for (auto next = std::chrono::steady_clock::now(); !device.closed;) {
    // Even a device of the fast pace sleeps while lost, paused or silent, which keeps its thread
    // from spinning.
    if (device.pace == Pace::kRealTime || device.lost || device.paused || device.silent) {
      std::this_thread::sleep_until(next);
      // A late thread does not make up all missed periods: with a 20 ms period, due at 100 and
      // awake at 150, the next is due at 150, not 120.
      next = std::max(next + period, std::chrono::steady_clock::now());
    }
    if (device.paused || device.silent) {
      continue;
    }
    device.spec.callback(device.spec.userdata, reinterpret_cast<Uint8*>(buffer.data()),
                         static_cast<int>(buffer.size() * sizeof(float)));
    if (device.lost) {
      continue;
    }
    uint64_t sound = 0;
    uint64_t jumps = 0;
    for (uint32_t i = 0; i < device.spec.samples; ++i) {
      const float sample = buffer[static_cast<size_t>(i) * channels];
      if (sample == 0.0f) {
        continue;
      }
      ++sound;
      // The step of 2^-16 adds exactly in a float for ramp values up to 1, so equality works.
      // Silence leaves last alone: 0.25, zeros, then 0.25 + 1/65536 is no jump, and neither is a
      // device's first sound.
      jumps += last != 0.0f && sample != last + kRampStep;
      last = sample;
    }
    device.counts->sound += sound;
    device.counts->jumps += jumps;
  }
}

const FakeAudio::Counts& FakeAudio::Count(const std::string& driver) const {
  std::lock_guard lock(mutex_);
  return counts_.at(driver);
}

}  // namespace kiln::audio::testing
