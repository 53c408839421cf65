/*
 * Replaces the program's global allocation operators so that heap use is tracked in two shared
 * atomics, the bytes held now and the highest level reached. The throwing forms go through
 * AllocateOrThrow, the nothrow forms straight to Allocate, and the deletes to Release.
 * Constructing a HeapPeak sets the shared peak back to the current level, so a newer HeapPeak also
 * restarts the measurement of an older one still alive.
 */
#include "tests/sound_banks/heap_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace starvane::sound::test {
namespace {

std::atomic<size_t> held{0};
std::atomic<size_t> peak{0};

// Counts what malloc_usable_size reports, not the size asked for, because Release gets only a
// pointer and has to subtract the same number. A null block leaves both counters alone.
void* Counted(void* block) {
  if (block != nullptr) {
    const size_t now = held.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    size_t top = peak.load();
    // A failed exchange reloads top, so the loop ends once this thread has stored its value or
    // another has published one at least as high.
    while (now > top && !peak.compare_exchange_weak(top, now)) {
    }
  }
  return block;
}

void* Allocate(size_t size, size_t alignment) {
  void* block = nullptr;
  // The plain forms pass alignment 0 and take the malloc branch; blocks from either branch can be
  // given back with free. A size of 0 becomes 1 because operator new has to return a real block
  // for it.
  if (alignment <= alignof(std::max_align_t)) {
    block = std::malloc(size == 0 ? 1 : size);
  } else if (posix_memalign(&block, alignment, size == 0 ? 1 : size) != 0) {
    block = nullptr;
  }
  return Counted(block);
}

void Release(void* block) {
  if (block != nullptr) {
    held.fetch_sub(malloc_usable_size(block));
    std::free(block);
  }
}

void* AllocateOrThrow(size_t size, size_t alignment) {
  void* block = Allocate(size, alignment);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  return block;
}

}  // namespace

HeapPeak::HeapPeak() : start_(held.load()) {
  peak.store(start_);
}

size_t HeapPeak::bytes() const {
  const size_t top = peak.load();
  // With 1000 bytes held at the start and a top of 1300 this gives 300, even after those 300 are
  // freed.
  return top > start_ ? top - start_ : 0;
}

}  // namespace starvane::sound::test

using starvane::sound::test::Allocate;
using starvane::sound::test::AllocateOrThrow;
using starvane::sound::test::Release;

void* operator new(size_t size) {
  return AllocateOrThrow(size, 0);
}
void* operator new[](size_t size) {
  return AllocateOrThrow(size, 0);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, 0);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size, 0);
}
void* operator new(size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return AllocateOrThrow(size, static_cast<size_t>(alignment));
}
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<size_t>(alignment));
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return Allocate(size, static_cast<size_t>(alignment));
}
void operator delete(void* block) noexcept {
  Release(block);
}
void operator delete[](void* block) noexcept {
  Release(block);
}
void operator delete(void* block, size_t) noexcept {
  Release(block);
}
void operator delete[](void* block, size_t) noexcept {
  Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  Release(block);
}
void operator delete(void* block, size_t, std::align_val_t) noexcept {
  Release(block);
}
void operator delete[](void* block, size_t, std::align_val_t) noexcept {
  Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  Release(block);
}
