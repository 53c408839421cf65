/*
 * Supplies the common loading step, rounding, cue requests and clock of the value kinds, reading
 * tuning and engine state afresh at each call.
 */
#include "sound/banks/kinds/kind_support.h"

#include "game/core/float_ops.h"
#include "sound/banks/cue.h"
#include "sound/banks/kinds/kind_tuning.h"
#include "sound/engine/sound_engine.h"

namespace starvane::sound {

// Comes first in a kind's init, because the slot accessors need the bank and offset; the variables
// themselves are left for the kind to set.
void LoadSlotNode(SlotNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset) {
  node.bank = &bank;
  node.variableOffset = offset;
  node.name = LoadNodeName(bank, LoadBe32(data));
}

int32_t RoundToInt32(float value) {
  const float offset = GetSoundNodeKindTuning().roundingOffset;
  // With an offset of 0.5, 2.5 becomes 3 and -2.5 becomes -3.
  const float rounded = value >= 0.0f ? value + offset : value - offset;
  return TruncateToInt32(rounded);
}

void RequestBankCue(SoundBank& bank, int16_t index) {
  if (index < 0 || static_cast<uint32_t>(index) >= bank.cues.count) {
    return;
  }
  if (Cue* cue = bank.cues[index]) {
    TriggerCue(*cue);
  }
}

uint32_t CurrentSoundTick() {
  return SoundGlobals().soundTickCount;
}

float SoundTicksPerSecond() {
  return static_cast<float>(SoundGlobals().soundTickRate);
}

}  // namespace starvane::sound
