// SineNode: the sine of a node's value, computed on every read.
#pragma once

#include <cstdint>

#include "sound/banks/sound_node.h"

namespace starvane::sound {

class SoundBank;

class SineNode : public SoundNode {
 public:
  float GetValue() override;
  int32_t GetTypeId() const override { return 15; }

  SoundBank* bank = nullptr;
  int16_t child = -1;
};

// Record: u32 name index, i16 child. The kind has no variables.
void InitSineNode(SineNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);

}  // namespace starvane::sound
