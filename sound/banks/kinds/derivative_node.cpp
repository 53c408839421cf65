/*
 * Stores the scaled change of the input at each Update, so reading the value between updates
 * evaluates nothing.
 */
#include "sound/banks/kinds/derivative_node.h"

#include "sound/banks/kinds/kind_tuning.h"

namespace starvane::sound {

void DerivativeNode::Update() {
  const float v = ChildValue(*bank, input);
  const float p = SlotFloat(kPreviousInput);
  SetSlotFloat(kPreviousInput, v);
  const float change = v - p;
  // At 60 ticks per second a step from 0.25 to 0.5 gives 15.0 before lmin scales it.
  SetSlotFloat(kDerivative, GetSoundNodeKindTuning().lmin * (SoundTicksPerSecond() * change));
}

void InitDerivativeNode(DerivativeNode& node, const uint8_t* data, SoundBank& bank,
                        uint32_t offset) {
  LoadSlotNode(node, data, bank, offset);
  node.input = RecordIndex(data, 4);
  node.SetSlotFloat(DerivativeNode::kPreviousInput, 0.0f);
  node.SetSlotFloat(DerivativeNode::kDerivative, 0.0f);
}

}  // namespace starvane::sound
