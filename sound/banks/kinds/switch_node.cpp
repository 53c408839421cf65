/*
 * Evaluates one of two child nodes, chosen by a state that triggers change; loading fills in the
 * inputs and leaves the state as created.
 */
#include "sound/banks/kinds/switch_node.h"

#include "sound/banks/kinds/kind_support.h"

namespace starvane::sound {

float SwitchNode::GetValue() {
  return ChildValue(*bank, state == 1 ? onInput : offInput);
}

void SwitchNode::Trigger(uint16_t op) {
  switch (op) {
    case 0:
      // Any state but 1 counts as off, so a toggle from it gives 1.
      state = state == 1 ? 0 : 1;
      return;
    case 1:
      state = 0;
      return;
    case 2:
      state = 1;
      return;
    default:
      return;
  }
}

void InitSwitchNode(SwitchNode& node, const uint8_t* data, SoundBank& bank, uint32_t /*offset*/) {
  node.bank = &bank;
  node.onInput = RecordIndex(data, 4);
  node.offInput = RecordIndex(data, 6);
  node.name = LoadNodeName(bank, LoadBe32(data));
}

}  // namespace starvane::sound
