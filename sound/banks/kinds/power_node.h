// PowerNode: the value of a base node raised to an exponent from a second node or, without
// one, from its record; computed afresh on every read.
#pragma once

#include <cstdint>

#include "sound/banks/kinds/kind_support.h"

namespace starvane::sound {

class PowerNode : public SlotNode {
 public:
  // Also stores the base and the result in the node's two variables.
  float GetValue() override;
  int32_t GetTypeId() const override { return 12; }

  static constexpr uint32_t kLastBase = 0;
  static constexpr uint32_t kLastResult = 4;

  int16_t base = -1;
  int16_t exponentInput = -1;  // -1: the constant exponent
  float exponent = 1.0f;
};

// Record: u32 name index, i16 base, i16 exponent node, f32 constant exponent.
void InitPowerNode(PowerNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);

}  // namespace starvane::sound
