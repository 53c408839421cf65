/*
 * Computes a value from a list of child nodes by asking the children afresh on every call, with
 * nothing cached in between. Each calculation starts from the first child instead of a neutral
 * number, which is why the empty list is answered separately before any index is read. The two
 * loaders set the bank pointer and the child indices that these calls depend on.
 */
#include "sound/banks/kinds/list_nodes.h"

#include "sound/banks/big_endian.h"
#include "sound/banks/kinds/kind_support.h"
#include "sound/banks/sound_bank.h"

namespace starvane::sound {
namespace {

// The walk of the minimum and maximum: `keeps(r, v)` tells when the current value r stays
// against a child's value v; otherwise the child is asked again and its answer taken.
template <typename Keeps>
float SelectChild(const SoundBank& bank, const GrowArray<int16_t>& children, Keeps keeps) {
  if (children.count == 0) {
    return 0.0f;
  }
  float current = ChildValue(bank, children[0]);
  for (uint32_t i = 1; i < children.count; ++i) {
    const float value = ChildValue(bank, children[i]);
    // For the minimum, readings of 5 and then 3 fail the test 5 < 3, so the second child is read
    // again and kept. A comparison with a NaN is false as well, so the later child is then taken.
    if (!keeps(current, value)) {
      current = ChildValue(bank, children[i]);
    }
  }
  return current;
}

}  // namespace

float ProductNode::GetValue() {
  if (childCount == 0) {
    return 0.0f;
  }
  float product = ChildValue(*bank, childIndices[0]);
  for (uint32_t i = 1; i < childCount; ++i) {
    product = product * ChildValue(*bank, childIndices[i]);
  }
  return product;
}

float SumNode::GetValue() {
  if (childIndices.count == 0) {
    return 0.0f;
  }
  float sum = ChildValue(*bank, childIndices[0]);
  for (uint32_t i = 1; i < childIndices.count; ++i) {
    sum = sum + ChildValue(*bank, childIndices[i]);
  }
  return sum;
}

float MinimumNode::GetValue() {
  return SelectChild(*bank, childIndices, [](float r, float v) { return r < v; });
}

float MaximumNode::GetValue() {
  return SelectChild(*bank, childIndices, [](float r, float v) { return v < r; });
}

void InitProductNode(ProductNode& node, const uint8_t* data, SoundBank& bank, uint32_t /*offset*/) {
  node.bank = &bank;
  node.childCount = LoadBe32(data + 4);
  node.childIndices = std::make_unique<int16_t[]>(node.childCount);
  for (uint32_t i = 0; i < node.childCount; ++i) {
    // Indices are two bytes apart from byte 8, so child 3 comes from byte 14.
    node.childIndices[i] = RecordIndex(data, 8 + 2 * i);
  }
  node.name = LoadNodeName(bank, LoadBe32(data));
}

void InitChildListNode(ChildListNode& node, const uint8_t* data, SoundBank& bank,
                       uint32_t /*offset*/) {
  node.bank = &bank;
  const uint32_t count = LoadBe32(data + 4);
  // The array is sized first because the loop writes its entries by index.
  GrowArraySetSize16(node.childIndices, count);
  for (uint32_t i = 0; i < count; ++i) {
    node.childIndices[i] = RecordIndex(data, 8 + 2 * i);
  }
  node.name = LoadNodeName(bank, LoadBe32(data));
}

}  // namespace starvane::sound
