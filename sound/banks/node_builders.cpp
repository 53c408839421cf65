#include "sound/banks/node_builders.h"

#include "sound/banks/kinds/multi_wave_player.h"
#include "sound/banks/kinds/panned_submix.h"
#include "sound/banks/kinds/plain_submix.h"
#include "sound/banks/kinds/single_wave_player.h"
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
      {39, &CreatePoolNode<MultiWavePlayerNode>,
       [](SoundNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset) {
         InitMultiWavePlayerNode(static_cast<MultiWavePlayerNode&>(node), data, bank, offset);
       }},
      {40, &CreatePoolNode<SingleWavePlayerNode>,
       [](SoundNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset) {
         InitSingleWavePlayerNode(static_cast<SingleWavePlayerNode&>(node), data, bank, offset);
       }},
      {41, &CreatePoolNode<PlainSubmixNode>,
       [](SoundNode& node, const uint8_t* data, SoundBank& bank, uint32_t) {
         InitPlainSubmixNode(static_cast<PlainSubmixNode&>(node), data, bank);
       }},
      {43, &CreatePoolNode<PannedSubmixNode>,
       [](SoundNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset) {
         InitPannedSubmixNode(static_cast<PannedSubmixNode&>(node), data, bank, offset);
       }},
  };
  return kBuilders;
}

}  // namespace starvane::sound
