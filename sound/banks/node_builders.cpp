#include "sound/banks/node_builders.h"

#include "sound/banks/value_nodes.h"

namespace starvane::sound {

std::span<const NodeBuilder> GameNodeBuilders() {
  static constexpr NodeBuilder kBuilders[] = {
      {1, &CreatePoolNode<ConstantNode>,
       [](SoundNode& node, const uint8_t* data, SoundBank& bank, uint32_t) {
         InitConstantNode(static_cast<ConstantNode&>(node), data, bank);
       }},
      {2, &CreatePoolNode<FloatVariableNode>,
       [](SoundNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset) {
         InitFloatVariableNode(static_cast<FloatVariableNode&>(node), data, bank, offset);
       }},
  };
  return kBuilders;
}

}  // namespace starvane::sound
