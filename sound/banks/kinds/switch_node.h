// SwitchNode: passes on the value of one of two nodes; cue programs flip, clear or set the
// choice.
#pragma once

#include <cstdint>

#include "sound/banks/sound_node.h"

namespace starvane::sound {

class SoundBank;

class SwitchNode : public SoundNode {
 public:
  // The on input while the state is 1, the off input for any other state.
  float GetValue() override;
  // 0 toggles (1 becomes 0, anything else 1), 1 clears, 2 sets; higher ops do nothing.
  void Trigger(uint16_t op) override;
  // No caller tests it; kept apart from every other kind's id.
  int32_t GetTypeId() const override { return 17; }

  SoundBank* bank = nullptr;
  int16_t offInput = -1;
  int16_t onInput = -1;
  uint32_t state = 0;  // starts on the off input
};

// Record: u32 name index, i16 on input, i16 off input.
void InitSwitchNode(SwitchNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);

}  // namespace starvane::sound
