/*
 * Gives the effect-parameter kinds their switch, their input lookup and the calls that pass values
 * to the platform. InitEffectParamNode reads the indices and turns the switch on. BoundVoice
 * supplies the voice for SendFloat and SendBlock, which use it as given, so a null has to be
 * handled before calling them.
 */
#include "sound/banks/kinds/effect_param_node.h"

#include "console/audio/audio_effect.h"
#include "sound/engine/platform_calls.h"
#include "sound/engine/sound_voice.h"

namespace starvane::sound {

float EffectParamNode::GetValue() {
  return SwitchedOn() ? 1.0f : 0.0f;
}

void EffectParamNode::Trigger(uint16_t op) {
  switch (static_cast<int16_t>(op)) {
    case 0:
      VariableSlot(*bank, variableOffset)[0] = 1;
      return;
    case 1:
      VariableSlot(*bank, variableOffset)[0] = 0;
      return;
    default:
      return;
  }
}

console::AudioVoice* EffectParamNode::BoundVoice() const {
  // Looked up through the holder at each call, so a voice replaced there is picked up by the next
  // send.
  return binding.target == nullptr ? nullptr : binding.target->voice;
}

SoundNode* EffectParamNode::InputNode(uint32_t i) {
  return BankNode(*bank, Inputs()[i]);
}

void EffectParamNode::SendFloat(console::AudioVoice* voice, uint32_t parameter, float value) const {
  PlatformCalls().setParameters(voice, static_cast<uint8_t>(binding.position), parameter,
                                console::kParameterKindFloat, &value);
}

void EffectParamNode::SendBlock(console::AudioVoice* voice, uint32_t parameter, const void* block,
                                uint32_t size) const {
  // The platform receives a pointer and a size, not the data itself; the block remains the
  // caller's.
  const console::ParameterBlockDescriptor descriptor{block, size};
  PlatformCalls().setParameters(voice, static_cast<uint8_t>(binding.position), parameter,
                                console::kParameterKindBlock, &descriptor);
}

void InitEffectParamNode(EffectParamNode& node, const uint8_t* data, SoundBank& bank,
                         uint32_t offset) {
  LoadSlotNode(node, data, bank, offset);
  const std::span<int16_t> inputs = node.Inputs();
  // The count comes from the concrete kind's array, so one loop serves every size: input 0 is read
  // at byte 4, input 3 at byte 10.
  for (uint32_t i = 0; i < inputs.size(); ++i) {
    inputs[i] = RecordIndex(data, 4 + 2 * i);
  }
  VariableSlot(bank, offset)[0] = 1;
}

}  // namespace starvane::sound
