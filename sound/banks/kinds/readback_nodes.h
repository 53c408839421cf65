// The readback kinds: nodes that sit in a submix's effect list like the effect-parameter
// kinds, and so put a meter or analyser in the voice's chain, but bring values back from it
// instead of sending them. None owns a variable share.
#pragma once

#include <array>
#include <cstdint>

#include "sound/banks/sound_bank.h"
#include "sound/banks/sound_node.h"

namespace starvane::sound {

class ReadbackNode : public SoundNode {
 public:
  EffectBinding* GetEffectBinding() override { return &binding; }

  EffectBinding binding;
  SoundBank* bank = nullptr;
};

// Kinds 44 and 45: one float parameter of the effect, asked anew at every read; 0.0 while
// unbound (no call then). Kind 44 reads the peak meter's parameter 0, which its Trigger 0
// resets; kind 45 reads the RMS meter's parameter 1.
template <int32_t TypeId>
class ParameterReadbackNode : public ReadbackNode {
 public:
  static constexpr uint32_t kParameter = TypeId == 44 ? 0 : 1;

  float GetValue() override;
  void Trigger(uint16_t op) override;
  int32_t GetTypeId() const override { return TypeId; }
};
using PeakReadbackNode = ParameterReadbackNode<44>;
using RmsReadbackNode = ParameterReadbackNode<45>;

// Kinds 50 and 51: a block of values whose first one is the node's value. Once bound, kind
// 50 sets all its values to 1.0 at each update without asking the effect; kind 51 keeps
// 0.0.
template <int32_t TypeId, uint32_t N>
class BlockReadbackNode : public ReadbackNode {
 public:
  float GetValue() override { return values[0]; }
  void Update() override;
  int32_t GetTypeId() const override { return TypeId; }

  std::array<float, N> values{};
};
using BlockReadbackNode50 = BlockReadbackNode<50, 128>;
using BlockReadbackNode51 = BlockReadbackNode<51, 256>;

// Record: u32 name index.
void InitReadbackNode(ReadbackNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);

}  // namespace starvane::sound
