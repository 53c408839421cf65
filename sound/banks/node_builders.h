// How the parser makes the node kinds that are built: per kind position, its record size in
// the node pool and its initialiser. A position without a builder is left an empty slot.
#pragma once

#include <cstdint>
#include <new>
#include <span>

#include "sound/banks/page_pool.h"

namespace starvane::sound {

class SoundBank;
class SoundNode;

struct NodeBuilder {
  uint32_t position;  // the kind's place in the keyword order
  // Constructs the node in the pool, its fields at their creation values; null when the
  // pool cannot hold it.
  SoundNode* (*create)(PagePool& pool);
  // (node, data record, bank, variable offset; the offset is 0 for kinds without a share)
  void (*init)(SoundNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);
};

// The game's node kinds.
std::span<const NodeBuilder> GameNodeBuilders();

// The builder's initialiser for a kind whose own takes its node type.
template <typename T, void (*Init)(T&, const uint8_t*, SoundBank&, uint32_t)>
void InitAs(SoundNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset) {
  Init(static_cast<T&>(node), data, bank, offset);
}

// Constructs a T in a block of the node pool.
template <typename T>
SoundNode* CreatePoolNode(PagePool& pool) {
  void* block = PoolAlloc(pool, sizeof(T), alignof(T));
  return block == nullptr ? nullptr : new (block) T();
}

}  // namespace starvane::sound
