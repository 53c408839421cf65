/*
 * Hands out blocks by moving an offset through the last page. PoolAlloc tries that page, then once
 * more on a fresh one; room left in earlier pages is not tried again. PoolFree finds the page by
 * address and lowers its live count.
 */
#include "sound/banks/page_pool.h"

#include <cassert>

namespace starvane::sound {
namespace {

// `multiple` must be a power of two for the mask to work: 13 with 4 gives 16 & ~3 = 16.
uint32_t RoundUp(uint32_t value, uint32_t multiple) {
  return (value + multiple - 1) & ~(multiple - 1);
}

void AppendPage(PagePool& pool) {
  GrowArraySetSize(pool.pages, pool.pages.count + 1);
  pool.pages[pool.pages.count - 1] = new PoolPage();
}

// Serves the block from `page` when it fits below the last byte of the page.
void* TakeFrom(PoolPage& page, uint32_t size, uint32_t align) {
  // The 64-bit sum cannot wrap for a huge size. An empty page serves at most 4095 bytes.
  const uint64_t start = RoundUp(page.used, align);
  if (start + size > kPoolPageBytes - 1) {
    return nullptr;
  }
  page.used = static_cast<uint32_t>(start + RoundUp(size, 4));
  page.live += 1;
  return page.bytes + start;
}

}  // namespace

// PoolAlloc indexes the last page unchecked, so one must exist from the start.
PagePool::PagePool() {
  AppendPage(*this);
}

PagePool::~PagePool() {
  for (PoolPage* page : pages) {
    delete page;
  }
  GrowArraySetSize(pages, 0);
}

void* PoolAlloc(PagePool& pool, uint32_t size, uint32_t align) {
  assert(align >= 4 && align <= 16 && (align & (align - 1)) == 0);
  if (void* block = TakeFrom(*pool.pages[pool.pages.count - 1], size, align)) {
    return block;
  }
  AppendPage(pool);
  return TakeFrom(*pool.pages[pool.pages.count - 1], size, align);
}

void PoolFree(PagePool& pool, const void* block) {
  const auto* byte = static_cast<const uint8_t*>(block);
  for (PoolPage* page : pool.pages) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(page->bytes);
    const uintptr_t at = reinterpret_cast<uintptr_t>(byte);
    if (at >= start && at - start < kPoolPageBytes) {
      page->live -= 1;
      return;
    }
  }
}

}  // namespace starvane::sound
