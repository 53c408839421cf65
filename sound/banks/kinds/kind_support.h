// What the value kinds share: the layout of the kinds that keep their state in the bank's
// variable block, record reads, the symmetric rounding, cue requests and the sound clock.
#pragma once

#include <cstdint>

#include "sound/banks/big_endian.h"
#include "sound/banks/sound_bank.h"
#include "sound/banks/sound_node.h"

namespace starvane::sound {

// A kind whose mutable state lives in its share of the bank's variable block, so cue
// programs and the game can write it like any variable.
class SlotNode : public SoundNode {
 public:
  uint8_t* GetVariableSlot() override { return VariableSlot(*bank, variableOffset); }

  float SlotFloat(uint32_t at) const {
    return LoadBeFloat(VariableSlot(*bank, variableOffset) + at);
  }
  void SetSlotFloat(uint32_t at, float value) {
    StoreBeFloat(VariableSlot(*bank, variableOffset) + at, value);
  }
  uint32_t SlotWord(uint32_t at) const {
    return LoadBe32(VariableSlot(*bank, variableOffset) + at);
  }
  void SetSlotWord(uint32_t at, uint32_t value) {
    StoreBe32(VariableSlot(*bank, variableOffset) + at, value);
  }

  SoundBank* bank = nullptr;
  uint32_t variableOffset = 0;
};

// Stores the bank and the offset and takes the name; the kind then copies its fields.
void LoadSlotNode(SlotNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);

// A node or cue index of a record.
inline int16_t RecordIndex(const uint8_t* data, uint32_t at) {
  return static_cast<int16_t>(LoadBe16(data + at));
}

// To the nearest integer, halves away from zero: RoundingOffset is added to values at or
// above 0.0 and taken from others (NaN too), then the sum is truncated, saturating.
int32_t RoundToInt32(float value);

// Asks the bank's cue `index` to run at the next update; -1 or an index the bank does not
// hold requests nothing.
void RequestBankCue(SoundBank& bank, int16_t index);

// The engine's clock as the kinds read it.
uint32_t CurrentSoundTick();
float SoundTicksPerSecond();

}  // namespace starvane::sound
