// LevelCrossingNode: watches a node's value against a centre and a width and asks for one
// cue when it rises above centre + width and another when it falls below centre - width.
#pragma once

#include <cstdint>

#include "sound/banks/kinds/kind_support.h"

namespace starvane::sound {

class LevelCrossingNode : public SlotNode {
 public:
  // 0.0 while below (waiting for a rise), 1.0 otherwise.
  float GetValue() override { return SlotWord(kState) == kBelow ? 0.0f : 1.0f; }
  void Update() override;
  int32_t GetTypeId() const override { return 3; }

  static constexpr uint32_t kState = 0;
  static constexpr uint32_t kBelow = 1;
  static constexpr uint32_t kAbove = 0;

  int16_t input = -1;
  int16_t centre = -1;  // -1: 0.0
  int16_t width = -1;   // -1: 0.0
  int16_t riseCue = -1;
  int16_t fallCue = -1;
};

// Record: u32 name index, i16 input, centre and width nodes, i16 rise and fall cues.
// Loaded below.
void InitLevelCrossingNode(LevelCrossingNode& node, const uint8_t* data, SoundBank& bank,
                           uint32_t offset);

}  // namespace starvane::sound
