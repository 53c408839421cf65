/*
 * Hands out zeroed, 64-byte-aligned blocks against a budget that shrinks with each one, and keeps
 * them until the object is destroyed.
 */
#include "console/audio/effect_memory.h"

#include <cstring>
#include <new>

namespace console::audio {

void* EffectMemory::Alloc(uint32_t byte_size) {
  if (byte_size == 0 || byte_size > budget_) {
    return nullptr;
  }
  void* block = ::operator new(byte_size, kAlignment, std::nothrow);
  if (block == nullptr) {
    return nullptr;
  }
  budget_ -= byte_size;
  std::memset(block, 0, byte_size);
  blocks_.emplace_back(block);
  return block;
}

}  // namespace console::audio
