// The child-list kinds: the product, sum, minimum and maximum of a list of node values,
// computed each time they are asked. A list of one child gives that child's value and an
// empty list 0.0.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/banks/grow_array.h"
#include "sound/banks/sound_node.h"

namespace starvane::sound {

class SoundBank;

class ProductNode : public SoundNode {
 public:
  float GetValue() override;
  int32_t GetTypeId() const override { return 11; }

  SoundBank* bank = nullptr;
  uint32_t childCount = 0;
  std::unique_ptr<int16_t[]> childIndices;  // freed with the node
};

// The three kinds whose list is a growable array.
class ChildListNode : public SoundNode {
 public:
  SoundBank* bank = nullptr;
  GrowArray<int16_t> childIndices{1};
};

class SumNode : public ChildListNode {
 public:
  float GetValue() override;
  int32_t GetTypeId() const override { return 4; }
};

// Both keep the second reading of the child that wins a comparison (ties go to the later
// child), so a child whose value changes between readings gives its second answer.
class MinimumNode : public ChildListNode {
 public:
  float GetValue() override;
  int32_t GetTypeId() const override { return 18; }
};

class MaximumNode : public ChildListNode {
 public:
  float GetValue() override;
  int32_t GetTypeId() const override { return 19; }
};

// Record: u32 name index, u32 count n, n i16 child indices. The variable offset is unused.
void InitProductNode(ProductNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);
void InitChildListNode(ChildListNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);

}  // namespace starvane::sound
