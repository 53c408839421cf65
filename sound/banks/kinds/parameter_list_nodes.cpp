/*
 * Pushes an effect node's current input values to its bound voice. Without a voice nothing is
 * sent, an input with no node is skipped, and a negative switchParameter means no switch.
 */
#include "sound/banks/kinds/parameter_list_nodes.h"

namespace starvane::sound {

void SendParameterList(EffectParamNode& node, const EffectParamLayout& layout) {
  console::AudioVoice* voice = node.BoundVoice();
  if (voice == nullptr) {
    return;
  }
  for (const ParameterSend& send : layout.Sends()) {
    if (SoundNode* input = node.InputNode(send.input)) {
      node.SendFloat(voice, send.parameter, input->GetValue());
    }
  }
  if (layout.switchParameter >= 0) {
    node.SendFloat(voice, static_cast<uint32_t>(layout.switchParameter),
                   node.SwitchedOn() ? 1.0f : 0.0f);
  }
}

}  // namespace starvane::sound
