/*
 * Hands out stack blocks by exact-size reuse first and otherwise by moving next_ upward, with one
 * mutex over both the free list and next_.
 */
#include "kiln/runtime/guest_stacks.h"

#include <algorithm>
#include <cstring>

namespace kiln::runtime {

std::optional<GuestStack> GuestStackArena::Allocate(uint32_t size) {
  if (size == 0 || size > kRangeEnd - kRangeBegin) {
    return std::nullopt;
  }
  // The size check above keeps this from wrapping; 0x1001 becomes 0x2000, and 0x1000 stays.
  size = (size + 0xFFF) & ~0xFFFu;
  std::lock_guard lock(mutex_);
  auto reusable = std::find_if(free_.begin(), free_.end(),
                               [size](const GuestStack& s) { return s.size == size; });
  if (reusable != free_.end()) {
    GuestStack stack = *reusable;
    free_.erase(reusable);
    std::memset(memory_.HostAddress(stack.base), 0, stack.size);
    return stack;
  }
  if (uint64_t{next_} + kGuardSize + size > kRangeEnd) {
    return std::nullopt;
  }
  GuestStack stack{next_ + kGuardSize, size};
  if (!memory_.Commit(stack.base, stack.size)) {
    return std::nullopt;
  }
  // Moves only after the commit succeeded, so a failed one uses up no range.
  next_ = stack.top();
  return stack;
}

void GuestStackArena::Free(const GuestStack& stack) {
  std::lock_guard lock(mutex_);
  free_.push_back(stack);
}

}  // namespace kiln::runtime
