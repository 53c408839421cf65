// The two effect-parameter kinds that drive the library's reverb with one whole setting per
// update instead of one float per parameter. Each update rebuilds the block from the inputs,
// clamped into the limits of EffectBlockTuning, and sends it in one call; the switch is not
// sent. The blocks are laid out in host byte order, as the reverb reads them.
#pragma once

#include "console/audio/reverb/reverb_blocks.h"
#include "sound/banks/kinds/effect_block_tuning.h"
#include "sound/banks/kinds/effect_param_node.h"

namespace starvane::sound {

// Kind 38: 21 inputs to the native block, sent as parameter 0. Inputs 9 to 12 may be empty
// (bytes 12 to 14 then 0, byte 15 5). Integer fields truncate toward zero, saturating (a
// NaN gives 0 in a byte); a NaN passes the clamps.
class EffectParameterBlockNode : public EffectParamInputs<38, 21> {
 public:
  void Update() override;
};
console::NativeReverbBlock BuildNativeReverbBlock(EffectParamNode& node,
                                                  const NativeBlockLimits& limits);

// Kind 48: 12 inputs to the I3DL2 setting, word i from input i, sent as parameter 1. The
// room level comes from a linear gain; levels are whole millibels.
class ReverbParameterBlockNode : public EffectParamInputs<48, 12> {
 public:
  void Update() override;
};
console::I3DL2ReverbBlock BuildI3DL2ReverbBlock(EffectParamNode& node,
                                                const I3DL2BlockLimits& limits);

}  // namespace starvane::sound
