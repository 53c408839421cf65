// Per-class free lists for entities: a destroyed entity's memory is kept for the next one
// of its class, so the thousands of shards an explosion makes cost no heap traffic after
// the first. A capped class gives null from a new-expression once its live count reaches
// the cap, and callers take their null path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace starvane {

// The blocks and the live count of class T.
template <typename T>
class EntityFreeList {
 public:
  // A kept block, else null.
  static void* Take() {
    void* block = free_;
    if (block != nullptr) {
      free_ = *static_cast<void**>(block);
      ++live_;
    }
    return block;
  }
  static void* Counted(void* block) {
    if (block != nullptr) {
      ++live_;
    }
    return block;
  }
  static void Keep(void* block) {
    if (block == nullptr) {
      return;
    }
    *static_cast<void**>(block) = free_;
    free_ = block;
    --live_;
  }
  static int32_t LiveCount() { return live_; }

 private:
  static inline void* free_ = nullptr;
  static inline int32_t live_ = 0;
};

// Derive as `class Craft : public Entity, public FreeListAllocated<Craft>`: operator new
// never gives null (the heap's failure throws).
template <typename T>
class FreeListAllocated {
 public:
  static void* operator new(std::size_t size) {
    void* block = EntityFreeList<T>::Take();
    return block != nullptr ? block : EntityFreeList<T>::Counted(::operator new(size));
  }
  static void operator delete(void* block) noexcept { EntityFreeList<T>::Keep(block); }
};

// The same with at most kCap live at once; beyond, a new-expression gives null.
template <typename T, int32_t kCap>
class CappedFreeListAllocated {
 public:
  static void* operator new(std::size_t size) noexcept {
    if (EntityFreeList<T>::LiveCount() >= kCap) {
      return nullptr;
    }
    void* block = EntityFreeList<T>::Take();
    return block != nullptr ? block
                            : EntityFreeList<T>::Counted(::operator new(size, std::nothrow));
  }
  static void operator delete(void* block) noexcept { EntityFreeList<T>::Keep(block); }
};

}  // namespace starvane
