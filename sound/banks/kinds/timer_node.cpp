/*
 * Accumulates time in the node's slot on each running update and requests a cue while that time is
 * at or past a threshold.
 */
#include "sound/banks/kinds/timer_node.h"

namespace starvane::sound {

void TimerNode::Trigger(uint16_t op) {
  switch (static_cast<int16_t>(op)) {
    case 0:
      SetSlotWord(kStopped, 0);
      return;
    case 1:
      SetSlotWord(kStopped, 1);
      return;
    case 2:
      SetSlotFloat(kElapsed, 0.0f);
      return;
    default:
      return;
  }
}

void TimerNode::Update() {
  if (SlotWord(kStopped) != 0) {
    return;
  }
  // The rate is per second: at 50 ticks a second, a rate of 1.0 adds 0.02 per update.
  const float step = ChildValue(*bank, rate) / SoundTicksPerSecond();
  const float elapsed = SlotFloat(kElapsed) + step;
  // Stored before the checks below, so time also advances without a threshold or cue.
  SetSlotFloat(kElapsed, elapsed);
  if (threshold == -1 || cue == -1) {
    return;
  }
  if (elapsed >= ChildValue(*bank, threshold)) {
    RequestBankCue(*bank, cue);
  }
}

void InitTimerNode(TimerNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset) {
  LoadSlotNode(node, data, bank, offset);
  node.rate = RecordIndex(data, 4);
  node.threshold = RecordIndex(data, 6);
  node.cue = RecordIndex(data, 8);
  node.SetSlotWord(TimerNode::kStopped, 1);
  node.SetSlotFloat(TimerNode::kElapsed, 0.0f);
}

}  // namespace starvane::sound
