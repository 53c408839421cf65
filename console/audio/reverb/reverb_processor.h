// The reverb's signal path: the frame's mono sum is filtered (room high-frequency level
// and tone), delayed, tapped for six early reflections, diffused and fed to an
// eight-line feedback delay network whose lines decay by the decay time (faster at high
// frequencies by the high-frequency ratio). Each channel gets its own mix of the taps
// and lines, added to the dry signal; the low-frequency channel of a six-channel frame
// is left dry. All memory is inside the object: it never allocates. (The mixer flushes
// denormals while it renders, so the decaying tail costs no more than a loud one.)
#pragma once

#include <array>
#include <cstdint>

#include "console/audio/reverb/reverb_settings.h"

namespace console::audio {

class ReverbProcessor {
 public:
  ReverbProcessor();
  void Configure(const ReverbSettings& settings);
  // `channels` planar runs of `frames` samples, processed in place.
  void Process(float* samples, uint8_t channels, uint32_t frames);

 private:
  static constexpr uint32_t kLineCount = 8;
  static constexpr uint32_t kTapCount = 6;
  static constexpr uint32_t kLineCapacity = 8192;
  static constexpr uint32_t kPreDelayCapacity = 32768;
  static constexpr uint32_t kDiffuserCapacity = 1024;

  struct OnePole {
    float coefficient = 0.0f;
    float state = 0.0f;
    float Lowpass(float x);
  };
  struct Allpass {
    std::array<float, kDiffuserCapacity> buffer{};
    uint32_t length = 1;
    uint32_t position = 0;
    float gain = 0.0f;
    float Process(float x);
  };

  float Early(uint8_t channel) const;

  std::array<float, kPreDelayCapacity> pre_delay_{};
  uint32_t pre_position_ = 0;
  std::array<uint32_t, kTapCount> tap_delays_{};
  std::array<float, kTapCount> tap_gains_{};
  uint32_t late_delay_ = 0;
  Allpass early_diffuser_;
  std::array<Allpass, 2> late_diffusers_;
  std::array<std::array<float, kLineCapacity>, kLineCount> lines_{};
  std::array<uint32_t, kLineCount> line_lengths_{};
  std::array<float, kLineCount> line_gains_{};
  std::array<OnePole, kLineCount> dampers_{};
  std::array<float, kLineCount> line_outputs_{};
  uint32_t line_position_ = 0;
  OnePole room_filter_;
  OnePole low_split_;
  OnePole high_split_;
  float low_gain_ = 1.0f;
  float high_gain_ = 1.0f;
  float late_input_gain_ = 0.0f;
  float early_gain_ = 0.0f;
  float late_gain_ = 0.0f;
};

}  // namespace console::audio
