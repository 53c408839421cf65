/*
 * Evaluates the child on each read and takes the sine of its value in radians, in double
 * precision, storing nothing between reads.
 */
#include "sound/banks/kinds/sine_node.h"

#include <cmath>

#include "sound/banks/kinds/kind_support.h"

namespace starvane::sound {

float SineNode::GetValue() {
  return static_cast<float>(std::sin(double{ChildValue(*bank, child)}));
}

void InitSineNode(SineNode& node, const uint8_t* data, SoundBank& bank, uint32_t /*offset*/) {
  node.bank = &bank;
  node.child = RecordIndex(data, 4);
  node.name = LoadNodeName(bank, LoadBe32(data));
}

}  // namespace starvane::sound
