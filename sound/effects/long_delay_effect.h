// LongDelayEffect: a delay line of up to one second per channel with feedback from the
// read point and a dry/wet mix. Parameters 0 dry level, 1 wet level, 2 send level (the
// share of the input entering the line), 3 delay time, 4 feedback. Every channel keeps its
// own read and write positions, so all channels of a voice echo at the set time.
#pragma once

#include <array>

#include "sound/effects/effect_base.h"
#include "sound/effects/effect_tuning.h"

namespace starvane {

class LongDelayEffect final : public CountedEffect {
 public:
  // One second at the voices' 48 kHz plus one frame.
  static constexpr uint32_t kLineLength = 48000 + kFrameSamples;
  static constexpr uint32_t kInitialDistance = 9856;

  LongDelayEffect(uint32_t init_word, const LongDelayTuning& tuning);

  int32_t GetParameter(uint8_t index, uint32_t kind, console::ParameterValue* out) override;
  int32_t SetParameter(uint8_t index, uint32_t kind, const void* value) override;
  int32_t Process(console::AudioBuffer* input, console::AudioBuffer* output) override;

 private:
  struct Line {
    std::array<float, kLineLength> samples{};
    uint32_t write = kInitialDistance;
    uint32_t read = 0;
  };

  int32_t SetDelayTime(const void* value);
  void Run(std::span<float, kFrameSamples> samples, Line& line) const;

  const LongDelayTuning* tuning_;
  float dry_level_ = 1.0f;
  float wet_level_;
  float send_level_ = 1.0f;
  float delay_time_;
  float feedback_;
  std::array<Line, kEffectMaxChannels> lines_{};
};

}  // namespace starvane
