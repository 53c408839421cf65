/*
 * Reads the base and, when a node is named for it, the exponent on each call, raises one to the
 * other in double precision, and leaves both base and result in variables that loading sets to
 * 0.0.
 */
#include "sound/banks/kinds/power_node.h"

#include <cmath>

namespace starvane::sound {

float PowerNode::GetValue() {
  const float x = ChildValue(*bank, base);
  const float e = exponentInput != -1 ? ChildValue(*bank, exponentInput) : exponent;
  SetSlotFloat(kLastBase, x);
  // A negative base with a fractional exponent gives NaN, which is stored and returned as it is.
  const auto result = static_cast<float>(std::pow(double{x}, double{e}));
  SetSlotFloat(kLastResult, result);
  return result;
}

void InitPowerNode(PowerNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset) {
  LoadSlotNode(node, data, bank, offset);
  node.base = RecordIndex(data, 4);
  node.exponentInput = RecordIndex(data, 6);
  node.exponent = LoadBeFloat(data + 8);
  node.SetSlotFloat(PowerNode::kLastBase, 0.0f);
  node.SetSlotFloat(PowerNode::kLastResult, 0.0f);
}

}  // namespace starvane::sound
