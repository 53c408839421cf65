// The effect-parameter kinds that send one float per parameter: each input's value goes to
// its parameter in the order of the kind's layout (effect_param_layouts.h), then the switch
// as 1.0 or 0.0 (kind 32 sends none). Values pass unchanged: the effects clamp.
#pragma once

#include "sound/banks/kinds/effect_param_node.h"

namespace starvane::sound {

// Sends every parameter of `layout` from `node`'s inputs, then the switch.
void SendParameterList(EffectParamNode& node, const EffectParamLayout& layout);

template <int32_t TypeId, uint32_t N>
class ParameterListNode : public EffectParamInputs<TypeId, N> {
 public:
  void Update() override {
    static const EffectParamLayout& layout = *FindEffectParamLayout(TypeId);
    SendParameterList(*this, layout);
  }
};

using EffectParamNode29 = ParameterListNode<29, 6>;   // the parameter block effect
using EffectParamNode30 = ParameterListNode<30, 3>;   // soft limiter
using EffectParamNode31 = ParameterListNode<31, 3>;   // one-pole filter
using EffectParamNode32 = ParameterListNode<32, 3>;   // level, no switch
using EffectParamNode33 = ParameterListNode<33, 4>;   // biquad filter
using EffectParamNode34 = ParameterListNode<34, 4>;   // second biquad filter
using EffectParamNode35 = ParameterListNode<35, 4>;   // filter settings
using EffectParamNode46 = ParameterListNode<46, 18>;  // coefficient set of three groups
using EffectParamNode47 = ParameterListNode<47, 24>;  // coefficient set of four groups
using EffectParamNode49 = ParameterListNode<49, 5>;   // long delay

}  // namespace starvane::sound
