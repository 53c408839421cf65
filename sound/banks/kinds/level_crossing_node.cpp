/*
 * Turns a node's value into two alternating cues with a dead band between them. Loading sets the
 * state to wait for a rise, and each update tests just the edge that the state waits for.
 */
#include "sound/banks/kinds/level_crossing_node.h"

namespace starvane::sound {

void LevelCrossingNode::Update() {
  const float c = ChildValue(*bank, centre);
  const float w = ChildValue(*bank, width);
  const uint32_t state = SlotWord(kState);
  // A value equal to an edge, or not a number, never switches.
  if (state == kBelow) {
    // With centre 10 and width 2, 12.5 requests the rise cue, a later 9 nothing, and 7.5 the fall
    // cue.
    if (ChildValue(*bank, input) > c + w) {
      SetSlotWord(kState, kAbove);
      RequestBankCue(*bank, riseCue);
    }
  } else if (state == kAbove) {
    if (ChildValue(*bank, input) < c - w) {
      SetSlotWord(kState, kBelow);
      RequestBankCue(*bank, fallCue);
    }
  }
}

void InitLevelCrossingNode(LevelCrossingNode& node, const uint8_t* data, SoundBank& bank,
                           uint32_t offset) {
  LoadSlotNode(node, data, bank, offset);
  node.input = RecordIndex(data, 4);
  node.centre = RecordIndex(data, 6);
  node.width = RecordIndex(data, 8);
  node.riseCue = RecordIndex(data, 10);
  node.fallCue = RecordIndex(data, 12);
  node.SetSlotWord(LevelCrossingNode::kState, LevelCrossingNode::kBelow);
}

}  // namespace starvane::sound
