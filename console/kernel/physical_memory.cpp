#include "console/kernel/physical_memory.h"

#include <cstddef>
#include <cstdlib>

namespace console::kernel {

void* XPhysicalAlloc(uint32_t size, uint32_t /*highest_address*/, uint32_t alignment,
                     uint32_t /*protection*/) {
  size_t align = alignment == 0 ? alignof(std::max_align_t) : alignment;
  if ((align & (align - 1)) != 0) {
    return nullptr;
  }
  if (align < sizeof(void*)) {
    align = sizeof(void*);
  }
  // aligned_alloc wants a whole number of alignments, and at least one.
  const size_t rounded = (size_t{size} + align - 1) / align * align;
  return std::aligned_alloc(align, rounded == 0 ? align : rounded);
}

void XPhysicalFree(void* block) {
  std::free(block);
}

}  // namespace console::kernel
