// ChorusEffect: mixes every channel with a short copy of itself read from a 64-sample ring
// at a delay a sine oscillator sweeps; the delayed signal feeds back into the ring.
// Parameters 0 dry gain, 1 wet gain, 2 oscillator phase, 3 oscillator rate, 4 depth,
// 5 feedback. Every frame advances and stores the phase, and forces the depth and the
// feedback to the tuning's values.
#pragma once

#include <array>

#include "sound/effects/effect_base.h"
#include "sound/effects/effect_tuning.h"

namespace starvane {

class ChorusEffect final : public CountedEffect {
 public:
  static constexpr uint32_t kRingLength = 64;

  ChorusEffect(uint32_t init_word, const ChorusTuning& tuning);

  int32_t GetParameter(uint8_t index, uint32_t kind, console::ParameterValue* out) override;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override;
  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;

 private:
  using Ring = std::array<float, kRingLength>;

  // The delay, in samples, this frame reads at.
  float SweepDelay();
  void Mix(std::span<float, kFrameSamples> samples, Ring& ring, float delay) const;

  const ChorusTuning* tuning_;
  float dry_gain_ = 1.0f;
  float wet_gain_;
  float phase_ = 0.0f;
  float rate_;
  float depth_ = 1.0f;
  float feedback_ = 0.0f;
  uint32_t write_position_ = 0;
  std::array<Ring, kEffectMaxChannels> rings_{};
};

}  // namespace starvane
