// The two value kinds every bank has: a constant from the bank file and the variable the
// game writes by name.
#pragma once

#include <cstdint>

#include "sound/banks/sound_node.h"

namespace starvane::sound {

class ConstantNode : public SoundNode {
 public:
  float GetValue() override { return value; }
  int32_t GetTypeId() const override { return 25; }

  SoundBank* bank = nullptr;
  float value = 0.0f;
};

class FloatVariableNode : public SoundNode {
 public:
  float GetValue() override;
  int32_t GetTypeId() const override { return kTypeId; }
  uint8_t* GetVariableSlot() override;

  // No caller tests it; kept apart from every other kind's id.
  static constexpr int32_t kTypeId = 16;

  SoundBank* bank = nullptr;
  uint32_t variableOffset = 0;
};

// Record: u32 name index, f32 value.
void InitConstantNode(ConstantNode& node, const uint8_t* data, SoundBank& bank);
// Record: u32 name index, f32 start value, written into the node's slot.
void InitFloatVariableNode(FloatVariableNode& node, const uint8_t* data, SoundBank& bank,
                           uint32_t variable_offset);

}  // namespace starvane::sound
