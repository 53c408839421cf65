// LevelEffect: rebuilds channels 2 and 3 of a frame from the difference of channels 0 and
// 1 and scales them by a gain that follows the ratio between the front level and the
// difference level (each the RMS of the last 64 frames). The gain ramps across each
// frame. It works on every frame, bypass or not, and leaves voices of fewer than four
// channels alone. Parameters 0 sensitivity, 1 response, 2 amount; a value outside its
// range is refused, and parameter calls hold the audio engine lock.
#pragma once

#include <array>

#include "sound/effects/effect_base.h"
#include "sound/effects/effect_tuning.h"

namespace starvane {

class LevelEffect final : public CountedEffect {
 public:
  static constexpr uint32_t kWindowFrames = 64;

  LevelEffect(uint32_t init_word, const LevelTuning& tuning);

  int32_t GetParameter(uint8_t index, uint32_t kind, console::ParameterValue* out) override;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override;
  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;

 private:
  // Fills this frame's window entries and computes the front and difference levels.
  void MeasureLevels(const EffectFrame& frame);
  // The gain the curve gives for the current levels.
  float TargetGain() const;
  void ResetWindows();

  const LevelTuning* tuning_;
  float sensitivity_;
  float response_;
  float amount_ = 1.0f;
  uint32_t window_position_ = 0;
  std::array<float, kWindowFrames> front_energy_{};
  std::array<float, kWindowFrames> difference_energy_{};
  float front_level_ = 0.0f;
  float difference_level_ = 0.0f;
  float gain_ = 0.0f;
};

}  // namespace starvane
