// EffectParamNode: the family of kinds that feed one effect of a submix voice's chain from
// node values. The submix that lists the node binds it to its voice and the effect's
// position; until then the node sends nothing. Each node carries a switch in byte 0 of its
// variable share that cue programs flip and most kinds send as the effect's enable flag.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "console/audio/audio_types.h"
#include "sound/banks/kinds/effect_param_layouts.h"
#include "sound/banks/kinds/kind_support.h"

namespace starvane::sound {

class EffectParamNode : public SlotNode {
 public:
  // 1.0 while the switch is on.
  float GetValue() override;
  // 0 turns the switch on, 1 off; other ops, negative ones too, change nothing.
  void Trigger(uint16_t op) override;
  EffectBinding* GetEffectBinding() override { return &binding; }

  bool SwitchedOn() const { return VariableSlot(*bank, variableOffset)[0] != 0; }
  virtual std::span<int16_t> Inputs() = 0;

  EffectBinding binding;

  // The voice of the bound holder; null while unbound or when the holder has no voice, and
  // then nothing is sent.
  console::AudioVoice* BoundVoice() const;
  // Input i's node; null when it names none (-1, out of the table, an empty slot): its
  // parameter is then left as it is.
  SoundNode* InputNode(uint32_t i);
  // One float to parameter `parameter` of the bound effect; the result is not examined.
  void SendFloat(console::AudioVoice* voice, uint32_t parameter, float value) const;
  // A block to parameter `parameter`.
  void SendBlock(console::AudioVoice* voice, uint32_t parameter, const void* block,
                 uint32_t size) const;
};

// A family member with `N` inputs.
template <int32_t TypeId, uint32_t N>
class EffectParamInputs : public EffectParamNode {
 public:
  int32_t GetTypeId() const override { return TypeId; }
  std::span<int16_t> Inputs() override { return inputs; }

  std::array<int16_t, N> inputs{};
};

// Record: u32 name index, then the node's input indices (i16 each). Loaded switched on.
void InitEffectParamNode(EffectParamNode& node, const uint8_t* data, SoundBank& bank,
                         uint32_t offset);

}  // namespace starvane::sound
