// The SDL device output on a device whose hardware period is not the one it asks for.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kiln/audio/render_pipeline.h"
#include "kiln/audio/sdl/sdl_device_output.h"
#include "output_test_support.h"

namespace kiln::audio::sdl {
namespace {

using testing::AudioLog;
using testing::DeviceSchedule;
using testing::RampListener;
using testing::RampSource;
using testing::SimulatedDevice;

// A stereo device with a hardware period of its own, on simulated time, where the mix
// takes 40 % of real time. Opened for another period without leave to change it, it is
// re-blocked as SDL does: the callback runs for the period asked for as many times in a row
// as one hardware period holds.
class FakeDevice {
 public:
  FakeDevice(uint32_t hardware_period, uint32_t phase, uint32_t periods)
      : hardware_period_(hardware_period),
        clock_({hardware_period, phase, 0.4, periods}, [this] { PlayPeriod(); }) {}

  SimulatedDevice& clock() { return clock_; }
  const RampListener& listener() const { return listener_; }

  // One driver, heard by a player, that always starts.
  SDLDeviceCalls Calls() {
    SDLDeviceCalls calls;
    calls.drivers = [] { return std::vector<std::string>{"fake"}; };
    calls.start = [](const char*) { return 0; };
    calls.stop = [] {};
    calls.current_driver = [] { return "fake"; };
    calls.open = [this](const SDL_AudioSpec& desired, SDL_AudioSpec* obtained,
                        int allowed_changes) -> SDL_AudioDeviceID {
      *obtained = desired;
      obtained->channels = 2;
      if ((allowed_changes & SDL_AUDIO_ALLOW_SAMPLES_CHANGE) != 0) {
        obtained->samples = static_cast<uint16_t>(hardware_period_);
      }
      callback_ = desired.callback;
      userdata_ = desired.userdata;
      callback_frames_ = obtained->samples;
      return 2;
    };
    calls.pause = [this](SDL_AudioDeviceID, int pause_on) {
      if (pause_on != 0) {
        clock_.Pause();
      } else {
        clock_.Start();
      }
    };
    calls.close = [](SDL_AudioDeviceID) {};
    calls.status = [](SDL_AudioDeviceID) { return SDL_AUDIO_PLAYING; };
    return calls;
  }

 private:
  void PlayPeriod() {
    buffer_.resize(callback_frames_ * 2);
    for (uint32_t taken = 0; taken < hardware_period_; taken += callback_frames_) {
      callback_(userdata_, reinterpret_cast<Uint8*>(buffer_.data()),
                static_cast<int>(buffer_.size() * sizeof(float)));
      listener_.Play(buffer_.data(), callback_frames_, 2);
    }
  }

  const uint32_t hardware_period_;
  SimulatedDevice clock_;
  SDL_AudioCallback callback_ = nullptr;
  void* userdata_ = nullptr;
  uint32_t callback_frames_ = 0;
  std::vector<float> buffer_;
  RampListener listener_;
};

// The lead follows the period the device has, and never falls below 48 ms: a large period
// is served whole every time, and on a small one a 30 ms stall is not heard, whatever the
// device's phase against the mixer's wake-ups.
TEST(SDLDeviceOutputTest, TheLeadServesTheDevicesOwnPeriod) {
  struct Case {
    uint32_t hardware_period;
    std::chrono::milliseconds stall;
    uint32_t periods;  // played: for a stall, a second and then 60 periods past it
    const char* logged_lead;
  } cases[] = {
      {4096, std::chrono::milliseconds(0), 30,
       "a device period of 4096 frames, 8448 frames "
       "\\(176 ms\\) rendered ahead$"},
      {256, std::chrono::milliseconds(30), 188 + 60,
       "a device period of 256 frames, 2304 frames \\(48 ms\\) rendered ahead$"},
  };
  for (const Case& c : cases) {
    for (uint32_t phase = 0; phase < c.hardware_period; phase += c.hardware_period / 8) {
      SCOPED_TRACE(std::to_string(c.hardware_period) + "-frame period, phase " +
                   std::to_string(phase));
      AudioLog log;
      FakeDevice device(c.hardware_period, phase, c.periods);
      RampSource source(&device.clock());
      RenderPipeline pipeline(2, nullptr);
      pipeline.SetSource(&source);
      auto output = SDLDeviceOutput::Open({.stall = c.stall}, device.Calls(), device.clock());
      ASSERT_NE(output, nullptr);
      output->Start(&pipeline);
      device.clock().WaitForLastPeriod();
      output.reset();
      EXPECT_EQ(device.listener().silent_frames(), 0u);
      EXPECT_EQ(device.listener().out_of_order(), 0u);
      EXPECT_EQ(device.listener().played(), c.periods * c.hardware_period);
      EXPECT_EQ(log.Matching(c.logged_lead).size(), 1u);
      EXPECT_EQ(log.Matching("^info The audio device ran dry 0 times in this run").size(), 1u);
    }
  }
}

}  // namespace
}  // namespace kiln::audio::sdl
