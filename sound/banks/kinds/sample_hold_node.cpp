/*
 * Copies the input's value into the node's variable on op 0; reads return that copy, so later
 * changes of the input stay unseen until the next op 0.
 */
#include "sound/banks/kinds/sample_hold_node.h"

namespace starvane::sound {

void SampleHoldNode::Trigger(uint16_t op) {
  if (op == 0) {
    SetSlotFloat(kHeld, ChildValue(*bank, input));
  }
}

void InitSampleHoldNode(SampleHoldNode& node, const uint8_t* data, SoundBank& bank,
                        uint32_t offset) {
  LoadSlotNode(node, data, bank, offset);
  node.input = RecordIndex(data, 4);
  node.SetSlotFloat(SampleHoldNode::kHeld, 0.0f);
}

}  // namespace starvane::sound
