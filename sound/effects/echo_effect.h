// EchoEffect: replaces every frame of up to six channels by the signal delayed by a time
// that may change while sound plays. A one-pole smoother glides the delay, and each frame
// is written into the delay lines resampled so the distance reaches its target within the
// frame (the pitch bends instead of clicking). Parameter 1 mutes the input so the delay
// can jump silently; parameter 2 glides to the new delay and fades the input back in.
#pragma once

#include <array>
#include <cstdint>

#include "sound/effects/effect_base.h"
#include "sound/effects/effect_tuning.h"

namespace starvane {

class EchoEffect final : public SwitchedEffect {
 public:
  static constexpr uint32_t kLineBlocks = 95;
  static constexpr uint32_t kLineLength = kLineBlocks * kFrameSamples;
  static constexpr uint32_t kMaxDistance = kLineLength - kFrameSamples;

  EchoEffect(uint32_t init_word, const EchoTuning& tuning);

  int32_t GetParameter(uint8_t index, uint32_t kind, console::ParameterValue* out) override;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override;
  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;

 private:
  // The smoothed delay (or, while muted, the delay itself) this frame aims at.
  float StepSmoother(float delay);
  // Fades the input out, holds it muted or fades it back in, as the mute request and the
  // mute state of the previous frame say.
  void ShapeInput(const EffectFrame& frame, uint32_t channels) const;
  uint32_t TargetDistance(float target) const;
  uint32_t WriteResampled(uint32_t channel, std::span<const float, kFrameSamples> input,
                          uint32_t count);

  const EchoTuning* tuning_;
  bool mute_request_ = false;
  bool mute_state_ = false;
  float setting0_ = 1.0f;
  float delay_ = 0.0f;
  float setting3_ = 1.0f;
  float smoothing_b0_;
  float smoothing_a1_;
  float smoother_input_ = 0.0f;
  float smoothed_delay_ = 0.0f;
  std::array<std::array<float, kLineLength>, kEffectMaxChannels> lines_{};
  uint32_t read_block_ = 0;
  uint32_t write_position_ = 0;
  std::array<float, kEffectMaxChannels> last_input_{};
};

}  // namespace starvane
