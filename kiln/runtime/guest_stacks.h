// Guest thread stacks: committed blocks in their own range of guest memory, each above an
// uncommitted guard page, handed back for reuse when a thread ends.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "kiln/runtime/guest_memory.h"

namespace kiln::runtime {

struct GuestStack {
  uint32_t base = 0;  // lowest address
  uint32_t size = 0;
  uint32_t top() const { return base + size; }
};

class GuestStackArena {
 public:
  static constexpr uint32_t kRangeBegin = 0x70000000;
  static constexpr uint32_t kRangeEnd = 0x7F000000;  // below the GPU register block
  static constexpr uint32_t kGuardSize = 0x1000;

  explicit GuestStackArena(GuestMemory& memory) : memory_(memory) {}

  // A zeroed block of `size` bytes rounded up to 4 KB; none when the range is used up.
  std::optional<GuestStack> Allocate(uint32_t size);
  void Free(const GuestStack& stack);

 private:
  GuestMemory& memory_;
  std::mutex mutex_;
  uint32_t next_ = kRangeBegin;
  std::vector<GuestStack> free_;
};

}  // namespace kiln::runtime
