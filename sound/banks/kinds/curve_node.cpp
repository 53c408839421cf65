/*
 * Evaluates a piecewise linear curve whose points are pool blocks and whose tick stamp, last input
 * and output sit in the bank's variable block. InitCurveNode comes first because it sizes the
 * point table; the two SetCurvePoint functions then fill the table through StorePoint. GetValue
 * searches it on demand, and ReleaseOwned hands the blocks back.
 */
#include "sound/banks/kinds/curve_node.h"

#include <cmath>

namespace starvane::sound {
namespace {

void StorePoint(CurveNode& node, uint32_t index, float x, float y, int16_t child) {
  if (index >= node.points.count) {
    return;
  }
  // Allocated before the old block is freed, so a failed allocation leaves the slot's earlier
  // point in place.
  void* block = PoolAlloc(node.bank->pool, sizeof(CurvePoint), alignof(CurvePoint));
  if (block == nullptr) {
    return;
  }
  if (node.points[index] != nullptr) {
    PoolFree(node.bank->pool, node.points[index]);
  }
  node.points[index] = new (block) CurvePoint{x, y, child};
}

}  // namespace

float CurveNode::GetValue() {
  const uint32_t tick = CurrentSoundTick();
  if (SlotWord(kLastTick) == tick) {
    return SlotFloat(kOutput);
  }
  SetSlotWord(kLastTick, tick);
  if (input == -1) {
    return 0.0f;
  }
  const float x = ChildValue(*bank, input);
  // With constant points only, an unchanged input must give the same output, so the search is
  // skipped. A node point can change while x stays the same, which is why childPoints turns this
  // shortcut off.
  if (childPoints == 0 && x == SlotFloat(kLastInput) && SlotFloat(kOutput) != 0.0f) {
    return SlotFloat(kOutput);
  }
  SetSlotFloat(kLastInput, x);
  auto value = [this](const CurvePoint& p) {
    return p.child == -1 ? p.y : ChildValue(*bank, p.child);
  };
  const CurvePoint* first = nullptr;
  const CurvePoint* last = nullptr;
  // Finds the outermost points that are filled in. The comparisons that follow rely on the points
  // being in ascending x order.
  for (const CurvePoint* p : points) {
    if (p != nullptr) {
      first = first == nullptr ? p : first;
      last = p;
    }
  }
  float result = 0.0f;
  if (first == nullptr) {
    result = 0.0f;
  } else if (x <= first->x) {
    result = value(*first);
  } else if (x >= last->x) {
    result = value(*last);
  } else {
    // An input that is not a number finds no segment and takes the last point's value.
    const CurvePoint* lower = first;
    const CurvePoint* upper = last;
    // Moves lower up until a point at or above x is found. For points (0, 0), (10, 1), (20, 3) and
    // x = 15, lower stops at 10 and upper at 20; t is 0.5, low is 0.5 and the result is 2.0.
    for (const CurvePoint* p : points) {
      if (p != nullptr && p != first) {
        if (x <= p->x) {
          upper = p;
          break;
        }
        lower = p;
      }
    }
    // The width test keeps the division from a zero divisor when two points share a key.
    if (x <= upper->x && upper->x > lower->x) {
      const float t = (x - lower->x) / (upper->x - lower->x);
      const float low = (1.0f - t) * value(*lower);
      result = std::fma(t, value(*upper), low);
    } else {
      result = value(*upper);  // no segment, or one of zero width
    }
  }
  SetSlotFloat(kOutput, result);
  return result;
}

void CurveNode::ReleaseOwned(PagePool& pool) {
  for (uint32_t i = 0; i < points.count; ++i) {
    if (points[i] != nullptr) {
      PoolFree(pool, points[i]);
      points[i] = nullptr;
    }
  }
  ReleaseSoundNodeName(*this, pool);
}

void InitCurveNode(CurveNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset) {
  LoadSlotNode(node, data, bank, offset);
  node.input = RecordIndex(data, 4);
  node.SetSlotWord(CurveNode::kLastTick, 0);
  node.SetSlotFloat(CurveNode::kLastInput, 0.0f);
  node.SetSlotFloat(CurveNode::kOutput, 0.0f);
  node.childPoints = 0;
  // Read as signed, so a stored 0xFFFFFFFF is -1 and gives an empty table, not a huge one.
  const auto count = static_cast<int32_t>(LoadBe32(data + 8));
  GrowArraySetSize(node.points, count > 0 ? static_cast<uint32_t>(count) : 0);
}

void SetCurvePointValue(CurveNode& node, uint32_t index, const uint8_t* data) {
  StorePoint(node, index, LoadBeFloat(data), LoadBeFloat(data + 4), -1);
}

void SetCurvePointNode(CurveNode& node, uint32_t index, const uint8_t* data) {
  // Stays 1 even if a constant later replaces this point; that costs only the shortcut in
  // GetValue.
  node.childPoints = 1;
  StorePoint(node, index, LoadBeFloat(data), 0.0f, RecordIndex(data, 4));
}

}  // namespace starvane::sound
