// PagePool: the bump allocator over 4096-byte pages that sound nodes, their names and their
// small side blocks come from. Freed blocks are only counted by their page; memory returns
// when the pool is destroyed.
#pragma once

#include <cstdint>

#include "sound/banks/grow_array.h"

namespace starvane::sound {

inline constexpr uint32_t kPoolPageBytes = 4096;

struct PoolPage {
  alignas(16) uint8_t bytes[kPoolPageBytes];
  uint32_t used = 0;  // bytes handed out from the start, a multiple of 4
  uint32_t live = 0;  // blocks handed out and not given back
};

class PagePool {
 public:
  PagePool();  // one empty page
  ~PagePool();
  PagePool(const PagePool&) = delete;
  PagePool& operator=(const PagePool&) = delete;

  GrowArray<PoolPage*> pages;  // the last page is the one allocated from
};

// A block of `size` bytes from the current page, starting at a multiple of `align` (4, or
// more for host objects). A request that does not fit appends one empty page and is served
// from it; a size that no page can hold (4096 or more) gives null, the new page staying.
// The memory is not cleared.
void* PoolAlloc(PagePool& pool, uint32_t size, uint32_t align = 4);

// Gives a block back to the page that holds it; a pointer of no page changes nothing.
void PoolFree(PagePool& pool, const void* block);

}  // namespace starvane::sound
