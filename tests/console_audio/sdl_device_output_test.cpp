// The SDL device output on a device whose hardware period is not the one it asks for.
#include <cstdint>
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

// A stereo device that takes 4096 frames a period, on simulated time. Opened for another
// period without leave to change it, it is re-blocked as SDL does: the callback runs for
// the period asked for as many times in a row as one hardware period holds.
class LargePeriodDevice {
 public:
  static constexpr uint32_t kHardwarePeriod = 4096;

  explicit LargePeriodDevice(uint32_t periods)
      : clock_({kHardwarePeriod, 1000, 0.4, periods}, [this] { PlayPeriod(); }) {}

  SimulatedDevice& clock() { return clock_; }
  const RampListener& listener() const { return listener_; }

  SDLDeviceCalls Calls() {
    SDLDeviceCalls calls;
    calls.open = [this](const SDL_AudioSpec& desired, SDL_AudioSpec* obtained,
                        int allowed_changes) -> SDL_AudioDeviceID {
      *obtained = desired;
      obtained->channels = 2;
      if ((allowed_changes & SDL_AUDIO_ALLOW_SAMPLES_CHANGE) != 0) {
        obtained->samples = kHardwarePeriod;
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
    return calls;
  }

 private:
  void PlayPeriod() {
    buffer_.resize(callback_frames_ * 2);
    for (uint32_t taken = 0; taken < kHardwarePeriod; taken += callback_frames_) {
      callback_(userdata_, reinterpret_cast<Uint8*>(buffer_.data()),
                static_cast<int>(buffer_.size() * sizeof(float)));
      listener_.Play(buffer_.data(), callback_frames_, 2);
    }
  }

  SimulatedDevice clock_;
  SDL_AudioCallback callback_ = nullptr;
  void* userdata_ = nullptr;
  uint32_t callback_frames_ = 0;
  std::vector<float> buffer_;
  RampListener listener_;
};

// The lead follows the period the device has: a period is served whole every time.
TEST(SDLDeviceOutputTest, ADeviceThatTakes4096FramesAtOnceIsServedWhole) {
  AudioLog log;
  constexpr uint32_t kPeriods = 30;
  LargePeriodDevice device(kPeriods);
  RampSource source(&device.clock());
  RenderPipeline pipeline(2, nullptr);
  pipeline.SetSource(&source);
  auto output = SDLDeviceOutput::Open(std::chrono::milliseconds(0), device.Calls(), device.clock());
  ASSERT_NE(output, nullptr);
  output->Start(&pipeline);
  device.clock().WaitForLastPeriod();
  output.reset();
  EXPECT_EQ(device.listener().silent_frames(), 0u);
  EXPECT_EQ(device.listener().out_of_order(), 0u);
  EXPECT_EQ(device.listener().played(), kPeriods * LargePeriodDevice::kHardwarePeriod);
  EXPECT_EQ(log.Matching("a device period of 4096 frames, 8448 frames \\(176 ms\\) rendered "
                         "ahead$")
                .size(),
            1u);
  EXPECT_EQ(log.Matching("^info The audio device ran dry 0 times in this run").size(), 1u);
}

}  // namespace
}  // namespace kiln::audio::sdl
