// The claim rule of the looping-sound owner slots both modes keep: an owner gets the
// slot it already holds, else the first free one, else the first whose level is strictly
// below its own; otherwise none. Owners are address-sized keys, 0 marking a free slot.
#pragma once

#include <cstdint>
#include <span>

namespace starvane {

using OwnerKey = uintptr_t;

inline OwnerKey OwnerKeyOf(const void* owner) {
  return reinterpret_cast<OwnerKey>(owner);
}

// The index of the slot `owner` may claim at `level`, or -1. Slots have the members
// `owner` (OwnerKey) and `level`.
template <typename Slot, typename Level>
int32_t ChooseOwnerSlot(std::span<const Slot> slots, OwnerKey owner, Level level) {
  const int32_t count = static_cast<int32_t>(slots.size());
  for (int32_t i = 0; i < count; ++i) {
    if (slots[i].owner == owner) {
      return i;
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    if (slots[i].owner == 0) {
      return i;
    }
  }
  for (int32_t i = 0; i < count; ++i) {
    if (slots[i].level < level) {
      return i;
    }
  }
  return -1;
}

}  // namespace starvane
