// TimerNode: a stopwatch that cue programs run, stop and reset. While it runs it advances
// by a rate node's value per second and, once it reaches a threshold node's value, asks
// for its cue on every update.
#pragma once

#include <cstdint>

#include "sound/banks/kinds/kind_support.h"

namespace starvane::sound {

class TimerNode : public SlotNode {
 public:
  float GetValue() override { return SlotFloat(kElapsed); }
  // 0 runs, 1 stops, 2 sets the time back to 0.0; other ops, negative ones too, do nothing.
  void Trigger(uint16_t op) override;
  void Update() override;
  int32_t GetTypeId() const override { return 2; }

  static constexpr uint32_t kStopped = 0;
  static constexpr uint32_t kElapsed = 4;

  int16_t rate = -1;
  int16_t threshold = -1;  // -1: never asks
  int16_t cue = -1;        // -1: never asks
};

// Record: u32 name index, i16 rate node, i16 threshold node, i16 cue. Loaded stopped at 0.0.
void InitTimerNode(TimerNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);

}  // namespace starvane::sound
