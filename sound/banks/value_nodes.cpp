/*
 * Fills the two node kinds from big-endian bank records. A constant is decoded once into its node,
 * while a variable node holds only an offset and decodes its slot at each read.
 */
#include "sound/banks/value_nodes.h"

#include <cstring>

#include "sound/banks/big_endian.h"
#include "sound/banks/sound_bank.h"

namespace starvane::sound {

float FloatVariableNode::GetValue() {
  return LoadBeFloat(VariableSlot(*bank, variableOffset));
}

uint8_t* FloatVariableNode::GetVariableSlot() {
  return VariableSlot(*bank, variableOffset);
}

void InitConstantNode(ConstantNode& node, const uint8_t* data, SoundBank& bank) {
  node.bank = &bank;
  node.value = LoadBeFloat(data + 4);
  node.name = LoadNodeName(bank, LoadBe32(data));
}

void InitFloatVariableNode(FloatVariableNode& node, const uint8_t* data, SoundBank& bank,
                           uint32_t variable_offset) {
  node.bank = &bank;
  node.variableOffset = variable_offset;
  node.name = LoadNodeName(bank, LoadBe32(data));
  // Copied undecoded, because GetValue expects big-endian bytes in the slot.
  std::memcpy(VariableSlot(bank, variable_offset), data + 4, 4);
}

}  // namespace starvane::sound
