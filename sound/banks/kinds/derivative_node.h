// DerivativeNode: the rate of change of a node's value per second, refreshed once per bank
// update and scaled by Lmin.
#pragma once

#include <cstdint>

#include "sound/banks/kinds/kind_support.h"

namespace starvane::sound {

class DerivativeNode : public SlotNode {
 public:
  float GetValue() override { return SlotFloat(kDerivative); }
  void Update() override;
  int32_t GetTypeId() const override { return 24; }

  static constexpr uint32_t kPreviousInput = 0;
  static constexpr uint32_t kDerivative = 4;

  int16_t input = -1;
};

// Record: u32 name index, i16 input. The previous input starts at 0.0, so the first update
// sees the whole input as its change.
void InitDerivativeNode(DerivativeNode& node, const uint8_t* data, SoundBank& bank,
                        uint32_t offset);

}  // namespace starvane::sound
