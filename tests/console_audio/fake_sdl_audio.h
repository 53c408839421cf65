// SDL's audio stood in for the device output's tests: drivers that always start, each with a
// default device that plays at its pace on a thread of its own, as SDL's audio thread does,
// and SDL's dummy driver, which plays in real time. A test takes the sound server away (as
// SDL reports it, or with the callbacks simply stopping), brings it back with or without a
// six-channel layout, or hangs it, so that an open waits until the test lets it answer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "kiln/audio/sdl/sdl_device_calls.h"

namespace kiln::audio::testing {

enum class Pace {
  kRealTime,       // a period a period's time after the last
  kNoTimePassing,  // one callback after another, as fast as the thread runs
};

// How the server's going shows on the device that plays.
enum class Loss {
  kReported,       // SDL finds it lost (SDL_AUDIO_STOPPED) and calls back on in real time
  kCallbacksStop,  // SDL's status stays "playing", and no callback comes (its pipewire driver)
};

constexpr const char* kServerGone = "ALSA: Couldn't open audio device: Connection refused";
constexpr const char* kNoSixChannels =
    "ALSA: Couldn't open audio device: No such file or directory";

class FakeAudio {
 public:
  // `drivers` in SDL's order, each with the pace of its devices, then SDL's dummy driver;
  // the server is there unless `server_there` is false.
  explicit FakeAudio(std::vector<std::pair<std::string, Pace>> drivers, bool server_there = true);
  ~FakeAudio();
  FakeAudio(const FakeAudio&) = delete;
  FakeAudio& operator=(const FakeAudio&) = delete;

  sdl::SDLDeviceCalls Calls();

  // No device opens but the dummy driver's until the server is back.
  void TakeTheServerAway(Loss loss = Loss::kReported);
  // With devices that play six channels, or (as an ALSA default device that defines no
  // surround51) fail where they are asked for six.
  void BringTheServerBack(bool six_channels = true);
  // It takes connections and never answers: an open on any driver but the dummy waits.
  void HangTheServer();
  // The waiting opens go on, and find the server there.
  void AnswerAgain();
  void SetPace(const std::string& driver, Pace pace);

  // Of the driver's devices: the frames that were not silence on front left, how often that
  // channel did not go on with the ramp where it left off, how many devices opened.
  uint64_t sound(const std::string& driver) const;
  uint64_t jumps(const std::string& driver) const;
  uint32_t opened(const std::string& driver) const;
  size_t devices_open() const;
  // Opens waiting for a server that does not answer.
  uint32_t opens_waiting() const;
  // Whether every copy of Calls() has been let go, so nothing calls these drivers again.
  bool calls_released() const { return calls_alive_.use_count() == 1; }

 private:
  struct Counts {
    std::atomic<uint64_t> sound{0};
    std::atomic<uint64_t> jumps{0};
    std::atomic<uint32_t> opened{0};
  };
  struct Device {
    SDL_AudioSpec spec;
    Pace pace;
    Counts* counts;
    bool dummy;
    std::atomic<bool> paused{true};
    std::atomic<bool> closed{false};
    std::atomic<bool> lost{false};
    std::atomic<bool> silent{false};  // its callbacks stopped
    std::thread thread;
  };

  SDL_AudioDeviceID Open(const SDL_AudioSpec& desired, SDL_AudioSpec* obtained);
  static void Run(Device& device);
  const Counts& Count(const std::string& driver) const;

  std::vector<std::pair<std::string, Pace>> drivers_;
  mutable std::mutex mutex_;
  std::condition_variable answered_;
  const std::pair<std::string, Pace>* current_ = nullptr;
  bool server_gone_ = false;
  bool six_channels_ = true;
  bool hung_ = false;
  uint32_t waiting_ = 0;
  std::map<SDL_AudioDeviceID, std::unique_ptr<Device>> devices_;
  std::map<std::string, Counts> counts_;
  SDL_AudioDeviceID next_id_ = 2;
  std::shared_ptr<int> calls_alive_ = std::make_shared<int>();
};

}  // namespace kiln::audio::testing
