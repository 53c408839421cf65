// What the SDL device output does once its device plays: a device that SDL finds lost while
// it calls back on, and one that takes sound with no time passing, as ALSA's null plug-in
// does. Stand-in drivers call back on threads of their own, as SDL's audio thread does,
// and the device's time is the test's.
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "kiln/audio/render_pipeline.h"
#include "kiln/audio/sdl/sdl_device_output.h"
#include "output_test_support.h"
#include "tests/support/hang_guard.h"
#include "tests/support/scoped_env.h"

namespace kiln::audio::sdl {
namespace {

using starvane::testing::ScopedEnv;
using starvane::testing::WaitUntil;
using testing::AudioLog;
using testing::RampSource;
using testing::TestClock;

enum class Pace {
  kRealTime,       // a period a period's time after the last
  kNoTimePassing,  // one callback after another, as fast as the thread runs
};

constexpr const char* kServerGone = "ALSA: Couldn't open audio device: Connection refused";

// SDL's audio stood in: drivers that always start, each with a default device that plays at
// its pace on a thread of its own, and SDL's dummy driver, which plays in real time. The
// test can take the sound server away, which SDL reports as the open device lost while it
// calls back on in real time, and no device opens until the server is back.
class FakeAudio {
 public:
  explicit FakeAudio(std::vector<std::pair<std::string, Pace>> drivers)
      : drivers_(std::move(drivers)) {
    drivers_.emplace_back("dummy", Pace::kRealTime);
    for (const auto& [name, pace] : drivers_) {
      counts_[name];
    }
  }
  ~FakeAudio() {
    for (auto& [id, device] : devices_) {
      device->closed = true;
      device->thread.join();
    }
  }

  SDLDeviceCalls Calls() {
    SDLDeviceCalls calls;
    calls.drivers = [this] {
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
        device = std::move(devices_.at(id));
        devices_.erase(id);
      }
      device->closed = true;
      device->thread.join();
    };
    calls.status = [this](SDL_AudioDeviceID id) {
      std::lock_guard lock(mutex_);
      const Device& device = *devices_.at(id);
      return device.lost ? SDL_AUDIO_STOPPED : device.paused ? SDL_AUDIO_PAUSED : SDL_AUDIO_PLAYING;
    };
    return calls;
  }

  void TakeTheServerAway() {
    std::lock_guard lock(mutex_);
    server_gone_ = true;
    for (auto& [id, device] : devices_) {
      device->lost = true;
    }
  }
  void BringTheServerBack() {
    std::lock_guard lock(mutex_);
    server_gone_ = false;
  }

  // Of the driver's devices: the frames that were not silence, how many opened, how many are
  // open now.
  uint64_t sound(const std::string& driver) const { return Count(driver).sound; }
  uint32_t opened(const std::string& driver) const { return Count(driver).opened; }
  size_t devices_open() const {
    std::lock_guard lock(mutex_);
    return devices_.size();
  }

 private:
  using Driver = std::pair<std::string, Pace>;
  struct Counts {
    std::atomic<uint64_t> sound{0};
    std::atomic<uint32_t> opened{0};
  };
  struct Device {
    SDL_AudioSpec spec;
    Pace pace;
    Counts* counts;
    std::atomic<bool> paused{true};
    std::atomic<bool> closed{false};
    std::atomic<bool> lost{false};
    std::thread thread;
  };

  SDL_AudioDeviceID Open(const SDL_AudioSpec& desired, SDL_AudioSpec* obtained) {
    std::lock_guard lock(mutex_);
    if (server_gone_ && current_->first != "dummy") {
      SDL_SetError("%s", kServerGone);
      return 0;
    }
    *obtained = desired;
    obtained->channels = desired.channels == 0 ? 2 : desired.channels;
    auto device = std::make_unique<Device>();
    device->spec = *obtained;
    device->pace = current_->second;
    device->counts = &counts_[current_->first];
    ++device->counts->opened;
    device->thread = std::thread([device = device.get()] { Run(*device); });
    const SDL_AudioDeviceID id = next_id_++;
    devices_[id] = std::move(device);
    return id;
  }

  // SDL's audio thread: a lost device is called back in real time, into a buffer no one
  // plays.
  static void Run(Device& device) {
    const uint32_t channels = device.spec.channels;
    std::vector<float> buffer(static_cast<size_t>(device.spec.samples) * channels);
    const auto period = PlayingTime(device.spec.samples);
    for (auto next = std::chrono::steady_clock::now(); !device.closed;) {
      if (device.pace == Pace::kRealTime || device.lost || device.paused) {
        std::this_thread::sleep_until(next);
        next = std::max(next + period, std::chrono::steady_clock::now());
      }
      if (device.paused) {
        continue;
      }
      device.spec.callback(device.spec.userdata, reinterpret_cast<Uint8*>(buffer.data()),
                           static_cast<int>(buffer.size() * sizeof(float)));
      if (device.lost) {
        continue;
      }
      uint64_t sound = 0;
      for (uint32_t i = 0; i < device.spec.samples; ++i) {
        sound += buffer[static_cast<size_t>(i) * channels] != 0.0f;
      }
      device.counts->sound += sound;
    }
  }

  const Counts& Count(const std::string& driver) const {
    std::lock_guard lock(mutex_);
    return counts_.at(driver);
  }

