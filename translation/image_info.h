// The image description the program hands the runtime: where the guest code and image
// lie, and the table from guest function addresses to their host functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "translation/guest_context.h"

namespace kiln::system {
class KernelState;
}

namespace translation {

// One function-table entry; the table ends with an entry whose two fields are zero.
struct GuestFunctionMapEntry {
  uint64_t guest_address;
  GuestFunction host_function;
};
static_assert(sizeof(GuestFunctionMapEntry) == 16);

using PostSetupHook = void (*)(kiln::system::KernelState& kernel_state);

// The tag at offset 40 names the version of this record's contract with the runtime.
inline constexpr uint8_t kImageInfoAbiTag[8] = {0, 0, 0, 0, 0, 0, 0, 1};

struct PPCImageInfo {
  uint32_t code_base;
  uint32_t code_size;
  uint32_t image_base;
  uint32_t image_size;
  const GuestFunctionMapEntry* function_map;
  uint8_t init_guest_heap;  // 1 asks the application to set up the guest C-runtime heap
  uint8_t padding[7];
  PostSetupHook post_setup;  // called with the kernel state after a successful set-up
  uint8_t abi_tag[8];
};
static_assert(offsetof(PPCImageInfo, code_size) == 4);
static_assert(offsetof(PPCImageInfo, image_base) == 8);
static_assert(offsetof(PPCImageInfo, image_size) == 12);
static_assert(offsetof(PPCImageInfo, function_map) == 16);
static_assert(offsetof(PPCImageInfo, init_guest_heap) == 24);
static_assert(offsetof(PPCImageInfo, post_setup) == 32);
static_assert(offsetof(PPCImageInfo, abi_tag) == 40);
static_assert(sizeof(PPCImageInfo) == 48);

// The entries of a table, up to (not including) its terminator.
std::span<const GuestFunctionMapEntry> FunctionMapEntries(const GuestFunctionMapEntry* first);

// The host function of a guest address, or null; `entries` must be sorted.
GuestFunction FindGuestFunction(std::span<const GuestFunctionMapEntry> entries,
                                uint32_t guest_address);

// What is wrong with a table, if anything: every entry names a word-aligned address
// inside the guest code and a host function, in ascending order with no duplicates.
std::optional<std::string> CheckFunctionMap(std::span<const GuestFunctionMapEntry> entries,
                                            uint32_t code_base, uint32_t code_size);

}  // namespace translation
