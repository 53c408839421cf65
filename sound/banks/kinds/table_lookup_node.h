// TableLookupNode: rounds a node's value to an integer position and returns the table entry
// there, clamped to the first and last entries; a table without entries gives 0.0.
#pragma once

#include <cstdint>

#include "sound/banks/grow_array.h"
#include "sound/banks/sound_node.h"

namespace starvane::sound {

class SoundBank;

class TableLookupNode : public SoundNode {
 public:
  float GetValue() override;
  int32_t GetTypeId() const override { return 26; }

  SoundBank* bank = nullptr;
  int16_t input = -1;
  int32_t base = 0;  // the position of entry 0
  GrowArray<float> table{1};
};

// Record: u32 name index, i32 base, i16 input, 2 unread bytes, u32 count n, n f32 entries.
void InitTableLookupNode(TableLookupNode& node, const uint8_t* data, SoundBank& bank,
                         uint32_t offset);

}  // namespace starvane::sound
