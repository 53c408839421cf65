// Physical memory of the title: blocks that the audio library reads in place (wave-bank
// images). Here they are aligned host blocks.
#pragma once

#include <cstdint>

namespace console::kernel {

constexpr uint32_t kPhysicalAnyAddress = 0xFFFFFFFF;
constexpr uint32_t kPageReadWrite = 4;

// A block of `size` bytes on an `alignment` boundary (a power of two; 0 takes the
// platform's least); null when it cannot be had. The highest-address and protection
// arguments keep the console's signature: host blocks are read-write anywhere.
void* XPhysicalAlloc(uint32_t size, uint32_t highest_address, uint32_t alignment,
                     uint32_t protection);
// Frees a block of XPhysicalAlloc; null is ignored.
void XPhysicalFree(void* block);

}  // namespace console::kernel
