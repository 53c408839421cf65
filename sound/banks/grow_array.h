// GrowArray: the growable table of the sound code (node tables, child lists, string tables,
// the chunk-file cache, the page pool's page list). Its block holds
// (count / growStep + 1) * growStep elements and is replaced only when count / growStep
// changes, so a table with step 1 is reallocated on every change of its count.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace starvane::sound {

template <typename T>
class GrowArray {
  static_assert(std::is_trivially_copyable_v<T>, "elements are copied and zeroed as bytes");

 public:
  explicit GrowArray(uint32_t grow_step = 1) : growStep(grow_step < 1 ? 1 : grow_step) {}
  ~GrowArray() { delete[] data; }
  GrowArray(const GrowArray&) = delete;
  GrowArray& operator=(const GrowArray&) = delete;

  // Elements the block holds; 0 without a block.
  uint32_t capacity() const { return data == nullptr ? 0 : capacity_; }

  T& operator[](uint32_t i) { return data[i]; }
  const T& operator[](uint32_t i) const { return data[i]; }
  T* begin() { return data; }
  T* end() { return data + count; }
  const T* begin() const { return data; }
  const T* end() const { return data + count; }

  uint32_t growStep;
  uint32_t count = 0;
  T* data = nullptr;

 private:
  template <typename U>
  friend void GrowArraySetSize(GrowArray<U>& array, uint32_t n);
  uint32_t capacity_ = 0;
};

// Sets the count to n. New elements are zero; a capacity whose byte size does not fit in
// 32 bits throws std::bad_alloc, as the general heap does for an impossible request.
template <typename T>
void GrowArraySetSize(GrowArray<T>& array, uint32_t n) {
  if (n == 0) {
    delete[] array.data;
    array.data = nullptr;
    array.count = 0;
    array.capacity_ = 0;
    return;
  }
  const uint32_t q_new = n / array.growStep;
  if (array.data != nullptr && q_new == array.count / array.growStep) {
    array.count = n;
    return;
  }
  const uint64_t capacity = (uint64_t{q_new} + 1) * array.growStep;
  if (capacity > 0xFFFFFFFFull / sizeof(T)) {
    throw std::bad_alloc();
  }
  T* block = new T[capacity];
  const uint32_t keep = std::min(n, array.count);
  if (keep > 0) {
    std::memcpy(block, array.data, size_t{keep} * sizeof(T));
  }
  std::memset(static_cast<void*>(block + keep), 0, size_t{n - keep} * sizeof(T));
  delete[] array.data;
  array.data = block;
  array.count = n;
  array.capacity_ = static_cast<uint32_t>(capacity);
}

// The 2-byte form used by the 16-bit node-index lists.
template <typename T>
void GrowArraySetSize16(GrowArray<T>& array, uint32_t n) {
  static_assert(sizeof(T) == 2, "16-bit lists only");
  GrowArraySetSize(array, n);
}

// Appends one 16-bit value and returns its index.
template <typename T>
uint32_t GrowArrayPush16(GrowArray<T>& array, const T* value) {
  GrowArraySetSize16(array, array.count + 1);
  array[array.count - 1] = *value;
  return array.count - 1;
}

}  // namespace starvane::sound
