// SampleHoldNode: takes a node's value when a cue program says so and holds it.
#pragma once

#include <cstdint>

#include "sound/banks/kinds/kind_support.h"

namespace starvane::sound {

class SampleHoldNode : public SlotNode {
 public:
  float GetValue() override { return SlotFloat(kHeld); }
  // 0 samples the input; other ops do nothing.
  void Trigger(uint16_t op) override;
  int32_t GetTypeId() const override { return 6; }

  static constexpr uint32_t kHeld = 0;

  int16_t input = -1;
};

// Record: u32 name index, i16 input. Holds 0.0 until the first sample.
void InitSampleHoldNode(SampleHoldNode& node, const uint8_t* data, SoundBank& bank,
                        uint32_t offset);

}  // namespace starvane::sound
