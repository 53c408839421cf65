// CurveNode: maps a node's value through a list of points by linear interpolation, at most
// once per sound tick. A point's value is its own constant or another node's value.
#pragma once

#include <cstdint>

#include "sound/banks/kinds/kind_support.h"
#include "sound/banks/node_sub_chunks.h"

namespace starvane::sound {

class CurveNode : public SlotNode {
 public:
  // Below the first key the first point's value, above the last key the last point's, in
  // between the interpolation of the two points around the input. Points the bank file left
  // null are passed over; without any point the value is 0.0. A cached output of 0.0 is
  // always evaluated again.
  float GetValue() override;
  int32_t GetTypeId() const override { return 13; }
  CurvePointList* GetCurvePoints() override { return &list; }
  // Gives every point back to the pool, then the name.
  void ReleaseOwned(PagePool& pool) override;

  static constexpr uint32_t kLastTick = 0;
  static constexpr uint32_t kLastInput = 4;
  static constexpr uint32_t kOutput = 8;

  int16_t input = -1;
  CurvePointList list;  // in the order of the bank file's point sub-chunks
};

// Record: u32 name index, i16 input, 2 unread bytes, u32 point count (a count below 1
// gives no points). Every point starts null; the parser fills them from the node's point
// sub-chunks.
void InitCurveNode(CurveNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);

}  // namespace starvane::sound
