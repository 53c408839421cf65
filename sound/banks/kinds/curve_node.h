// CurveNode: maps a node's value through a list of points by linear interpolation, at most
// once per sound tick. A point's value is its own constant or another node's value.
#pragma once

#include <cstdint>

#include "sound/banks/grow_array.h"
#include "sound/banks/kinds/kind_support.h"

namespace starvane::sound {

// A block of the node pool.
struct CurvePoint {
  float x;
  float y;        // the value of a constant point, 0.0 for a node point
  int16_t child;  // -1 for a constant point
};

class CurveNode : public SlotNode {
 public:
  // Below the first key the first point's value, above the last key the last point's, in
  // between the interpolation of the two points around the input. Points the bank file left
  // null are passed over; without any point the value is 0.0. A cached output of 0.0 is
  // always evaluated again.
  float GetValue() override;
  int32_t GetTypeId() const override { return 13; }
  // Gives every point back to the pool, then the name.
  void ReleaseOwned(PagePool& pool) override;

  static constexpr uint32_t kLastTick = 0;
  static constexpr uint32_t kLastInput = 4;
  static constexpr uint32_t kOutput = 8;

  int16_t input = -1;
  uint8_t childPoints = 0;  // 1 once any point takes its value from a node
  GrowArray<CurvePoint*> points{1};
};

// Record: u32 name index, i16 input, 2 unread bytes, u32 point count (a count below 1
// gives no points). Every point starts null; the bank's point sub-chunks fill them.
void InitCurveNode(CurveNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);
// Point `index` from a sub-chunk record {f32 key, f32 value} or {f32 key, i16 node}; an
// index beyond the point count is ignored.
void SetCurvePointValue(CurveNode& node, uint32_t index, const uint8_t* data);
void SetCurvePointNode(CurveNode& node, uint32_t index, const uint8_t* data);

}  // namespace starvane::sound
