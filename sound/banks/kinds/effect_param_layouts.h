// The inputs of the effect-parameter kinds: how many each kind reads, which may be left
// empty, and for the kinds that send one float per parameter, which input feeds which
// parameter in call order and where the switch goes. The bank compiler checks the same
// table, so a packed bank never leaves a required input empty.
#pragma once

#include <cstdint>
#include <span>

namespace starvane::sound {

inline constexpr uint32_t kMaxEffectInputs = 24;

struct ParameterSend {
  uint8_t input;
  uint8_t parameter;
};

struct EffectParamLayout {
  int32_t typeId = -1;
  uint32_t inputCount = 0;
  uint32_t optionalInputs = 0;  // bit i: input i may be -1
  // Per-parameter kinds only; the block kinds (38, 48) send none of these.
  uint32_t sendCount = 0;
  ParameterSend sends[kMaxEffectInputs] = {};
  int32_t switchParameter = -1;  // -1: the switch is never sent

  std::span<const ParameterSend> Sends() const { return {sends, sendCount}; }
  bool Optional(uint32_t input) const { return (optionalInputs >> input & 1u) != 0; }
};

// The layout of an effect-parameter kind (29 to 35, 38, 46 to 49); null for any other id.
const EffectParamLayout* FindEffectParamLayout(int32_t type_id);

}  // namespace starvane::sound
