// The effect-parameter and readback kinds over a recording audio fake: every parameter call
// is kept with the float or the block it carried, and reads answer what the test sets.
#pragma once

#include <cstdint>
#include <vector>

#include "sound/banks/kinds/effect_block_tuning.h"
#include "sound/engine/sound_voice.h"
#include "tests/sound_banks/kind_fixture.h"

namespace starvane::sound::test {

struct ParameterCall {
  console::AudioVoice* voice;
  uint8_t effect;
  uint32_t parameter;
  uint32_t kind;
  float value;                 // float calls
  std::vector<uint8_t> block;  // block calls
};

class EffectKindTest : public KindTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The node of kind `type_id` from `inputs` (i16 each, after the name).
  SoundNode& LoadKind(int32_t type_id, const std::vector<int16_t>& inputs);
  // Bound to the test's voice at chain position `position`.
  SoundNode& LoadBound(int32_t type_id, const std::vector<int16_t>& inputs, uint32_t position = 0);
  // Probes answering `values`, in order; their indices.
  std::vector<int16_t> Probes(const std::vector<float>& values);

  // Every call since the last take.
  std::vector<ParameterCall> TakeCalls();
  std::vector<uint32_t> TakeParameters();

  static const EffectBlockTuning& PackedBlockTuning();

  SubmixVoiceHolder holder{reinterpret_cast<console::AudioVoice*>(0x5000), 6};
  float readAnswer = 0.0f;  // what a parameter read answers
  std::vector<ParameterCall> reads;
};

}  // namespace starvane::sound::test