  std::vector<Driver> drivers_;
  mutable std::mutex mutex_;
  const Driver* current_ = nullptr;
  bool server_gone_ = false;
  std::map<SDL_AudioDeviceID, std::unique_ptr<Device>> devices_;
  std::map<std::string, Counts> counts_;
  SDL_AudioDeviceID next_id_ = 2;
};

// The output on the stand-in drivers, playing a ramp, the user having chosen no driver.
struct WatchedOutput {
  WatchedOutput(FakeAudio& audio, TestClock& clock)
      : no_choice("SDL_AUDIODRIVER", nullptr),
        output(SDLDeviceOutput::Open({}, audio.Calls(), clock)),
        pipeline(output->channel_count(), nullptr) {
    pipeline.SetSource(&source);
    output->Start(&pipeline);
  }

  // The first of the log's lines that match `pattern`, once one does.
  std::string WaitForLine(const std::string& pattern) {
    std::vector<std::string> lines;
    if (!WaitUntil([&] { return !(lines = log.Matching(pattern)).empty(); })) {
      ADD_FAILURE() << "nothing matched " << pattern << " in "
                    << ::testing::PrintToString(log.Matching(""));
      return "";
    }
    return lines.front();
  }

  ScopedEnv no_choice;
  AudioLog log;
  std::unique_ptr<SDLDeviceOutput> output;
  RampSource source;
  RenderPipeline pipeline;
};

// The server goes while SDL calls the device back, and comes back after a first try to
// open a device again failed: the loss is said at once, naming the driver, the game plays on
// the dummy driver meanwhile, the device opens again at the next try, the sound reaches it,
// and the totals count the loss and the time without a device.
TEST(SDLDeviceWatchTest, ALostDeviceIsSaidOpenedAgainAndCountedInTheTotals) {
  TestClock clock;
  FakeAudio audio({{"alsa", Pace::kRealTime}});
  WatchedOutput run(audio, clock);
  ASSERT_TRUE(WaitUntil([&] { return audio.sound("alsa") > 0; }));

  audio.TakeTheServerAway();
  EXPECT_EQ(run.WaitForLine("was lost"),
            "warning The sound device on SDL driver alsa was lost: the game plays on without "
            "sound and tries to open one again every 1.5 s");
  ASSERT_TRUE(WaitUntil([&] { return audio.opened("dummy") == 1; }));
  clock.Leap(SDLDeviceOutput::kReopenInterval);
  EXPECT_EQ(run.WaitForLine("opened again"),
            std::string("info No sound device opened again yet (") + kServerGone +
                "): the game tries every 1.5 s");
  ASSERT_TRUE(WaitUntil([&] { return audio.opened("dummy") == 2; }));

  audio.BringTheServerBack();
  const uint64_t sound_before = audio.sound("alsa");
  clock.Leap(SDLDeviceOutput::kReopenInterval);
  const std::string back = run.WaitForLine("is back");
  EXPECT_TRUE(
      std::regex_match(back, std::regex("info Sound is back after ([3-9]|[1-9][0-9])[0-9]{3} ms "
                                        "without a device: SDL driver alsa, 6 channels at "
                                        "48000 Hz")))
      << back;
  EXPECT_TRUE(WaitUntil([&] { return audio.sound("alsa") > sound_before; }))
      << "no sound reached the device opened again";
  EXPECT_EQ(audio.opened("alsa"), 2u);

  run.output->LogRunTotals();
  const std::string totals = run.WaitForLine("in this run");
  EXPECT_TRUE(std::regex_match(
      totals, std::regex("warning The audio device ran dry [0-9]+ times in this run \\([0-9]+ ms "
                         "of silence\\); its sound device was lost once, and it played "
                         "([3-9]|[1-9][0-9])[0-9]{3} ms without one")))
      << totals;
  run.output.reset();
  EXPECT_EQ(audio.devices_open(), 0u);
  EXPECT_EQ(run.log.Matching("was lost|opened again|is back|in this run").size(), 4u)
      << "each said once";
}

// Callbacks served with no time passing: the device is found faster than real time at
// once, said once, stops taking from the mix, and is replaced by the dummy driver; no
// dropout is claimed for it, and the run had no sound device.
TEST(SDLDeviceWatchTest, ADeviceFasterThanRealTimeIsSaidOnceAndClaimsNoSilence) {
  TestClock clock;
  clock.Stop();
  FakeAudio audio({{"alsa", Pace::kNoTimePassing}});
  WatchedOutput run(audio, clock);
  const std::string faster = run.WaitForLine("faster than real time");
  EXPECT_TRUE(std::regex_match(
      faster,
      std::regex("warning The sound device on SDL driver alsa took [0-9]+ ms of sound in 0 "
                 "ms, faster than real time \\(as ALSA's null plug-in does\\): no one hears "
                 "it, and the game runs on without sound")))
      << faster;
  ASSERT_TRUE(WaitUntil([&] { return audio.sound("dummy") > 0; }));
  run.output->LogRunTotals();
  run.output.reset();
  // What the judgement lets through: a second of sound, and the period that passed it.
  EXPECT_LE(audio.sound("alsa"), kSampleRate + 1024);
  EXPECT_EQ(audio.devices_open(), 0u);
  EXPECT_EQ(run.log.Matching("faster than real time").size(), 1u);
  EXPECT_TRUE(run.log.Matching("ran dry|was lost").empty())
      << ::testing::PrintToString(run.log.Matching(""));
  EXPECT_EQ(
      run.log.Matching("^info This run had no sound device: its sound was mixed and not played$")
          .size(),
      1u);
}

}  // namespace
}  // namespace kiln::audio::sdl
