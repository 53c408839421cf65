// CrossfadeNode: a blend of two node values by a third, shaped by an exponent and
// evaluated at most once per sound tick.
#pragma once

#include <cstdint>

#include "sound/banks/sound_node.h"

namespace starvane::sound {

class SoundBank;

class CrossfadeNode : public SoundNode {
 public:
  // a = from, b = to, t = mix: (1 - t) * a + t * b with exponent 1.0, otherwise
  // a * (1 - t)^e + b * t^e.
  float GetValue() override;
  int32_t GetTypeId() const override { return 41; }

  SoundBank* bank = nullptr;
  int16_t from = -1;
  int16_t to = -1;
  int16_t mix = -1;
  uint32_t lastTick = 0;
  float cachedValue = 0.0f;
  float exponent = 1.0f;
};

// Record: u32 name index, i16 from, to and mix, 2 unread bytes, f32 exponent. The 8 bytes
// of variables the kind reserves stay unused.
void InitCrossfadeNode(CrossfadeNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);

}  // namespace starvane::sound
