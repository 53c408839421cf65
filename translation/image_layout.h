// Where the title lies in guest memory, and the indirect-call lookup region right behind
// the image: one 8-byte host function pointer (host byte order) for every 4-byte word of
// the code plus 0x10000 bytes, zero where no function starts.
#pragma once

#include <cstdint>

namespace translation {

inline constexpr uint32_t kGuestImageBase = 0x82000000;
inline constexpr uint32_t kGuestImageSize = 0x00120000;
inline constexpr uint32_t kGuestCodeBase = 0x82020000;
inline constexpr uint32_t kGuestCodeSize = 0x000C2A34;

// Guest bytes, from the code base on, that have a lookup slot per word. Wide enough for
// any image description, so a bad one cannot wrap.
constexpr uint64_t LookupSpan(uint32_t code_size) {
  return uint64_t{code_size} + 0x10000;
}
constexpr uint64_t LookupRegionBase(uint32_t image_base, uint32_t image_size) {
  return uint64_t{image_base} + image_size;
}
constexpr uint64_t LookupRegionSize(uint32_t code_size) {
  return 2 * LookupSpan(code_size);
}
// The slot of the word `offset` bytes above the code base. Branch targets ignore their
// two low bits, so an unaligned target shares its word's slot.
constexpr uint32_t LookupSlotOffset(uint32_t offset) {
  return 2 * (offset & ~3u);
}

inline constexpr uint32_t kLookupRegionBase =
    static_cast<uint32_t>(LookupRegionBase(kGuestImageBase, kGuestImageSize));
inline constexpr uint32_t kLookupSpan = static_cast<uint32_t>(LookupSpan(kGuestCodeSize));

static_assert(kLookupRegionBase == 0x82120000);
static_assert(kLookupSpan == 0xD2A34);

}  // namespace translation
